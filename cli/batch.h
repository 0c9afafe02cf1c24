#pragma once
// Conversions read as lines "VALUE<TAB>FROM<TAB>TO" and answered one output
// line each, in order: the result (or the history line), or "error: " and
// the reason. A bad line never stops the batch.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/typed_conversion.h"

namespace kvx {

struct BatchOptions {
  bool history_lines = false;  // answer with the history line, not the result
  bool record = false;         // append every converted line to history.sto
  int digits = result_digits;  // significant digits of the answers
};

class Batch {
 public:
  Batch(BatchOptions options, std::function<void(std::string_view)> err);

  // One input line, without its line end (a CR before it is dropped); the
  // answer and a line end are appended to `out`.
  void convert_line(std::string_view line, std::string& out);
  // Every complete line of `text`; returns where the unfinished last line
  // starts.
  std::size_t convert_lines(std::string_view text, std::string& out);
  // The error answer of a line too long to be a request.
  void refuse_long_line(std::string& out);
  // With recording: the history lines of the lines converted since the
  // last call, appended as one block. False when they could not be.
  bool record_block();

  // Lines that gave an error, or whose conversion could not be recorded.
  std::size_t failures() const { return failures_; }

 private:
  BatchOptions options_;
  std::function<void(std::string_view)> err_;
  TypedConversion conversion_;
  std::size_t failures_ = 0;
  // The input of the block's newest converted lines, a ring (the older
  // ones would be trimmed at once), and how many lines it has.
  std::vector<std::string> to_record_;
  std::size_t block_lines_ = 0;
};

// Standard input to standard output until the end of the input, or until
// the output can no longer be written (the batch then stops at once, with
// the message). Returns the exit code: 0 when every line converted, 1
// otherwise. With recording, each piece of input read is recorded as one
// block before its answers are written.
int run_batch(int in_fd, std::FILE* out, BatchOptions options,
              const std::function<void(std::string_view)>& err);

}  // namespace kvx
