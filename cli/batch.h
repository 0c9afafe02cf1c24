#pragma once
// Conversions read as lines "VALUE<TAB>FROM<TAB>TO" and answered one output
// line each, in order: the result (or the history line), or "error: " and
// the reason. A bad line never stops the batch.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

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

  // Lines that gave an error, or whose conversion could not be recorded.
  std::size_t failures() const { return failures_; }

 private:
  BatchOptions options_;
  std::function<void(std::string_view)> err_;
  TypedConversion conversion_;
  std::size_t failures_ = 0;
};

// Standard input to standard output until the end of the input. Returns
// the exit code: 0 when every line converted, 1 otherwise (also when the
// output could not be written).
int run_batch(int in_fd, std::FILE* out, BatchOptions options,
              const std::function<void(std::string_view)>& err);

}  // namespace kvx
