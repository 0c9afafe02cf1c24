#pragma once
// SIGTERM, SIGHUP, SIGINT and every other signal from outside whose
// default is to end the process (SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM,
// SIGXCPU, ...) end the program, but never in the middle of something: the handler only notes the
// signal and wakes the terminal's wait through a pipe. The terminal's waits (a key, a pause) then
// throw Stopped, the program unwinds through its normal shutdown (windows freed, terminal given
// back) and exits with 128 + the signal. A file operation in progress (a history append or trim)
// always finishes first, since no wait happens inside one.
//
// In raw mode Ctrl-C is an ordinary key, so SIGINT only comes from kill.
//
// A fault of the program itself (SIGSEGV, SIGABRT, ...) gives the terminal
// back at once from its handler, and then ends the process as that signal
// does.
//
// A call that no signal interrupts (a device that never answers, output
// to a terminal that no longer reads) would keep the program from its
// waits. So while the terminal is taken over, a last resort stands by: if
// the program has not ended a short while after a stop signal, the
// handler gives the terminal back itself, writes the same reason and ends
// the process with the same exit code.

#include <termios.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace scr {

// The program is to end: a stop signal arrived, or the terminal went away.
class Stopped : public std::runtime_error {
 public:
  explicit Stopped(int signal);
  // The terminal was hung up though no SIGHUP came (it was ignored): the
  // end is that of SIGHUP, and says what happened.
  static Stopped hung_up();
  int signal() const { return signal_; }
  // The conventional exit code of a program ended by this signal.
  int exit_code() const { return 128 + signal_; }

 private:
  Stopped(int signal, const std::string& reason);
  int signal_;
};

// Install the handlers (once; later calls do nothing). A signal that came
// before is not seen; one ignored when the program started stays ignored.
void catch_stop_signals();

// The first stop signal caught, 0 while none has come.
int caught_stop_signal();

// Throws Stopped once a stop signal has been caught.
void throw_if_stopped();

// Readable once a signal has woken the program (-1 before
// catch_stop_signals). Waits poll it beside their own descriptor.
int wake_fd();
// Empty the pipe after a wake-up, so that the next wait blocks again.
void drain_wake_fd();
// Wake a wait from a signal handler of another signal (async-signal-safe).
void wake_from_signal_handler();

// How long the program has to end through its shutdown after a stop
// signal before the last resort ends it.
inline constexpr int last_resort_ms = 400;

// The terminal on `fd` is taken over: the last resort would set `modes`
// (the terminal's settings before) and write `leave` (the bytes that end
// full-screen mode: attributes, cursor, keypad, main screen).
void arm_last_resort(int fd, const termios& modes, std::string_view leave);
// The terminal has been given back: from now on nothing can block.
void disarm_last_resort();

}  // namespace scr
