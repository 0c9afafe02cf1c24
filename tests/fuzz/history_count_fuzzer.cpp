// Counting and skipping history lines in arbitrary bytes (a history file
// made by hand): never crashes, never counts past 60, never skips past the
// end, and counts the lines the view's memory file loads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "history/file/history_file.h"
#include "screen/text/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int count = kvx::count_history_lines(bytes);
  if (count < 0 || count > kvx::history_max_count) {
    std::abort();
  }
  auto mf = scr::mf_create(kvx::history_max_count, static_cast<int>(kvx::history_line_width));
  if (scr::mf_set_text(*mf, bytes) != count) {
    std::abort();
  }
  for (int lines : {0, 1, count, 70}) {
    if (kvx::skip_history_lines(bytes, lines) > bytes.size()) {
      std::abort();
    }
  }
  return 0;
}
