/*
 * Checks the window layer end to end: windows are created and changed through the free functions,
 * refresh() puts the result on an in-memory terminal, and the tests compare single cells, row
 * texts, attributes and the cursor with worked-out values. The tests share a fixture that starts
 * the library on a 25 x 80 screen and ends it afterwards. Reads of the terminal have to follow a
 * refresh(), while geometry and cursor queries on a window need none. Expected characters are code
 * page 437 bytes, and screen positions count from 0.
 */
#include "screen/windows/window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "screen/library.h"
#include "screen/platform/memory_terminal.h"

namespace scr {
namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<MemoryTerminal>(25, 80);
    // The raw pointer is taken before the move, because ownership passes to the library on the
    // next line. The fixture only borrows the terminal.
    term = t.get();
    ASSERT_TRUE(lib_start(std::move(t)));
  }
  // Windows are locals of the test bodies, so they are destroyed before the library ends here.
  void TearDown() override { lib_end(); }

  // main_win as start-up leaves it on a 25 x 80 screen.
  std::unique_ptr<Window> make_main_win() {
    // The window starts as large as the screen with a double border; the calls below then move and
    // shrink it and replace the border, so tests of this window see the block border.
    auto w = window_create(centred, centred, screen_rows(), screen_cols(), 0x0C, &border_double);
    window_place(*w, 2, centred, screen_rows() - 10, screen_cols() - 12);
    window_set_options(*w, opt_hscroll_bar | opt_vscroll_bar);
    window_set_border(*w, &border_block);
    window_set_border_attr(*w, 0x18);
    window_set_shadow(*w, true);
    return w;
  }

  // Reads what the terminal was last given, not the window's own contents, so a change shows here
  // only after refresh().
  Cell cell(int r, int c) const { return term->screen().at(r, c); }

  MemoryTerminal* term = nullptr;
};

// Centring gives left = (80 - 68) / 2 = 6. The border takes one cell on each side, so 15 x 68
// outside leaves 13 x 66 for text.
TEST_F(WindowTest, MainWinGeometry) {
  auto w = make_main_win();
  EXPECT_EQ(window_top(*w), 2);
  EXPECT_EQ(window_left(*w), 6);
  EXPECT_EQ(window_rows(*w), 15);
  EXPECT_EQ(window_cols(*w), 68);
  EXPECT_EQ(window_text_rows(*w), 13);
  EXPECT_EQ(window_text_cols(*w), 66);
}

struct BorderCase {
  const char* name;
  BorderSet set;
};

// Test names and failure messages show the case by its name.
void PrintTo(const BorderCase& c, std::ostream* os) {
  *os << c.name;
}

class BorderCells : public WindowTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(BorderCells, EdgesCornersAndInside) {
  const BorderSet& b = GetParam().set;
  // The set lives in the test parameter, which outlasts the window. Border and text get different
  // attributes (0x4F and 0x1E), so a cell painted with the wrong one is noticed.
  auto w = window_create(3, 10, 5, 12, 0x1E, &b);
  window_set_border_attr(*w, 0x4F);
  window_open(*w);
  refresh();
  // rows 3..7, cols 10..21
  EXPECT_EQ(cell(3, 10), (Cell{b.top_left, 0x4F}));
  EXPECT_EQ(cell(3, 21), (Cell{b.top_right, 0x4F}));
  EXPECT_EQ(cell(7, 21), (Cell{b.bottom_right, 0x4F}));
  EXPECT_EQ(cell(7, 10), (Cell{b.bottom_left, 0x4F}));
  for (int c = 11; c <= 20; ++c) {
    EXPECT_EQ(cell(3, c), (Cell{b.top, 0x4F})) << c;
    EXPECT_EQ(cell(7, c), (Cell{b.bottom, 0x4F})) << c;
  }
  for (int r = 4; r <= 6; ++r) {
    EXPECT_EQ(cell(r, 10), (Cell{b.left, 0x4F})) << r;
    EXPECT_EQ(cell(r, 21), (Cell{b.right, 0x4F})) << r;
    EXPECT_EQ(cell(r, 11), (Cell{' ', 0x1E})) << r;
    EXPECT_EQ(cell(r, 20), (Cell{' ', 0x1E})) << r;
  }
  // Nothing outside.
  EXPECT_EQ(cell(2, 10), Cell{});
  EXPECT_EQ(cell(3, 22), Cell{});
  EXPECT_EQ(cell(8, 15), Cell{});
  EXPECT_EQ(cell(5, 9), Cell{});
}

// The generator turns the case name into part of the test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sets, BorderCells,
                         ::testing::Values(BorderCase{"double", border_double},
                                           BorderCase{"single", border_single},
                                           BorderCase{"block", border_block}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(WindowTest, BlockBorderBytesOfMainWin) {
  auto w = make_main_win();
  // Scroll bars are drawn over the right and bottom border and would replace the bytes compared
  // below.
  window_clear_options(*w, opt_hscroll_bar | opt_vscroll_bar);
  window_open(*w);
  refresh();
  EXPECT_EQ(term->row_text(2).substr(6, 68), "\xDB" + std::string(66, '\xDF') + "\xDB");
  EXPECT_EQ(term->row_text(16).substr(6, 68), "\xDB" + std::string(66, '\xDC') + "\xDB");
  for (int r = 3; r <= 15; ++r) {
    EXPECT_EQ(cell(r, 6), (Cell{0xDB, 0x18}));
    EXPECT_EQ(cell(r, 73), (Cell{0xDB, 0x18}));
    EXPECT_EQ(cell(r, 7).attr, 0x0C);
  }
}

// The shadow is two columns wide on the right (74 and 75, from row 3) and one row high below (row
// 17, from column 8), so it starts one row down and two columns in from the window's corner.
TEST_F(WindowTest, ShadowRecoloursWithCharactersKept) {
  // Something under the shadow whose characters must stay.
  auto under = window_create(0, 0, 25, 80, 0x07, nullptr);
  for (int r = 0; r < 25; ++r) {
    // Each row gets its own letter, 'A' for row 0 to 'Y' for row 24, so a character taken from
    // another row would be caught.
    window_write_at(*under, r, 0, std::string(80, static_cast<char>('A' + r)));
  }
  window_show(*under);
  auto w = make_main_win();
  window_open(*w);
  refresh();
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      bool inside = r >= 2 && r <= 16 && c >= 6 && c <= 73;
      bool right_strip = (c == 74 || c == 75) && r >= 3 && r <= 17;
      bool bottom_strip = r == 17 && c >= 8 && c <= 75;
      if (inside) {
        continue;
      }
      Cell expect{static_cast<std::uint8_t>('A' + r),
                  static_cast<std::uint8_t>(right_strip || bottom_strip ? 0x17 : 0x07)};
      ASSERT_EQ(cell(r, c), expect) << r << "," << c;
    }
  }
}

TEST_F(WindowTest, HidingGivesBackWhatWasUnder) {
  auto back = window_create(0, 0, 25, 80, 0x1F, &border_single);
  window_write_at(*back, 5, 3, "underneath");
  window_show(*back);
  refresh();
  const std::string before = term->to_string();
  // Attributes are gathered separately, so colours left behind by the window or its shadow are
  // caught even where the text matches.
  std::string attrs_before;
  for (int r = 0; r < 25; ++r) {
    attrs_before += term->attr_string(r);
  }

  auto w = make_main_win();
  window_set_title(*w, " T ", TitlePos::top_center, 0x18);
  window_open(*w);
  window_write_at(*w, 0, 0, "over");
  refresh();
  EXPECT_NE(term->to_string(), before);

  window_hide(*w);
  EXPECT_FALSE(window_displayed(*w));
  refresh();
  EXPECT_EQ(term->to_string(), before);
  std::string attrs_after;
  for (int r = 0; r < 25; ++r) {
    attrs_after += term->attr_string(r);
  }
  EXPECT_EQ(attrs_after, attrs_before);

  // Shown again, its contents are as they were.
  window_show(*w);
  refresh();
  // Text position 0,0 is screen row 3, column 7, one cell inside the border. Hiding must not
  // discard what was written.
  EXPECT_EQ(term->row_text(3).substr(7, 4), "over");
}

TEST_F(WindowTest, DestroyedWindowLeavesTheScreen) {
  auto w = window_create(1, 1, 3, 3, 0x70, nullptr);
  window_open(*w);
  refresh();
  EXPECT_EQ(cell(1, 1).attr, 0x70);
  window_free(w);
  // window_free also resets the caller's pointer.
  EXPECT_EQ(w, nullptr);
  refresh();
  EXPECT_EQ(cell(1, 1), Cell{});
}

TEST_F(WindowTest, StackOrderDecidesWhatIsOnTop) {
  auto a = window_create(0, 0, 1, 10, 0x11, nullptr);
  auto b = window_create(0, 0, 1, 10, 0x22, nullptr);
  window_show(*a);
  window_show(*b);
  refresh();
  EXPECT_EQ(cell(0, 0).attr, 0x22);
  // Showing a window that is already displayed moves it to the top.
  window_show(*a);  // raised
  refresh();
  EXPECT_EQ(cell(0, 0).attr, 0x11);
}

// Left titles start just after the corner and right ones end just before it: columns 27 and 28,
// with the corner at 29. Centred ones start at 10 + (20 - 2) / 2 = 19.
TEST_F(WindowTest, TitlePositions) {
  struct Case {
    TitlePos pos;
    int row;
    int col;
  };
  // A window at rows 2..8, cols 10..29 (20 wide), title "ab".
  const Case cases[] = {
      {TitlePos::top_left, 2, 11},      {TitlePos::top_center, 2, 19},
      {TitlePos::top_right, 2, 27},     {TitlePos::bottom_left, 8, 11},
      {TitlePos::bottom_center, 8, 19}, {TitlePos::bottom_right, 8, 27},
  };
  for (const Case& k : cases) {
    auto w = window_create(2, 10, 7, 20, 0x07, &border_double);
    window_set_title(*w, "ab", k.pos, 0x5A);
    window_open(*w);
    refresh();
    EXPECT_EQ(cell(k.row, k.col), (Cell{'a', 0x5A})) << static_cast<int>(k.pos);
    EXPECT_EQ(cell(k.row, k.col + 1), (Cell{'b', 0x5A})) << static_cast<int>(k.pos);
  }
}

TEST_F(WindowTest, HistoryTitleCentredInMainWin) {
  auto w = make_main_win();
  const std::string title = " C O N V E R S I O N    H I S T O R Y ";
  window_set_title(*w, title, TitlePos::top_center, 0x18);
  window_open(*w);
  refresh();
  // The title has 38 characters, so it starts at 6 + (68 - 38) / 2 = 21; columns 20 and 59 must
  // still show the border.
  const int at = 6 + (68 - static_cast<int>(title.size())) / 2;
  EXPECT_EQ(term->row_text(2).substr(at, title.size()), title);
  EXPECT_EQ(cell(2, at - 1).ch, 0xDF);
  EXPECT_EQ(cell(2, at + static_cast<int>(title.size())).ch, 0xDF);
}

TEST_F(WindowTest, WriteAtCentres) {
  struct Case {
    std::string text;
    int col;  // expected first column in the text area (66 wide)
  };
  // An odd remainder rounds down: "abc" starts at 63 / 2 = 31, and the 19 characters of the first
  // text at 47 / 2 = 23.
  const Case cases[] = {
      {"V e r s i o n   1.0", (66 - 19) / 2},
      {"ab", 32},
      {"abc", 31},
      {std::string(66, 'x'), 0},
      {std::string(70, 'y'), 0},  // too long: from column 0, cut
  };
  for (const Case& k : cases) {
    auto w = make_main_win();
    window_open(*w);
    window_write_at(*w, 2, centred, k.text);
    refresh();
    // Text row 2 lies on screen row 2 + 1 + 2 = 5, and the text area begins at column 7.
    const std::string row = term->row_text(5).substr(7, 66);
    const std::string shown = k.text.substr(0, 66);
    EXPECT_EQ(row.find(shown), static_cast<std::size_t>(k.col)) << k.text;
    EXPECT_EQ(cell(5, 7 + k.col).attr, 0x0C);
  }
}

TEST_F(WindowTest, WriteAdvancesWrapsAndScrolls) {
  auto w = window_create(0, 0, 2, 4, 0x07, nullptr);
  window_open(*w);
  // "abcd" fills row 0 and "ef" wraps to row 1, leaving the cursor at 1,2. The newline that
  // follows on the last row scrolls, so "ef" moves up and "xyz" takes its place.
  window_write(*w, "abcdef");
  EXPECT_EQ(window_cursor_row(*w), 1);
  EXPECT_EQ(window_cursor_col(*w), 2);
  window_write(*w, "\nxyz");
  refresh();
  EXPECT_EQ(term->row_text(0).substr(0, 4), "ef  ");
  EXPECT_EQ(term->row_text(1).substr(0, 4), "xyz ");
}

TEST_F(WindowTest, ScrollBarsInTheBorder) {
  auto w = make_main_win();
  window_open(*w);
  refresh();
  // Right border: arrows at rows 3 and 15, track between, thumb at the top.
  EXPECT_EQ(cell(3, 73).ch, 0x18);
  EXPECT_EQ(cell(15, 73).ch, 0x19);
  // The thumb has the same byte as the plain side border, so only the track cell at row 5 tells a
  // bar from no bar.
  EXPECT_EQ(cell(4, 73).ch, 0xDB);
  EXPECT_EQ(cell(5, 73).ch, 0xB0);
  // Bottom border: arrows at cols 7 and 72.
  EXPECT_EQ(cell(16, 7).ch, 0x1B);
  EXPECT_EQ(cell(16, 72).ch, 0x1A);
  EXPECT_EQ(cell(16, 9).ch, 0xB0);
  // Without the options, the plain border.
  window_clear_options(*w, opt_hscroll_bar | opt_vscroll_bar);
  // Clearing the options of an open window takes effect at the next refresh, with no need to
  // reopen it.
  refresh();
  EXPECT_EQ(cell(5, 73).ch, 0xDB);
  EXPECT_EQ(cell(16, 9).ch, 0xDC);
}

TEST_F(WindowTest, CursorFollowsTheTopWindow) {
  auto w = window_create(4, 10, 5, 20, 0x07, &border_single);
  window_set_options(*w, opt_cursor_follows);
  window_open(*w);
  window_set_cursor(*w, 2, 3);
  refresh();
  // Text position 2,3 becomes 4 + 1 + 2 = 7 and 10 + 1 + 3 = 14, counting the border. Once the
  // option is cleared, the position and shape set through cursor_place and cursor_set_shape apply
  // instead.
  EXPECT_EQ(term->cursor().row, 7);
  EXPECT_EQ(term->cursor().col, 14);
  window_clear_options(*w, opt_cursor_follows);
  cursor_place(20, 1);
  cursor_set_shape(CursorShape::hidden);
  refresh();
  EXPECT_EQ(term->cursor().row, 20);
  EXPECT_EQ(term->cursor().col, 1);
  EXPECT_EQ(term->cursor().shape, CursorShape::hidden);
}

}  // namespace
}  // namespace scr
