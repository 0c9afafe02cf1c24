// The message of a terminal too small for the program fits the terminal,
// down to 20 x 3, and still says what is needed and what there is.

#include "screen/platform/too_small.h"

#include <gtest/gtest.h>

#include <string>

namespace scr {
namespace {

// Widths and heights run separately, so tall narrow and wide flat terminals are tried as well as
// small ones.
TEST(TooSmallMessage, FitsEveryTerminalFromTwentyByThree) {
  for (int cols = 20; cols < 100; ++cols) {
    for (int rows = 3; rows < 40; ++rows) {
      // A size is skipped only when it is large enough both ways: 90 x 10 is still checked.
      if (cols >= min_cols && rows >= min_rows) {
        continue;
      }
      const std::vector<std::string> lines = too_small_message(cols, rows);
      ASSERT_LE(static_cast<int>(lines.size()), rows) << cols << " x " << rows;
      std::string all;
      for (const std::string& line : lines) {
        ASSERT_LE(static_cast<int>(line.size()), cols) << cols << " x " << rows << ": " << line;
        ASSERT_FALSE(line.empty());
        // The blank keeps digits at the end of one line from joining those of the next into a
        // number that no line shows.
        all += line + " ";
      }
      EXPECT_NE(all.find("80"), std::string::npos) << all;
      EXPECT_NE(all.find("25"), std::string::npos) << all;
      EXPECT_NE(all.find(std::to_string(cols)), std::string::npos) << all;
      EXPECT_NE(all.find(std::to_string(rows)), std::string::npos) << all;
    }
  }
}

TEST(TooSmallMessage, InFullWhereItFitsWrappedBetweenWords) {
  EXPECT_EQ(too_small_message(70, 20),
            (std::vector<std::string>{"KALVEX needs a terminal of at least 80 columns and 25 rows.",
                                      "This one has 70 x 20.", "Please enlarge the window."}));
  // The first line has 29 characters; " least" would make it 35, over the 30 columns.
  EXPECT_EQ(
      too_small_message(30, 24),
      (std::vector<std::string>{"KALVEX needs a terminal of at", "least 80 columns and 25 rows.",
                                "This one has 30 x 24.", "Please enlarge the window."}));
  // The full first sentence alone has 59 characters, three lines at 20 columns, so a shorter
  // wording is needed to fit all three sentences.
  EXPECT_EQ(
      too_small_message(20, 3),
      (std::vector<std::string>{"KALVEX needs 80x25.", "This one is 20x3.", "Please enlarge it."}));
}

}  // namespace
}  // namespace scr
