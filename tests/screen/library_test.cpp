/*
 * Runs the screen library against an in-memory terminal and checks what a user would see. The
 * fixture starts the library on a 25 by 80 MemoryTerminal and ends it after each test. A test
 * queues keys, mouse reports, resizes and pauses on the terminal, makes library calls, then reads
 * back rows, attributes, bells, tones and the virtual clock. Window contents are looked at after a
 * refresh() or a key read, which present the screen, whereas console text shows at once.
 */
#include "screen/library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/platform/memory_terminal.h"
#include "screen/windows/key_labels.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"

namespace scr {
namespace {

Next routine_a(Object*) {
  return Next::stay;
}
Next routine_b(Object*) {
  return Next::leave;
}

// The plain function a routine holds; null when it holds none.
using Plain = Next (*)(Object*);
Plain plain(const Routine& r) {
  // target gives a pointer only when the stored callable has exactly the type Plain, so an empty
  // routine, or one holding a lambda, reads as null here.
  const Plain* p = r.target<Plain>();
  return p == nullptr ? nullptr : *p;
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<MemoryTerminal>(25, 80);
    // The raw pointer has to be taken before the move, because t gives up the terminal to
    // lib_start.
    term = t.get();
    // A fatal failure here skips the test body, but TearDown still runs, so lib_end must cope with
    // a library that never started.
    ASSERT_TRUE(lib_start(std::move(t)));
  }
  void TearDown() override { lib_end(); }
  MemoryTerminal* term = nullptr;
};

TEST(KeyTableTest, RowsGiveRoutinesAndWriteTheBarInOrder) {
  const KeyTable t({{key::f1, "Help", routine_a},
                    {key::enter, "", routine_b},
                    {key::esc, "Back"},
                    {key::f10, "Quit", routine_a}},
                   "   ");
  EXPECT_EQ(plain(t.find(key::f1)), &routine_a);
  EXPECT_EQ(plain(t.find(key::enter)), &routine_b);
  EXPECT_FALSE(t.find(key::esc));  // a label for the screen's own handling
  EXPECT_FALSE(t.find(key::f2));
  // Enter has an empty label and is left out together with its separator, though its routine is
  // still found: three labels, two gaps of three blanks.
  EXPECT_EQ(t.bar_text(), "<F1> Help   <Esc> Back   <F10> Quit");
  EXPECT_EQ(KeyTable().bar_text(), "");
}

// Kept off the fixture because it needs a library that has not been started.
TEST(LibraryStartTest, RefusesNoTerminalAndEndIsSafeTwice) {
  EXPECT_FALSE(lib_start(nullptr));
  EXPECT_FALSE(lib_started());
  lib_end();
  lib_end();
}

TEST_F(LibraryTest, RefreshHookDrawsBeforeTheScreenIsPresented) {
  // The arguments are top, left, rows, columns, attribute and border, null for none: here the
  // whole bottom row.
  auto w = window_create(24, 0, 1, 80, 0x70, nullptr);
  window_show(*w);
  int runs = 0;
  refresh_hook_set([&] {
    ++runs;
    window_clear(*w);
    window_write(*w, "run " + std::to_string(runs));
  });
  refresh();
  EXPECT_EQ(term->row_text(24).substr(0, 5), "run 1");
  // A wait of zero returns without a key but still presents the screen, so the hook runs a second
  // time.
  key_get_timed(0);
  EXPECT_EQ(term->row_text(24).substr(0, 5), "run 2");
  EXPECT_EQ(focused_keys(), nullptr);  // no screen is processing keys
  // The hook refers to w and runs by reference, so it is removed before the window is freed.
  refresh_hook_set({});
  window_free(w);
}

TEST_F(LibraryTest, KeyGetRemembersTheLastKeyAndSkipsResize) {
  term->push_keys({key::f4});
  term->push_resize(30, 100);
  term->push_key('a');
  EXPECT_EQ(key_get(), key::f4);
  EXPECT_EQ(key::low_byte(last_key_code()), '>');
  EXPECT_EQ(key_get(), 'a');  // the resize is the library's own
  EXPECT_EQ(screen_rows(), 30);
  EXPECT_EQ(screen_cols(), 100);
  // With the script used up, an unlimited wait throws instead of hanging the test.
  EXPECT_THROW(key_get(), ScriptEnd);
}

MouseEvent press(int row, int col, int button = MouseEvent::left_button) {
  // The initialiser is positional: true is pressed, and the four false values leave motion and the
  // modifiers off. Rows and columns count from 0.
  return {button, true, false, false, false, false, row, col};
}

TEST(KeyLabelsTest, AColumnOnALabelIsItsKey) {
  // A label runs from its '<' to the last letter of its text. "<Esc> Clear Units" covers columns
  // 11 to 27, its single blanks included, while the two blanks at 28 and 29 belong to no key.
  // <Foo> names no key, so column 48 gives none.
  constexpr std::string_view bar = "<F1> Help  <Esc> Clear Units  <Enter> Continue <Foo> X";
  const struct {
    int col;
    KeyCode key;
  } cases[] = {
      {0, key::f1},    {8, key::f1},    {9, key::none},   {11, key::esc},
      {27, key::esc},  {28, key::none}, {30, key::enter}, {45, key::enter},
      {46, key::none}, {48, key::none}, {-1, key::none},  {99, key::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_label_at(bar, c.col), c.key) << "column " << c.col;
  }
  EXPECT_EQ(key_label_name(key::pgdn), "PgDn");
  EXPECT_EQ(key_label_at("<PgDn>", 2), key::pgdn);
  EXPECT_EQ(key_label_name('x'), "");
}

TEST_F(LibraryTest, KeyGetTakesClicksOnKeyLabelsAndPassesOverOtherMouseReports) {
  auto bar = window_create(24, 0, 1, 80, 0x70, nullptr);
  window_write(*bar, "<F1> Help  <F3> History");
  window_show(*bar);
  auto plain = window_create(0, 0, 1, 80, 0x70, nullptr);
  window_write(*plain, "<F1> Help");
  window_show(*plain);
  // Both windows hold a label for F1, but only this one is marked, so the click on the other shows
  // that the mark decides and not the text.
  window_set_key_labels(*bar, true);
  term->push_mouse(press(24, 9));      // the blanks between two labels
  term->push_mouse(press(24, 12, 2));  // the right button
  term->push_mouse(press(0, 1));       // a window whose text is no key bar
  term->push_mouse(press(10, 10, MouseEvent::wheel_down));
  term->push_key('a');
  term->push_mouse(press(10, 10, MouseEvent::wheel_down));
  EXPECT_EQ(key_get(), 'a');
  // input_get hands over the second wheel report, where key_get dropped the first while looking
  // for a key.
  EXPECT_EQ(input_get(), key::mouse);
  EXPECT_EQ(mouse_last().wheel(), 1);
  EXPECT_EQ(last_key_code(), 'a');  // a mouse report is no key

  // Column 12 lies in <F3>, which starts at 11. The right button at the same place was passed over
  // above.
  term->push_mouse(press(24, 12));
  EXPECT_EQ(key_get(), key::f3);
  EXPECT_EQ(last_key_code(), key::f3);
  term->push_mouse(press(10, 10));
  term->push_pause(500);
  // The click off the labels neither ends the wait nor lengthens it: the 500 ms pause outlasts the
  // limit, and the clock stops at 200.
  EXPECT_EQ(key_get_timed(200), key::none);
  EXPECT_EQ(clock_ms(), 200);
}

TEST_F(LibraryTest, TimedKeyAndVirtualClock) {
  term->push_pause(500);
  term->push_key('k');
  EXPECT_EQ(key_get_timed(200), key::none);
  EXPECT_EQ(clock_ms(), 200);
  // The first wait used 200 ms of the pause, so the key arrives after 300 more, at 500, well
  // inside this limit.
  EXPECT_EQ(key_get_timed(1000), 'k');
  EXPECT_EQ(clock_ms(), 500);
  wait_seconds(2);
  wait_ms(1200);
  // 500 + 2 * 1000 + 1200 = 3700.
  EXPECT_EQ(clock_ms(), 3700);
}

TEST_F(LibraryTest, ToneIsRecordedAndTakesItsTime) {
  tone(125, 100);
  ASSERT_EQ(term->tones().size(), 1u);
  EXPECT_EQ(term->tones()[0].hz, 125);
  EXPECT_EQ(term->tones()[0].ms, 100);
  EXPECT_EQ(clock_ms(), 100);
}

TEST_F(LibraryTest, ConsoleWritesAtTheCursorAndStays) {
  cursor_place(3, 10);
  console_write("function not found\a");
  EXPECT_EQ(term->row_text(3).substr(10, 18), "function not found");
  // The BEL rings and takes no cell, yet it stays in the recorded output.
  EXPECT_EQ(term->bells(), 1);
  EXPECT_EQ(term->console_output(), "function not found\a");
  refresh();  // nothing changed under it: the text stays
  EXPECT_EQ(term->row_text(3).substr(10, 18), "function not found");
  // The window spans the row in attribute 0x70, so even its blanks differ from the cells last sent
  // and overwrite the console text.
  auto w = window_create(3, 0, 1, 80, 0x70, nullptr);
  window_write_at(*w, 0, 0, "redrawn");
  window_show(*w);
  refresh();  // redrawn with different cells: gone
  EXPECT_EQ(term->row_text(3).substr(0, 7), "redrawn");
  EXPECT_EQ(term->row_text(3).substr(10, 5), "     ");
}

TEST_F(LibraryTest, PresentSendsOnlyChangedCells) {
  refresh();
  // The first frame has a cost of its own, so later costs are measured from here; each changed
  // cell then counts one byte.
  const std::size_t base = term->bytes_presented();
  auto w = window_create(0, 0, 1, 5, 0x70, nullptr);
  window_show(*w);
  refresh();
  EXPECT_EQ(term->bytes_presented() - base, 5u);
  refresh();
  EXPECT_EQ(term->bytes_presented() - base, 5u);
}

TEST_F(LibraryTest, MessageAreaOnTheBottomRow) {
  message_area_set_attr(0x18);
  message_show("Invalid entry");
  refresh();
  EXPECT_EQ(term->row_text(24).substr(0, 14), "Invalid entry ");
  EXPECT_EQ(term->attr_at(24, 79), 0x18);
  message_clear();
  refresh();
  EXPECT_EQ(term->row_text(24), std::string(80, ' '));
  EXPECT_EQ(term->attr_at(24, 0), 0x07);
  message_area_free();
  // Showing a message after the free brings the area back, with the attribute set at the start.
  message_show("again");
  refresh();
  EXPECT_EQ(term->row_text(24).substr(0, 5), "again");
  EXPECT_EQ(term->attr_at(24, 0), 0x18);
}

TEST_F(LibraryTest, DefaultPrinterIsNeverReady) {
  EXPECT_FALSE(printer_is_ready(printer().status({})));
  EXPECT_FALSE(printer().print("x", {}));
  form_template_set_attr(0x18);
  EXPECT_EQ(form_template_attr(), 0x18);
}

TEST_F(LibraryTest, ScreenClearBlanksTheBase) {
  cursor_place(0, 0);
  console_write("junk");
  screen_clear();
  refresh();
  // The console text is not in the composed screen, so it stays until
  // something different is drawn there; the base itself is blank.
  auto w = window_create(0, 0, 1, 4, 0x07, nullptr);
  window_write_at(*w, 0, 0, "ab");
  window_show(*w);
  refresh();
  // Only "ab" differs from the blank base. The window's last two cells are blanks in the base's
  // own attribute 0x07, so they are not sent and "nk" of the console text remains.
  EXPECT_EQ(term->row_text(0).substr(0, 4), "abnk");
}

}  // namespace
}  // namespace scr

namespace scr {
namespace {

TEST_F(LibraryTest, WindowsMayOutliveTheLibrary) {
  auto w = window_create(0, 0, 3, 3, 0x70, &border_single);
  window_show(*w);
  lib_end();
  EXPECT_FALSE(window_displayed(*w));
  w.reset();  // no library to leave: nothing happens
  // This gives TearDown a running library to end. term is not updated, so it must not be used from
  // here on.
  ASSERT_TRUE(lib_start(std::make_unique<MemoryTerminal>()));
}

TEST_F(LibraryTest, WindowsPartlyOffTheScreenAreClipped) {
  auto w = window_create(23, 75, 5, 10, 0x70, &border_double);
  window_set_shadow(*w, true);
  window_set_title(*w, "a long title", TitlePos::top_center, 0x70);
  window_set_options(*w, opt_hscroll_bar | opt_vscroll_bar);
  window_open(*w);
  window_write_at(*w, 0, 0, "text beyond the edge");
  refresh();
  EXPECT_EQ(term->screen().at(23, 75).ch, 0xC9);
  // Only columns 75 to 79 are on the screen: the left border takes 75, leaving four cells for
  // "text".
  EXPECT_EQ(term->row_text(24).substr(75), "\xBAtext");
}

TEST_F(LibraryTest, ResizeMovesTheMessageAreaToTheNewBottomRow) {
  message_show("hello");
  term->push_resize(30, 90);
  term->push_key('x');
  // Reading the key also handles the queued resize and presents the result, so no refresh() is
  // needed before looking.
  EXPECT_EQ(key_get(), 'x');
  EXPECT_EQ(term->row_text(29).substr(0, 5), "hello");
  EXPECT_EQ(term->row_text(29).size(), 90u);
}

// Each window goes where it asked to be on the new screen, kept whole;
// the program's hook runs once they are there, and a window reshaped
// keeps its text.
TEST_F(LibraryTest, ResizePlacesWindowsAsOnTheNewScreenThenRunsTheHook) {
  auto centred_win = window_create(centred, centred, 5, 20, 0x70, nullptr);
  auto fixed = window_create(3, 4, 2, 10, 0x70, nullptr);
  auto far_right = window_create(0, 70, 2, 10, 0x70, nullptr);
  window_open(*centred_win);
  window_write_at(*centred_win, 0, 0, "kept");
  std::vector<int> hook_saw_left;
  resize_hook_set([&] {
    hook_saw_left.push_back(window_left(*centred_win));
    window_reshape(*centred_win, centred, centred, 7, 30);
  });
  term->push_resize(41, 120);
  term->push_resize(25, 75);
  term->push_key('x');
  EXPECT_EQ(key_get(), 'x');
  // Centred again before the hook: 20 columns wide, then its own 30.
  EXPECT_EQ(hook_saw_left, (std::vector<int>{(120 - 20) / 2, (75 - 30) / 2}));
  EXPECT_EQ(window_top(*centred_win), (25 - 7) / 2);
  EXPECT_EQ(window_left(*centred_win), (75 - 30) / 2);
  EXPECT_EQ(term->row_text(9).substr(22, 4), "kept");
  EXPECT_EQ(window_top(*fixed), 3);
  EXPECT_EQ(window_left(*fixed), 4);
  // At column 70 a width of 10 would pass the 75-column edge, so the window moves left to 75 - 10
  // = 65.
  EXPECT_EQ(window_left(*far_right), 65);
}

}  // namespace
}  // namespace scr
