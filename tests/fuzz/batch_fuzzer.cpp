// Batch input of arbitrary bytes: lines of any length, any number of tabs,
// names that are no UTF-8, values that are no number. Never crashes, writes
// exactly one answer line for every input line, in the order of the lines,
// each the result or "error: " and a reason, and never writes the history.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/batch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  kvx::Batch batch({.history_lines = (size & 1) != 0}, [](std::string_view) { std::abort(); });
  std::string out;
  const std::size_t rest = batch.convert_lines(input, out);
  if (rest < input.size()) {
    batch.convert_line(input.substr(rest), out);
  }
  std::size_t lines = 0;
  for (char c : input) {
    lines += c == '\n' ? 1 : 0;
  }
  lines += rest < input.size() ? 1 : 0;
  std::size_t answers = 0;
  for (char c : out) {
    answers += c == '\n' ? 1 : 0;
  }
  if (answers != lines || (!out.empty() && out.back() != '\n')) {
    std::abort();
  }
  return 0;
}
