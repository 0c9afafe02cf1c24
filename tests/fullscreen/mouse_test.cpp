// The mouse on the in-memory terminal: clicks on units, on key labels and
// on the unit bar's fields, and the wheel in the menu, the history view,
// help and a prefix list. The keyboard does the rest, as before.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/key_bar_texts.h"
#include "support/scenario.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

using Mouse = ScenarioTest;

// Where the data files put things on a 25 x 80 screen.
constexpr int msgbar_row = 24;
constexpr int unit_bar_row = 22;
constexpr int from_col = 9;
constexpr int to_col = 45;
constexpr int mps_row = 2;  // the first unit, "mps"; "mph" below it
constexpr int unit_col = 4;

std::string from_text(const Shot& s) {
  return s.row(unit_bar_row).substr(from_col, 12);
}
std::string to_text(const Shot& s) {
  return s.row(unit_bar_row).substr(to_col, 12);
}
bool lit(const Shot& s, int row, int col) {
  return s.attr(row, col) != s.attr(row, col + 30);
}

TEST_F(Mouse, AClickHighlightsAUnitAndASecondChoosesIt) {
  Script s;
  s.key(key::enter);
  s.click(mps_row + 1, unit_col);  // mph
  const auto highlighted = s.mark();
  s.click(mps_row + 1, unit_col);
  const auto chosen = s.mark();
  s.click(mps_row, unit_col).click(mps_row, unit_col);  // TO mps at a double click
  const auto both = s.mark();
  s.keys({key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& h = run.shot(highlighted);
  EXPECT_TRUE(lit(h, mps_row + 1, unit_col)) << h.text();
  EXPECT_FALSE(lit(h, mps_row, unit_col));
  EXPECT_EQ(from_text(h), std::string(12, ' '));
  EXPECT_EQ(from_text(run.shot(chosen)), "mph         ");
  EXPECT_EQ(to_text(run.shot(both)), "mps         ");
  EXPECT_TRUE(run.shot(both).shows(std::string(unit_bar))) << run.shot(both).text();
}

TEST_F(Mouse, AClickOnAKeyLabelActsAsTheKey) {
  const auto col_of = [](std::string_view label) { return static_cast<int>(main_bar.find(label)); };
  Script s;
  s.key(key::enter);
  const auto menu = s.mark();
  s.click(msgbar_row, col_of("Abbrev") + 2);
  const auto abbrev = s.mark();
  s.key(key::esc);
  s.click(msgbar_row, col_of("  <F2>"));  // the blanks between two labels
  const auto gap = s.mark();
  s.click(msgbar_row, col_of("<Esc>"));
  const auto question = s.mark();
  s.key('y');
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  EXPECT_NE(run.shot(abbrev).text(), run.shot(menu).text());
  EXPECT_EQ(run.shot(gap).text(), run.shot(menu).text());
  EXPECT_EQ(run.shot(gap).tones, run.shot(menu).tones);
  EXPECT_TRUE(run.shot(question).shows("Do you want to exit the program?"))
      << run.shot(question).text();
}

// The row of the screen that shows `text` first, -1 when none does.
int row_of(const Shot& s, std::string_view text) {
  for (int r = 0; r < static_cast<int>(s.rows.size()); ++r) {
    if (s.row(r).find(text) != std::string::npos) {
      return r;
    }
  }
  return -1;
}

TEST_F(Mouse, AClickOnAUnitBarFieldFocusesItAndClicksPickAPrefix) {
  Script s;
  s.key(key::enter).click(mps_row + 1, unit_col).click(mps_row + 1, unit_col);
  s.click(mps_row, unit_col).click(mps_row, unit_col);  // FROM mph, TO mps
  s.click(unit_bar_row, to_col + 1);
  const auto focused = s.mark();
  s.key(key::f2);
  const auto list = s.mark();
  s.wheel(10, 40, 1);
  const auto scrolled = s.mark();
  // Where the list is comes from the screen it showed.
  const Outcome look = run_script(s);
  const Shot& up = look.shot(list);
  const int deka = row_of(up, "deka");  // the last entry in view
  ASSERT_GT(deka, 0) << up.text();
  const int col = static_cast<int>(up.row(deka).find("deka"));
  s.click(deka, col).click(deka, col);
  const auto picked = s.mark();
  s.keys({key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& f = run.shot(focused);
  EXPECT_EQ(f.cursor.row, unit_bar_row);
  EXPECT_EQ(f.cursor.col, to_col + 1);  // where the click fell, inside "mps"
  EXPECT_EQ(row_of(run.shot(scrolled), "deka"), deka - 1) << run.shot(scrolled).text();
  // One notch later "hecto" is where "deka" was: two clicks there take it.
  EXPECT_EQ(to_text(run.shot(picked)), "hectomps    ") << run.shot(picked).text();
}

TEST_F(Mouse, TheWheelTurnsTheMenusPagesAndScrollsHistoryAndHelp) {
  {
    std::ofstream history("history.sto", std::ios::binary);
    for (int i = 1; i <= 40; ++i) {
      history << (i > 1 ? "\r\n" : "") << "line " << (i < 10 ? "0" : "") << i;
    }
  }
  Script s;
  s.key(key::enter).wheel(5, 40, 1);
  const auto page_two = s.mark();
  s.wheel(5, 40, -1);
  const auto page_one = s.mark();
  s.key(key::f3);
  const auto view = s.mark();
  s.wheel(10, 40, 2);
  const auto view_down = s.mark();
  s.key(key::esc).key(key::f1);
  const auto help = s.mark();
  s.wheel(10, 40, 1);
  const auto help_down = s.mark();
  s.wheel(10, 40, -1);
  const auto help_up = s.mark();
  s.keys({key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  EXPECT_TRUE(run.shot(page_two).shows("Page 2 of 6")) << run.shot(page_two).text();
  EXPECT_TRUE(run.shot(page_one).shows("Page 1 of 6"));
  const int line_10 = row_of(run.shot(view), "line 10");
  ASSERT_GT(line_10, 0) << run.shot(view).text();
  EXPECT_EQ(row_of(run.shot(view_down), "line 10"), line_10 - 6) << run.shot(view_down).text();
  // A line of the help text, three rows higher a notch later.
  const Shot& h = run.shot(help);
  const int title = row_of(h, "H E L P");
  ASSERT_GT(title, 0) << h.text();
  const auto text_at = [](const Shot& shot, int row) { return shot.row(row).substr(8, 60); };
  EXPECT_EQ(text_at(run.shot(help_down), title + 2), text_at(h, title + 5))
      << run.shot(help_down).text();
  EXPECT_EQ(run.shot(help_up).text(), h.text());
}

}  // namespace
}  // namespace kvx::test
