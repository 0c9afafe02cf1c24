// The history as a user meets it in the whole program, with the real data
// files: F3 from the three screens, the bar each one gets back, erasing,
// and the next conversion after an erase.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenario.h"
#include "key_bar_texts.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

constexpr int msgbar_row = 24;
constexpr int history_first_row = 3;  // main_win's text area
constexpr int history_left = 7;
constexpr std::string_view history_title = " C O N V E R S I O N    H I S T O R Y ";

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') {
    s.pop_back();
  }
  return s;
}
std::string msgbar(const Shot& s) {
  return rtrim(s.row(msgbar_row));
}
std::string entry(const Shot& s, int i) {
  return rtrim(s.row(history_first_row + i).substr(history_left, 60));
}
std::string file_bytes(const char* name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
void write_file(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

using HistoryProgram = ScenarioTest;

// F3 on the main menu, on the unit bar and in the value form: the view, then
// Esc gives each screen its own key bar back.
TEST_F(HistoryProgram, F3FromEveryScreenAndBackToItsBar) {
  write_file("history.sto", "1 mps = 2.23693629205 mph\r\n2 mps = 4.4738725841 mph");
  Script s;
  s.key(key::enter);  // past the About box
  const auto from_menu = s.mark();
  s.keys({key::f3});
  const auto view_from_menu = s.mark();
  s.keys({key::esc});
  const auto menu_again = s.mark();
  s.key(key::down, unit_index("meters")).key(key::enter);
  s.key(key::down, unit_index("feet") - unit_index("meters")).key(key::enter);
  const auto unit_bar_shown = s.mark();
  s.keys({key::f3});
  const auto view_from_bar = s.mark();
  s.keys({key::esc});
  const auto bar_again = s.mark();
  s.keys({key::enter});  // the value form
  const auto calc = s.mark();
  s.keys({key::f3});
  const auto view_from_calc = s.mark();
  s.keys({key::esc});
  const auto calc_again = s.mark();
  s.keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_FALSE(run.script_ran_out);
  EXPECT_EQ(run.exit_code, 0);

  EXPECT_EQ(msgbar(run.shot(from_menu)), main_bar);
  for (auto at : {view_from_menu, view_from_bar, view_from_calc}) {
    SCOPED_TRACE(at);
    const Shot& v = run.shot(at);
    EXPECT_EQ(msgbar(v), history_bar);
    EXPECT_TRUE(v.shows(history_title));
    EXPECT_EQ(entry(v, 0), "1 mps = 2.23693629205 mph");  // the oldest first
    EXPECT_EQ(entry(v, 1), "2 mps = 4.4738725841 mph");
    EXPECT_EQ(v.cursor.shape, scr::CursorShape::normal);
  }
  EXPECT_EQ(msgbar(run.shot(menu_again)), main_bar);
  EXPECT_FALSE(run.shot(menu_again).shows(history_title));
  EXPECT_EQ(run.shot(menu_again).cursor.shape, scr::CursorShape::hidden);  // no units yet
  EXPECT_EQ(msgbar(run.shot(unit_bar_shown)), unit_bar);
  EXPECT_EQ(msgbar(run.shot(bar_again)), unit_bar);
  EXPECT_EQ(msgbar(run.shot(calc)), calc_bar);
  EXPECT_EQ(msgbar(run.shot(calc_again)), calc_bar);
  EXPECT_FALSE(run.shot(calc_again).shows(history_title));
  EXPECT_EQ(file_bytes("history.sto"), "1 mps = 2.23693629205 mph\r\n2 mps = 4.4738725841 mph");
}

// F4 in the view from the main menu erases at once; F3 shows it empty; the
// next conversion is the file's only line, with no line end before it.
TEST_F(HistoryProgram, EraseThenTheNextConversionStartsAFreshHistory) {
  write_file("history.sto", "5 m = 16.4041994751 ft");
  Script s;
  s.key(key::enter);
  s.keys({key::f3, key::f4});
  const auto erased = s.mark();
  s.keys({key::f3});
  const auto empty_view = s.mark();
  s.keys({key::esc});
  s.key(key::enter);  // mps, the first unit
  s.key(key::down, unit_index("mph") - unit_index("mps")).key(key::enter);
  s.key(key::enter).text("1").key(key::enter);
  s.keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_FALSE(run.script_ran_out);

  const Shot& after = run.shot(erased);
  EXPECT_EQ(msgbar(after), main_bar);
  EXPECT_FALSE(after.shows(history_title));
  EXPECT_GE(after.clock, 1200);
  const Shot& empty = run.shot(empty_view);
  EXPECT_TRUE(empty.shows(history_title));
  EXPECT_EQ(entry(empty, 0), "");
  EXPECT_EQ(file_bytes("history.sto"), "1 mps = 2.23693629205 mph");
}

// 1 mps to mph in the value form, then out of the program.
Script& convert(Script& s, std::string_view number) {
  s.key(key::enter);  // past the About box
  s.key(key::enter);  // mps, the first unit
  s.key(key::down, unit_index("mph") - unit_index("mps")).key(key::enter);
  s.key(key::enter).text(number).key(key::enter);
  return s;
}

TEST_F(HistoryProgram, InvalidCalculationLeavesTheFileUntouched) {
  const std::string before = "5 m = 16.4041994751 ft\r\n";  // even its final line end
  write_file("history.sto", before);
  Script s;
  convert(s, "0");
  const auto shown = s.mark();
  s.keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_FALSE(run.script_ran_out);
  EXPECT_TRUE(run.bar_showed(" Invalid calculation"));
  EXPECT_EQ(msgbar(run.shot(shown)), calc_bar);
  EXPECT_EQ(file_bytes("history.sto"), before);
}

TEST_F(HistoryProgram, UnusableHistoryFileSaysSoAndTheResultStays) {
  std::filesystem::create_directory("history.sto");  // cannot be opened, even by root
  Script s;
  convert(s, "1");
  const auto shown = s.mark();
  s.keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_FALSE(run.script_ran_out);
  EXPECT_EQ(run.terminal->console_output(), "Cannot open HISTORY.STO file.\r\n");
  EXPECT_TRUE(run.shot(shown).shows("2.23693629205"));
  EXPECT_EQ(msgbar(run.shot(shown)), calc_bar);
  EXPECT_TRUE(std::filesystem::is_directory("history.sto"));
}

}  // namespace
}  // namespace kvx::test
