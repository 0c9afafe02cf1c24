#pragma once
// The line rules of the library's text files, as pure functions over bytes
// (code page 437), so that they can be tested and fuzzed without files.
//
// A line ends at CR, at LF, or at CR LF / LF CR (one line end); CR CR and
// LF LF end two lines. TAB becomes blanks up to the next multiple of 8. A
// line longer than the limit is cut and the rest of it skipped. Ctrl-Z or
// the end of the bytes ends the current line; at the start of a line it ends
// the input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/memfile.h"

namespace scr::detail {

inline constexpr char ctrl_z = 0x1A;

// The line starting at `pos`, which moves past its line end. Empty optional
// when the input ends at `pos`.
std::optional<std::string> read_line(std::string_view bytes, std::size_t& pos, std::size_t limit);

// Every line of `bytes`.
std::vector<std::string> split_lines(std::string_view bytes, std::size_t limit);

// Keyword lines start with '*'; the name drops a final ",A" or ",M".
bool is_keyword(std::string_view line);
BlockKind keyword_kind(std::string_view line);
std::string_view keyword_name(std::string_view line);

}  // namespace scr::detail
