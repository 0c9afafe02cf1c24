#include "screen/platform/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

namespace scr {

namespace {

// What a signal handler may touch: plain flags and the pipe's ends.
volatile std::sig_atomic_t caught = 0;
int wake_pipe[2] = {-1, -1};

extern "C" void note_stop_signal(int sig) {
  if (caught == 0) {
    caught = sig;
  }
  wake_from_signal_handler();
}

std::string describe(int sig) {
  const char* name = ::strsignal(sig);
  return "terminated by signal " + std::to_string(sig) + " (" +
         (name != nullptr ? name : "unknown") + ")";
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
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    sigaddset(&sa.sa_mask, sig);
  }
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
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

}  // namespace scr
