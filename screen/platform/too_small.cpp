/*
 * Words the notice for a terminal below the minimum size. Three wordings, longest first, are each
 * wrapped to the terminal's width, and the first whose lines fit the rows is returned. When none
 * fits, the last and shortest is returned although it has more lines than rows.
 */
#include "screen/platform/too_small.h"

#include <algorithm>
#include <string_view>

namespace scr {

namespace {

// `text` broken into lines of at most `width` characters between words; a
// word longer than the width is cut.
void wrap(std::string_view text, int width, std::vector<std::string>& lines) {
  const auto w = static_cast<std::size_t>(width);
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    // The line begun so far goes out first, so a cut word starts on a line of its own; its last
    // piece may still share a line with the next word.
    while (word.size() > w) {
      if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
      }
      lines.emplace_back(word.substr(0, w));
      word.remove_prefix(w);
    }
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) {
      line += ' ';
    }
    line += word;
  }
  if (!line.empty()) {
    lines.push_back(std::move(line));
  }
}

}  // namespace

std::vector<std::string> too_small_message(int cols, int rows) {
  const std::string size = std::to_string(cols) + " x " + std::to_string(rows);
  const std::string compact_size = std::to_string(cols) + "x" + std::to_string(rows);
  const std::vector<std::string> forms[] = {
      {"KALVEX needs a terminal of at least 80 columns and 25 rows.", "This one has " + size + ".",
       "Please enlarge the window."},
      {"KALVEX needs at least 80 x 25.", "This one has " + size + ".", "Please enlarge it."},
      {"KALVEX needs 80x25.", "This one is " + compact_size + ".", "Please enlarge it."},
  };
  // wrap needs a width of at least 1: at 0 it would cut nothing off a word and never end.
  const int width = std::max(cols, 1);
  std::vector<std::string> lines;
  for (const auto& form : forms) {
    lines.clear();
    for (const std::string& paragraph : form) {
      wrap(paragraph, width, lines);
    }
    if (static_cast<int>(lines.size()) <= rows) {
      break;
    }
  }
  return lines;
}

}  // namespace scr
