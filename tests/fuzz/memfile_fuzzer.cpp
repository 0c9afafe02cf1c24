// A help or prefix-list file of arbitrary bytes: measured, loaded into a
// memory file of the measured size and searched for every keyword, as
// start-up and the help window do. Never crashes; never holds more lines
// than the memory file has room for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "screen/text/line_reader.h"
#include "screen/text/memfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/kalvex_memfile_fuzz_" + std::to_string(getpid());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const scr::FileMeasure m = scr::file_measure(path);
  auto mf = scr::mf_create(m.lines, 512);
  if (!mf) {
    return 0;
  }
  scr::mf_rd(*mf, path);
  if (scr::mf_line_count(*mf) > m.lines) {
    std::abort();
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& line : scr::detail::split_lines(bytes, 255)) {
    if (scr::detail::is_keyword(line)) {
      (void)scr::mf_block(*mf, scr::detail::keyword_name(line));
    }
  }
  return 0;
}
