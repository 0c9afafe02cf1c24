// The history as a user meets it in the whole program, with the real data
// files: F3 from the three screens, the bar each one gets back, erasing,
// and the next conversion after an erase.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "support/files.h"
#include "support/key_bar_texts.h"
#include "support/scenario.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

constexpr int history_first_row = 3;  // main_win's text area
constexpr int history_left = 7;
constexpr std::string_view history_title = " C O N V E R S I O N    H I S T O R Y ";

std::string entry(const Shot& s, int i) {
  return rtrim(s.row(history_first_row + i).substr(history_left, 60));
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
  ASSERT_TRUE(ended_normally(run));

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
  EXPECT_EQ(read_file("history.sto"), "1 mps = 2.23693629205 mph\r\n2 mps = 4.4738725841 mph");
}

// F4 in the view from the main menu erases at once; F3 shows it empty; the
// next conversion is the file's only line, with no line end before it.
TEST_F(HistoryProgram, EraseThenTheNextConversionStartsAFreshHistory) {
  write_file("history.sto", "5 m = 16.4041994751 ft");
  Script s;
  s.key(key::enter);
  s.keys({key::f3, key::f4});
  const auto erased = s.mark();
  s.wait(1200).keys({key::f3});
  const auto empty_view = s.mark();
  s.keys({key::esc});
  s.key(key::enter);  // mps, the first unit
  s.key(key::down, unit_index("mph") - unit_index("mps")).key(key::enter);
  s.key(key::enter).text("1").key(key::enter);
  s.keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));

  const Shot& after = run.shot(erased);
  EXPECT_EQ(msgbar(after), main_bar);
  EXPECT_FALSE(after.shows(history_title));
  EXPECT_GE(after.clock, 1200);
  const Shot& empty = run.shot(empty_view);
  EXPECT_TRUE(empty.shows(history_title));
  EXPECT_EQ(entry(empty, 0), "");
  EXPECT_EQ(read_file("history.sto"), "1 mps = 2.23693629205 mph");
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
  convert(s, "1e400");
  const auto shown = s.mark();
  s.wait(2000).keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_TRUE(run.bar_showed(" Invalid calculation"));
  EXPECT_EQ(msgbar(run.shot(shown)), calc_bar);
  EXPECT_EQ(read_file("history.sto"), before);
}

// A full history: the next conversion trims it.
std::string fifty_lines() {
  std::string fifty;
  for (int i = 1; i <= 50; ++i) {
    fifty += (i > 1 ? "\r\n" : "") + std::to_string(i) + " m = 1 m";
  }
  return fifty;
}

// The screen never waits for the disk: when the result first shows, the
// history does not hold it yet.
TEST_F(HistoryProgram, ResultIsShownBeforeItIsRecorded) {
  const std::string fifty = fifty_lines();
  write_file("history.sto", fifty);  // the trim, with its flushes, is due
  std::optional<std::string> when_shown;
  present_hook() = [&](const scr::MemoryTerminal& t) {
    if (!when_shown && t.to_string().find("2.23693629205") != std::string::npos) {
      when_shown = read_file("history.sto");
    }
  };
  Script s;
  convert(s, "1");
  s.keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(when_shown, fifty);
  EXPECT_TRUE(read_file("history.sto").ends_with("\r\n1 mps = 2.23693629205 mph"));
}

// The history's messages and "function not found": on the message bar
// with the error tone for 2 seconds, then the bar that was there; nothing
// is written over the screen, and a result is on the screen before it is
// recorded.
struct MessageCase {
  const char* name;
  std::function<void()> make;  // in the test's directory
  std::function<void(Script&)> keys;
  std::string_view message;
  std::string_view shown;  // on the screen while the message stands
  std::string_view after;  // the bar that comes back
  int waited_ms;           // from the result to the message: the wait for the lock
};

void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr std::string_view result = "2.23693629205";
constexpr std::string_view cannot_open = "Cannot open HISTORY.STO file.";

// The lock another KALVEX (or `flock history.sto sleep 20`) holds.
int lock_holder = -1;

// The user lets each message stand its time.
const auto converting = [](Script& s) {
  convert(s, "1");
  s.wait(2000).keys({key::esc, key::esc, key::esc, key::esc, 'y'});
};
const auto viewing = [](Script& s) {
  s.keys({key::enter, key::f3}).wait(2000).keys({key::esc, key::esc, 'y'});
};

class HistoryMessage : public ScenarioTest, public ::testing::WithParamInterface<MessageCase> {
 protected:
  void TearDown() override {
    if (lock_holder >= 0) {
      ::close(lock_holder);
      lock_holder = -1;
    }
    ScenarioTest::TearDown();
  }
};

TEST_P(HistoryMessage, IsShownOnTheBarForTwoSeconds) {
  const MessageCase& c = GetParam();
  c.make();
  Script s;
  c.keys(s);
  DataPaths paths = source_data_paths();
  if (std::filesystem::exists("kvx1.toml")) {
    paths.screens = "kvx1.toml";
  }
  const Outcome run = run_script(s, paths);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(run.terminal->console_output(), "");

  const Shot* message = run.frame_with_bar(c.message);
  ASSERT_NE(message, nullptr);
  const std::size_t at = run.index_of(message);
  ASSERT_GT(at, 0u);
  EXPECT_EQ(message->tones, run.frames[at - 1].tones + 1);
  EXPECT_TRUE(message->shows(c.shown)) << message->text();
  int rows_with_message = 0;
  for (const std::string& row : message->rows) {
    rows_with_message += row.find(c.message) != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(rows_with_message, 1) << message->text();
  const Shot* back = run.frame_with_bar(c.after, at + 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->clock, message->clock + 2000);
  if (c.shown == result) {
    const Shot* first_result = nullptr;
    for (const Shot& f : run.frames) {
      if (first_result == nullptr && f.shows(result)) {
        first_result = &f;
      }
    }
    ASSERT_NE(first_result, nullptr);
    EXPECT_EQ(message->clock - first_result->clock, c.waited_ms + 100);  // the tone
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryMessage,
    ::testing::Values(
        MessageCase{"history_cannot_be_opened_after_a_conversion",
                    [] { std::filesystem::create_directory("history.sto"); }, converting,
                    cannot_open, result, calc_bar, 0},
        MessageCase{"history_locked_by_another_process",
                    [] {
                      write_file("history.sto", "5 m = 16.4041994751 ft");
                      lock_holder = ::open("history.sto", O_RDONLY);
                      ASSERT_EQ(::flock(lock_holder, LOCK_EX), 0);
                    },
                    converting, "HISTORY.STO is in use by another KALVEX.", result, calc_bar, 1500},
        MessageCase{"trim_cannot_make_its_scratch_file",
                    [] {
                      write_file("history.sto", fifty_lines());
                      std::filesystem::create_directory("history.tmp");
                    },
                    converting, "Cannot open HISTORY.TMP file.", result, calc_bar, 0},
        MessageCase{"history_a_named_pipe_in_the_view",
                    [] { ASSERT_EQ(::mkfifo("history.sto", 0600), 0); }, viewing, cannot_open,
                    "mps", history_bar, 0},
        MessageCase{"erase_that_fails", [] { ASSERT_EQ(::mkfifo("history.sto", 0600), 0); },
                    [](Script& s) {
                      s.keys({key::enter, key::f3, key::f4}).wait(2000);
                      s.keys({key::esc, 'y'});
                    },
                    // The view closes as the message ends: the menu's bar.
                    "Error opening file", history_title, main_bar, 0},
        MessageCase{"function_not_found",
                    [] {
                      std::string screens = read_file(source_data_paths().screens.c_str());
                      for (const char* item : {"\"mps_speed\"", "\"mph_speed\""}) {
                        const auto pos = screens.find(item);
                        ASSERT_NE(pos, std::string::npos);
                        screens.replace(pos + 5, 5,
                                        "zzzzz");  // a quantity nobody converts
                      }
                      write_file("kvx1.toml", screens);
                    },
                    converting, "function not found", "Value", calc_bar, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kvx::test
