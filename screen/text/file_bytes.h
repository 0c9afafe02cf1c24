#pragma once
// Reading a whole data file, refusing what is not a regular file: a
// directory fails to read, and a named pipe or a device would wait for
// ever, freezing the program at start-up or in the history view.

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

namespace scr::detail {

// The file's bytes; nothing when it cannot be opened, is not a regular
// file, or holds more than max_bytes.
std::optional<std::string> read_regular_file(
    const std::string& path, std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

}  // namespace scr::detail
