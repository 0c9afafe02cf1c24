#include "screen/platform/stop_signals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace scr {

namespace {

// Every signal whose default is to end the process and that comes from
// outside (kill, a timer, a limit, a reader gone): each ends the program
// through its shutdown, so the terminal always comes back.
constexpr int stop_signals[] = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1,
                                SIGUSR2,   SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ,
                                SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Signals of a fault in the program itself: no shutdown can be trusted
// then, so the handler gives the terminal back itself and the signal then
// ends the process as it would have.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The last resort's timer: a signal of its own, since SIGALRM may come
// from outside.
int timer_signal() {
  return SIGRTMIN;
}

// The signal's English name from the C library's own table: no message
// catalogue is loaded, and the last resort's lines, made at start-up, read
// as the ones written through the shutdown.
std::string describe(int sig) {
  const char* name = ::sigdescr_np(sig);
  return "terminated by signal " + std::to_string(sig) + " (" +
         (name != nullptr ? name : "unknown") + ")";
}

// What a signal handler may touch: plain flags, the pipe's ends, and the
// last resort's fixed buffers, filled while the signals are blocked.
volatile std::sig_atomic_t caught = 0;
int wake_pipe[2] = {-1, -1};

struct LastResort {
  volatile std::sig_atomic_t armed = 0;
  bool have_timer = false;
  timer_t timer{};
  int fd = -1;
  termios modes{};
  std::array<char, 256> leave{};
  std::size_t leave_size = 0;
  // The line on standard error for each stop signal, as the program
  // writes it.
  std::array<std::array<char, 96>, std::size(stop_signals)> reasons{};
  std::array<std::size_t, std::size(stop_signals)> reason_sizes{};
};
LastResort last_resort;

// The stop signals and the last resort's, blocked for the scope.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : stop_signals) {
      sigaddset(&set, sig);
    }
    sigaddset(&set, timer_signal());
    ::sigprocmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t before_{};
};

// Written even to a terminal that no longer reads: what does not fit is
// lost rather than blocking.
void write_without_blocking(int fd, const char* bytes, std::size_t size) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) {
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  }
  [[maybe_unused]] const ssize_t n = ::write(fd, bytes, size);
  if (flags >= 0) {
    ::fcntl(fd, F_SETFL, flags);
  }
}

// The terminal as it was, from a handler: only what is async-signal-safe.
void give_terminal_back_now() {
  if (last_resort.armed != 0 && last_resort.fd >= 0) {
    write_without_blocking(last_resort.fd, last_resort.leave.data(), last_resort.leave_size);
    ::tcsetattr(last_resort.fd, TCSANOW, &last_resort.modes);
  }
}

extern "C" void on_last_resort(int) {
  const int sig = caught;
  if (last_resort.armed == 0 || sig == 0) {
    return;
  }
  give_terminal_back_now();
  for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
    if (stop_signals[i] == sig) {
      write_without_blocking(STDERR_FILENO, last_resort.reasons[i].data(),
                             last_resort.reason_sizes[i]);
    }
  }
  ::_exit(128 + sig);
}

// Installed with SA_RESETHAND: the signal, raised again, is delivered with
// its default action once the handler returns (a fault that repeats does
// the same).
extern "C" void on_fault(int sig) {
  give_terminal_back_now();
  last_resort.armed = 0;
  ::raise(sig);
}

extern "C" void note_stop_signal(int sig) {
  if (caught == 0) {
    caught = sig;
    if (last_resort.armed != 0 && last_resort.have_timer) {
      itimerspec when{};
      when.it_value.tv_sec = last_resort_ms / 1000;
      when.it_value.tv_nsec = static_cast<long>(last_resort_ms % 1000) * 1'000'000;
      ::timer_settime(last_resort.timer, 0, &when, nullptr);
    }
  }
  wake_from_signal_handler();
}

void prepare_last_resort() {
  for (std::size_t i = 0; i < std::size(stop_signals); ++i) {
    const std::string line =
        std::string(program_invocation_short_name) + ": " + describe(stop_signals[i]) + "\n";
    const std::size_t n = std::min(line.size(), last_resort.reasons[i].size());
    std::copy_n(line.begin(), n, last_resort.reasons[i].begin());
    last_resort.reason_sizes[i] = n;
  }
  sigevent ev{};
  ev.sigev_notify = SIGEV_SIGNAL;
  ev.sigev_signo = timer_signal();
  last_resort.have_timer = ::timer_create(CLOCK_MONOTONIC, &ev, &last_resort.timer) == 0;
  struct sigaction sa {};
  sa.sa_handler = on_last_resort;
  sigemptyset(&sa.sa_mask);
  for (int sig : stop_signals) {
    sigaddset(&sa.sa_mask, sig);
  }
  ::sigaction(timer_signal(), &sa, nullptr);
}

// The fault handlers, where nothing else (a sanitizer, a debugger's
// helper) has one already.
void catch_fault_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_fault;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int sig : fault_signals) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_DFL &&
        (now.sa_flags & SA_SIGINFO) == 0) {
      ::sigaction(sig, &sa, nullptr);
    }
  }
}

}  // namespace

Stopped::Stopped(int signal) : Stopped(signal, describe(signal)) {}

Stopped::Stopped(int signal, const std::string& reason)
    : std::runtime_error(reason), signal_(signal) {}

Stopped Stopped::hung_up() {
  return Stopped(SIGHUP, "the terminal was hung up");
}

void catch_stop_signals() {
  if (wake_pipe[0] >= 0) {
    return;
  }
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return;
  }
  struct sigaction sa {};
  sa.sa_handler = note_stop_signal;
  sigemptyset(&sa.sa_mask);
  // Restarted calls keep libraries (stdio, CUPS) unaware of the signal; the
  // program's own waits poll the pipe, which no restart hides.
  sa.sa_flags = SA_RESTART;
  for (int sig : stop_signals) {
    sigaddset(&sa.sa_mask, sig);
  }
  sigaddset(&sa.sa_mask, timer_signal());
  prepare_last_resort();
  catch_fault_signals();
  for (int sig : stop_signals) {
    // A signal ignored by whoever started the program (nohup) stays so.
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(sig, &sa, nullptr);
  }
}

int caught_stop_signal() {
  return caught;
}

void throw_if_stopped() {
  if (caught != 0) {
    throw Stopped(caught);
  }
}

int wake_fd() {
  return wake_pipe[0];
}

void drain_wake_fd() {
  if (wake_pipe[0] < 0) {
    return;
  }
  char buf[64];
  while (::read(wake_pipe[0], buf, sizeof buf) > 0) {
  }
}

void wake_from_signal_handler() {
  if (wake_pipe[1] >= 0) {
    const int saved = errno;
    // A full pipe already wakes the wait: the byte may be dropped.
    [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], "!", 1);
    errno = saved;
  }
}

void arm_last_resort(int fd, const termios& modes, std::string_view leave) {
  const SignalsBlocked blocked;
  last_resort.fd = fd;
  last_resort.modes = modes;
  last_resort.leave_size = std::min(leave.size(), last_resort.leave.size());
  std::copy_n(leave.begin(), last_resort.leave_size, last_resort.leave.begin());
  last_resort.armed = 1;
}

void disarm_last_resort() {
  const SignalsBlocked blocked;
  last_resort.armed = 0;
  if (last_resort.have_timer) {
    const itimerspec never{};
    ::timer_settime(last_resort.timer, 0, &never, nullptr);
  }
}

}  // namespace scr
