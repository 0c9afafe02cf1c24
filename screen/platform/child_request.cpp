#include "screen/platform/child_request.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace scr {

namespace {

// How often a wait that serves the screen does so: often enough that the
// screen never seems to hang.
constexpr int look_ms = 40;

// The child starts as a plain process: none of the program's signal
// handlers (they would give a terminal back that is not the child's) and
// nothing blocked; it ends when the program does, however that ends.
void become_plain_child(pid_t parent) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) {
    ::_exit(1);  // the program ended before the line above
  }
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) {
      ::signal(sig, sig == SIGPIPE ? SIG_IGN : SIG_DFL);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

ChildRequest::ChildRequest(const std::function<std::uint8_t()>& work) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    done_ = true;
    return;
  }
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ends[0]);
    become_plain_child(parent);
    // Nothing of the program's may run in the child past its work: not an
    // exception's handlers, not the handlers of its exit.
    try {
      const std::uint8_t byte = work();
      ::_exit(::write(ends[1], &byte, 1) == 1 ? 0 : 1);
    } catch (...) {
      ::_exit(1);
    }
  }
  ::close(ends[1]);
  from_child_ = ends[0];
  if (pid_ < 0) {
    done_ = true;
  }
}

ChildRequest::~ChildRequest() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);  // harmless when it has already ended
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  if (from_child_ >= 0) {
    ::close(from_child_);
  }
}

bool ChildRequest::done(int timeout_ms) {
  if (done_) {
    return true;
  }
  pollfd p{from_child_, POLLIN, 0};
  const int ready = ::poll(&p, 1, timeout_ms);
  if (ready <= 0) {
    return false;  // nothing yet, or a signal came: the caller looks again
  }
  std::uint8_t byte = 0;
  ssize_t n = 0;
  do {
    n = ::read(from_child_, &byte, 1);
  } while (n < 0 && errno == EINTR);
  if (n == 1) {
    answer_ = byte;
  }
  done_ = true;
  return true;
}

std::optional<std::uint8_t> run_bounded(const std::function<std::uint8_t()>& work,
                                        const PrintWait& wait) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(std::max(wait.limit_ms, 0));
  ChildRequest request(work);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    const int look = static_cast<int>(std::clamp<decltype(left)>(left, 0, look_ms));
    if (request.done(wait.meanwhile ? look : static_cast<int>(std::max<decltype(left)>(left, 0)))) {
      return request.answer();
    }
    if (clock::now() >= deadline || (wait.meanwhile && !wait.meanwhile())) {
      return std::nullopt;
    }
  }
}

}  // namespace scr
