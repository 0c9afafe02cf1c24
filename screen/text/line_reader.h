#pragma once
// The line rules of the library's text files, as pure functions over bytes
// (code page 437), so that they can be tested and fuzzed without files.
//
// A line ends at CR, at LF, or at CR LF / LF CR (one line end); CR CR and
// LF LF end two lines. TAB becomes blanks up to the next multiple of 8. A
// line longer than the limit is cut and the rest of it skipped. A Ctrl-Z
// ends the current line (a line end right after it is its own). The text
// ends at its end mark: a Ctrl-Z followed by nothing but Ctrl-Z and line
// ends, as DOS closed its text files; a Ctrl-Z anywhere else hides nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/text/memfile.h"

namespace scr::detail {

inline constexpr char ctrl_z = 0x1A;

// Where the text of a file's bytes ends: at its end mark, else at the end.
std::size_t text_end(std::string_view bytes);

// The line starting at `pos`, which moves past its line end. Empty optional
// at the end of the bytes (callers cut a file's bytes at text_end first).
std::optional<std::string> read_line(std::string_view bytes, std::size_t& pos, std::size_t limit);
// The same into `line`, whose room is kept from one line to the next;
// false at the end of the bytes.
bool read_line_into(std::string_view bytes, std::size_t& pos, std::size_t limit, std::string& line);

// Every line of a file's bytes, up to its end mark.
std::vector<std::string> split_lines(std::string_view bytes, std::size_t limit);

// Keyword lines start with '*'; the name drops a final ",A" or ",M".
bool is_keyword(std::string_view line);
BlockKind keyword_kind(std::string_view line);
std::string_view keyword_name(std::string_view line);

}  // namespace scr::detail
