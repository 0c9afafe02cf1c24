#pragma once
// A request that may never be answered (a print server that accepts the
// connection and then says nothing), made in a child process: the program
// goes on serving its keys meanwhile, and giving the request up kills the
// child, whatever call it is stuck in.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "screen/platform/printer.h"

namespace scr {

class ChildRequest {
 public:
  // `work` runs in a child process; the byte it returns is the answer. The
  // child takes the signals' default actions, ignores SIGPIPE (a server
  // that hangs up is an error of the request), and dies with the program.
  explicit ChildRequest(const std::function<std::uint8_t()>& work);
  // Kills the child if it still runs, and reaps it.
  ~ChildRequest();
  ChildRequest(const ChildRequest&) = delete;
  ChildRequest& operator=(const ChildRequest&) = delete;

  // Looks for the answer for up to `timeout_ms`: true once the child has
  // answered or ended without an answer (it could not be started, or it
  // failed).
  bool done(int timeout_ms);
  // The answer, once done; nothing when the child gave none.
  std::optional<std::uint8_t> answer() const { return answer_; }

 private:
  pid_t pid_ = -1;
  int from_child_ = -1;
  bool done_ = false;
  std::optional<std::uint8_t> answer_;
};

// `work` in a child process, waited for as `wait` says: its answer, or
// nothing when it gave none or was given up.
std::optional<std::uint8_t> run_bounded(const std::function<std::uint8_t()>& work,
                                        const PrintWait& wait);

}  // namespace scr
