#pragma once
// Golden screens: a shot rendered as the UTF-8 rows a user sees, compared
// whole with the rows written out in the test. On a difference the message
// shows both screens, row by row.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "scenario.h"
#include "screen/platform/cp437.h"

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

// Rows first..first + expected.size() - 1 of the shot are the expected ones.
inline ::testing::AssertionResult rows_are(const Shot& shot, int first,
                                           const std::vector<std::string_view>& expected) {
  bool same = true;
  std::string report;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int r = first + static_cast<int>(i);
    const std::string got =
        r < static_cast<int>(shot.rows.size()) ? utf8_row(shot.row(r)) : "(no such row)";
    const bool row_same = got == expected[i];
    same = same && row_same;
    report += (row_same ? "  " : "! ") + std::string(expected[i]) + "\n";
    if (!row_same) {
      report += "> " + got + "\n";
    }
  }
  if (same) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "rows from " << first << " (! expected, > shown):\n"
                                       << report;
}

// The whole screen.
inline ::testing::AssertionResult screen_is(const Shot& shot,
                                            const std::vector<std::string_view>& expected) {
  if (expected.size() != shot.rows.size()) {
    return ::testing::AssertionFailure()
           << expected.size() << " rows expected, the screen has " << shot.rows.size();
  }
  return rows_are(shot, 0, expected);
}

}  // namespace kvx::test
