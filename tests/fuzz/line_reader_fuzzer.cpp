// The line reader over arbitrary bytes: never crashes, and every line it
// gives obeys the rules (no line-end, TAB or Ctrl-Z bytes, within the limit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/text/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t limit = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const auto& line : scr::detail::split_lines(bytes, limit)) {
    if (line.size() > limit || line.find_first_of("\r\n\t\x1a") != std::string_view::npos) {
      std::abort();
    }
    if (scr::detail::is_keyword(line) && scr::detail::keyword_name(line).size() > line.size()) {
      std::abort();
    }
  }
  return 0;
}
