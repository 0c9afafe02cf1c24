/*
 * Cuts a text's bytes into lines and tells keyword lines apart by their suffix. read_line hands
 * the position on through pos, and split_lines calls it until it returns nothing; an empty line
 * comes back as an empty string, which does not end the loop.
 */
#include "screen/internal/line_reader.h"

namespace scr::detail {

namespace {
constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr char tab = '\t';
constexpr std::size_t tab_width = 8;
}  // namespace

std::optional<std::string> read_line(std::string_view bytes, std::size_t& pos, std::size_t limit) {
  if (pos >= bytes.size() || bytes[pos] == ctrl_z) {
    return std::nullopt;
  }
  std::string line;
  // Columns count on past the limit so that a TAB in the skipped part
  // changes nothing.
  std::size_t col = 0;
  while (pos < bytes.size()) {
    const char ch = bytes[pos];
    if (ch == ctrl_z) {
      break;  // left in place: the next read ends the input
    }
    ++pos;
    if (ch == cr || ch == lf) {
      const char pair = ch == cr ? lf : cr;
      if (pos < bytes.size() && bytes[pos] == pair) {
        ++pos;
      }
      break;
    }
    if (ch == tab) {
      // The next stop lies strictly beyond col: column 3 goes to 8, and column 8 to 16.
      const std::size_t next = (col / tab_width + 1) * tab_width;
      while (col < next) {
        // The limit is tested for each blank: with a limit of 10, a TAB at column 8 adds two
        // blanks while col still runs on to 16.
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
  return line;
}

std::vector<std::string> split_lines(std::string_view bytes, std::size_t limit) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // Each line read moves pos by at least one byte, so the loop ends.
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

// "*ABC,A" becomes "*ABC": the star stays. The result is a view into the caller's bytes and is
// valid no longer than they are.
std::string_view keyword_name(std::string_view line) {
  if (keyword_kind(line) != BlockKind::loaded) {
    line.remove_suffix(2);
  }
  return line;
}

}  // namespace scr::detail
