#include "screen/text/line_reader.h"

#include <algorithm>
#include <cstdint>

namespace scr::detail {

namespace {
constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char tab = '\t';
constexpr std::size_t tab_width = 8;
// What ends a run of plain characters (as the Ctrl-Z that ends a line).
bool is_special(char c) {
  // One test a character: the four are all below 32.
  constexpr std::uint32_t specials = (1u << cr) | (1u << lf) | (1u << tab) | (1u << ctrl_z);
  const auto b = static_cast<unsigned char>(c);
  return b < 32 && ((specials >> b) & 1u) != 0;
}

bool is_line_end(char c) {
  return c == cr || c == lf;
}

// Past one line end at `pos`, if one is there: CR LF and LF CR are one.
void skip_line_end(std::string_view bytes, std::size_t& pos) {
  if (pos >= bytes.size() || !is_line_end(bytes[pos])) {
    return;
  }
  const char first = bytes[pos++];
  if (pos < bytes.size() && is_line_end(bytes[pos]) && bytes[pos] != first) {
    ++pos;
  }
}
}  // namespace

std::size_t text_end(std::string_view bytes) {
  std::size_t run = bytes.size();
  while (run > 0 && (is_line_end(bytes[run - 1]) || bytes[run - 1] == ctrl_z)) {
    --run;
  }
  const std::size_t mark = bytes.find(ctrl_z, run);
  return mark == std::string_view::npos ? bytes.size() : mark;
}

std::optional<std::string> read_line(std::string_view bytes, std::size_t& pos, std::size_t limit) {
  std::string line;
  if (!read_line_into(bytes, pos, limit, line)) {
    return std::nullopt;
  }
  return line;
}

bool read_line_into(std::string_view bytes, std::size_t& pos, std::size_t limit,
                    std::string& line) {
  line.clear();
  if (pos >= bytes.size()) {
    return false;
  }
  // Columns count on past the limit so that a TAB in the skipped part
  // changes nothing.
  std::size_t col = 0;
  while (pos < bytes.size()) {
    // A run of plain characters goes in at once.
    std::size_t run_end = pos;
    while (run_end < bytes.size() && !is_special(bytes[run_end])) {
      ++run_end;
    }
    if (run_end > pos) {
      const std::size_t room = line.size() < limit ? limit - line.size() : 0;
      line.append(bytes.substr(pos, std::min(room, run_end - pos)));
      col += run_end - pos;
      pos = run_end;
      continue;
    }
    const char ch = bytes[pos++];
    if (ch == ctrl_z) {
      // Ends this line only, and a line end right after it is its own:
      // the text after it is still read.
      skip_line_end(bytes, pos);
      break;
    }
    if (is_line_end(ch)) {
      --pos;
      skip_line_end(bytes, pos);
      break;
    }
    if (ch == tab) {
      const std::size_t next = (col / tab_width + 1) * tab_width;
      while (col < next) {
        if (line.size() < limit) {
          line.push_back(' ');
        }
        ++col;
      }
      continue;
    }
    if (line.size() < limit) {
      line.push_back(ch);
    }
    ++col;
  }
  return true;
}

std::vector<std::string> split_lines(std::string_view bytes, std::size_t limit) {
  std::vector<std::string> lines;
  bytes = bytes.substr(0, text_end(bytes));
  std::size_t pos = 0;
  while (auto line = read_line(bytes, pos, limit)) {
    lines.push_back(std::move(*line));
  }
  return lines;
}

bool is_keyword(std::string_view line) {
  return !line.empty() && line.front() == '*';
}

BlockKind keyword_kind(std::string_view line) {
  if (line.ends_with(",A")) {
    return BlockKind::deferred;
  }
  if (line.ends_with(",M")) {
    return BlockKind::skipped;
  }
  return BlockKind::loaded;
}

std::string_view keyword_name(std::string_view line) {
  if (keyword_kind(line) != BlockKind::loaded) {
    line.remove_suffix(2);
  }
  return line;
}

}  // namespace scr::detail
