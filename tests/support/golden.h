#pragma once
// Golden screens: a shot rendered as the UTF-8 rows a user sees and the
// colours of every cell, compared whole with the rows written out in the
// test. On a difference the message shows both, row by row.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/platform/cp437.h"
#include "support/scenario.h"

namespace kvx::test {

// One row of the in-memory screen (code page 437) in UTF-8, without its
// trailing blanks.
inline std::string utf8_row(std::string_view cp437) {
  std::string out = scr::cp437_to_utf8(cp437);
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

// The attributes a golden names, a letter each.
class Legend {
 public:
  Legend(std::initializer_list<std::pair<char, std::uint8_t>> entries) : entries_(entries) {}

  std::optional<std::uint8_t> attr(char letter) const {
    for (const auto& [l, a] : entries_) {
      if (l == letter) {
        return a;
      }
    }
    return std::nullopt;
  }
  // '?' for an attribute the legend does not name.
  char letter(unsigned attr) const {
    for (const auto& [l, a] : entries_) {
      if (a == attr) {
        return l;
      }
    }
    return '?';
  }
  std::string text() const {
    std::string out;
    for (const auto& [l, a] : entries_) {
      out += describe(l, a) + " ";
    }
    return out;
  }
  static std::string describe(char letter, unsigned attr) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", attr);
    return std::string(1, letter) + "=" + hex;
  }

 private:
  std::vector<std::pair<char, std::uint8_t>> entries_;
};

// A screen, or some rows of one: the characters of each row in UTF-8
// without trailing blanks, and the attribute of each column as a letter of
// the legend. A row of letters shorter than the screen goes on with its
// last letter, so a row in one colour is that one letter. The texts are
// views: string literals, as the tests write them.
struct Golden {
  std::vector<std::string_view> rows;
  std::vector<std::string_view> attrs;

  // These rows with those from `first` on replaced by the rows of `part`,
  // or followed by them.
  Golden with(std::size_t first, const Golden& part) const {
    Golden out = *this;
    if (out.rows.size() < first + part.rows.size()) {
      out.rows.resize(first + part.rows.size());
      out.attrs.resize(first + part.rows.size());
    }
    for (std::size_t i = 0; i < part.rows.size(); ++i) {
      out.rows.at(first + i) = part.rows.at(i);
      out.attrs.at(first + i) = part.attrs.at(i);
    }
    return out;
  }
};

namespace golden_detail {

inline std::string letters_of(const Shot& shot, int r, const Legend& legend) {
  std::string out;
  for (int c = 0; c < static_cast<int>(shot.row(r).size()); ++c) {
    out += legend.letter(shot.attr(r, c));
  }
  return out;
}

// The expected letters of a row, as wide as the screen.
inline std::string widened(std::string_view letters, std::size_t width) {
  std::string out(letters.substr(0, width));
  out.resize(width, letters.back());
  return out;
}

inline std::string rows_report(const Shot& shot, const Golden& expected, bool& same) {
  std::string report;
  for (std::size_t i = 0; i < expected.rows.size(); ++i) {
    const std::string got = utf8_row(shot.row(static_cast<int>(i)));
    const bool row_same = got == expected.rows[i];
    same = same && row_same;
    report += (row_same ? "  " : "! ") + std::string(expected.rows[i]) + "\n";
    if (!row_same) {
      report += "> " + got + "\n";
    }
  }
  return report;
}

inline std::string attrs_report(const Shot& shot, const Golden& expected, const Legend& legend,
                                bool& same) {
  std::string report;
  for (std::size_t i = 0; i < expected.attrs.size(); ++i) {
    const int r = static_cast<int>(i);
    const std::size_t width = shot.row(r).size();
    const std::string want = widened(expected.attrs[i], width);
    bool row_same = true;
    std::string columns;
    for (std::size_t c = 0; c < width; ++c) {
      const unsigned shown = shot.attr(r, static_cast<int>(c));
      const std::optional<std::uint8_t> wanted = legend.attr(want[c]);
      if (wanted != shown) {
        if (row_same) {
          columns = "  from column " + std::to_string(c) + ": " +
                    (wanted ? Legend::describe(want[c], *wanted)
                            : std::string(1, want[c]) + " (not in the legend)") +
                    " expected, " + Legend::describe(legend.letter(shown), shown) + " shown\n";
        }
        row_same = false;
      }
    }
    same = same && row_same;
    if (!row_same) {
      report += "row " + std::to_string(r) + ":\n  " + std::string(expected.rows[i]) + "\n! " +
                want + "\n> " + letters_of(shot, r, legend) + "\n" + columns;
    }
  }
  return report;
}

}  // namespace golden_detail

// The whole screen, characters and attributes.
inline ::testing::AssertionResult screen_is(const Shot& shot, const Golden& expected,
                                            const Legend& legend) {
  if (expected.rows.size() != shot.rows.size() || expected.attrs.size() != shot.rows.size()) {
    return ::testing::AssertionFailure()
           << expected.rows.size() << " rows and " << expected.attrs.size()
           << " rows of attributes expected, the screen has " << shot.rows.size();
  }
  for (std::size_t r = 0; r < expected.attrs.size(); ++r) {
    const std::size_t letters = expected.attrs[r].size();
    if (letters == 0 || letters > shot.row(static_cast<int>(r)).size()) {
      return ::testing::AssertionFailure()
             << "row " << r << " of attributes has " << letters << " letters for "
             << shot.row(static_cast<int>(r)).size() << " columns";
    }
  }
  bool same = true;
  const std::string rows = golden_detail::rows_report(shot, expected, same);
  if (!same) {
    return ::testing::AssertionFailure() << "rows (! expected, > shown):\n" << rows;
  }
  const std::string attrs = golden_detail::attrs_report(shot, expected, legend, same);
  if (!same) {
    return ::testing::AssertionFailure()
           << "attributes (! expected, > shown; " << legend.text() << "? none of these):\n"
           << attrs;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kvx::test
