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

namespace scr {

// A data file's text is never read past this: no help or list file comes
// near it, and one that does would only cost memory and time.
inline constexpr std::size_t max_data_file_bytes = 1024 * 1024;

// When the regular file at `path` holds more than `max_bytes`: the number
// of the line (from 1) where the limit is passed, found reading the file a
// piece at a time. Nothing for a file within the limit, or one that is
// not there or not a regular file (those are told otherwise).
std::optional<long> line_past_limit(const std::string& path, std::size_t max_bytes);

// The message for such a file, in the form the screen definitions' get.
std::string too_large_message(const std::string& path, long line, std::size_t max_bytes);

}  // namespace scr
