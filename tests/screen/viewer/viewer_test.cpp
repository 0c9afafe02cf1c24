/*
 * Runs the viewer on a terminal in memory and checks where it ends up. Each test queues its keys
 * first and then calls mf_view, which reads them until one ends it, so a queue needs such a key.
 * Position and tones are checked after the return, but the window is hidden by then, so its
 * picture has to be taken by a key routine while the viewer runs. The routines leave what they saw
 * in globals, which SetUp resets for each test.
 */
#include "screen/viewer/viewer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "screen/library.h"
#include "screen/platform/memory_terminal.h"
#include "screen/text/memfile.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"

namespace scr {
namespace {

// The library takes over the terminal at lib_start; this only points at it, for the routines
// below.
MemoryTerminal* g_term = nullptr;
std::vector<std::string> g_snapshots;
int g_help_calls = 0;
const KeyTable* g_focused = nullptr;

Next snapshot(Object*) {
  g_snapshots.push_back(g_term->to_string());
  return Next::stay;
}
Next help(Object*) {
  ++g_help_calls;
  // Noted while the viewer runs, since the focus is gone once mf_view returns.
  g_focused = focused_keys();
  return Next::stay;
}
// Ends the viewer, and mf_view then returns the key that ran this routine.
Next erase(Object*) {
  return Next::leave;
}

std::string numbered(int i) {
  std::string s = "line " + std::to_string(i);
  // The "!" stands in column 100, the last one the cursor can reach to the right.
  return i == 0 ? s + std::string(100 - s.size(), '.') + "!" : s;  // line 0 is 101 wide
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<MemoryTerminal>(25, 80);
    // The pointer has to be taken before the terminal is moved into the library.
    term = g_term = t.get();
    ASSERT_TRUE(lib_start(std::move(t)));
    g_snapshots.clear();
    g_help_calls = 0;
    g_focused = nullptr;
    // main_win on 25 x 80: text area rows 3..15, cols 7..72 (13 x 66).
    w = window_create(2, centred, 15, 68, 0x0C, &border_block);
    window_set_border_attr(*w, 0x18);
    window_set_options(*w, opt_hscroll_bar | opt_vscroll_bar);
    mf = mf_create(60, 200);
    for (int i = 0; i < 30; ++i) {
      mf->lines().push_back(numbered(i));
    }
    window_set_mf(*w, mf.get());
  }
  void TearDown() override {
    // The window is released while the library is still running.
    w.reset();
    lib_end();
  }

  int line() const { return w->view_top + w->cur_row; }
  const KeyTable snapshot_keys{{{'S', "", snapshot}}};
  int col() const { return w->view_left + w->cur_col; }

  MemoryTerminal* term = nullptr;
  std::unique_ptr<Window> w;
  std::unique_ptr<MemFile> mf;
};

// The fields top and left say where the view starts; line and col are the cursor's place in the
// text, counted from 0.
struct MoveCase {
  const char* name;
  std::vector<KeyCode> keys;
  int top;
  int line;
  int left;
  int col;
};

// Test names and failure messages show the case by its name.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

// ViewerTest is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ViewerMoves : public ViewerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ViewerMoves, WhereTheViewAndCursorEnd) {
  for (KeyCode k : GetParam().keys) {
    term->push_key(k);
  }
  term->push_key(key::esc);
  EXPECT_EQ(mf_view(*w), key::esc);
  EXPECT_EQ(w->view_top, GetParam().top);
  EXPECT_EQ(line(), GetParam().line);
  EXPECT_EQ(w->view_left, GetParam().left);
  EXPECT_EQ(col(), GetParam().col);
  // A move that cannot go further, such as Up on the first line, is no error and makes no sound.
  EXPECT_TRUE(term->tones().empty());
}

std::vector<KeyCode> times(int n, KeyCode k) {
  return std::vector<KeyCode>(n, k);
}

// End, PgUp (top line 4, cursor on line 16), then n times Up.
std::vector<KeyCode> up_after_end_pgup(int n) {
  std::vector<KeyCode> keys{key::end, key::pgup};
  keys.insert(keys.end(), static_cast<std::size_t>(n), key::up);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewerMoves,
    ::testing::Values(MoveCase{"nothing", {}, 0, 0, 0, 0},
                      MoveCase{"down", {key::down}, 0, 1, 0, 0},
                      MoveCase{"down_to_bottom_edge", times(12, key::down), 0, 12, 0, 0},
                      MoveCase{"down_scrolls_at_edge", times(13, key::down), 1, 13, 0, 0},
                      MoveCase{"down_stops_at_last", times(40, key::down), 17, 29, 0, 0},
                      MoveCase{"up_at_top", {key::up}, 0, 0, 0, 0},
                      MoveCase{"up_scrolls_at_edge", up_after_end_pgup(13), 3, 3, 0, 0},
                      MoveCase{"pgdn", {key::pgdn}, 13, 13, 0, 0},
                      MoveCase{"pgdn_twice_clamps", {key::pgdn, key::pgdn}, 17, 17, 0, 0},
                      MoveCase{
                          "pgdn_on_last_page", {key::pgdn, key::pgdn, key::pgdn}, 17, 29, 0, 0},
                      MoveCase{"pgup_at_top", {key::down, key::pgup}, 0, 0, 0, 0},
                      MoveCase{"end", {key::end}, 17, 29, 0, 0},
                      MoveCase{"end_pgup", {key::end, key::pgup}, 4, 16, 0, 0},
                      MoveCase{"home", {key::end, key::right, key::home}, 0, 0, 0, 0},
                      MoveCase{"right", {key::right}, 0, 0, 0, 1},
                      MoveCase{"right_scrolls_at_edge", times(66, key::right), 0, 0, 1, 66},
                      MoveCase{"right_stops_at_longest", times(120, key::right), 0, 0, 35, 100},
                      MoveCase{"left_at_start", {key::left}, 0, 0, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ViewerTest, ShowsLinesWhileRunningAndHidesAfter) {
  term->push_keys({'S', key::pgdn, 'S', key::f10});
  EXPECT_FALSE(window_displayed(*w));
  EXPECT_EQ(mf_view(*w, snapshot_keys), key::f10);
  EXPECT_FALSE(window_displayed(*w));
  ASSERT_EQ(g_snapshots.size(), 2u);
  // A row takes 81 characters in the snapshot, its 80 cells and a separator, so row 3 starts at
  // 243.
  auto row = [](const std::string& screen, int r) { return screen.substr(r * 81, 80); };
  EXPECT_EQ(row(g_snapshots[0], 3).substr(7, 66), numbered(0).substr(0, 66));
  EXPECT_EQ(row(g_snapshots[0], 15).substr(7, 10), "line 12   ");
  EXPECT_EQ(row(g_snapshots[1], 3).substr(7, 10), "line 13   ");
  refresh();
  EXPECT_EQ(term->row_text(3), std::string(80, ' '));
}

TEST_F(ViewerTest, ItsKeysComeFirstHaveTheFocusAndLeaveEnds) {
  const KeyTable keys({{key::f1, "Help", help},
                       {key::f4, "Erase", erase},
                       {key::down, "", help},  // the program's routine wins
                       {key::up, "Up"}});      // a label only: the viewer's own
  term->push_keys({key::f1, key::down, key::up, key::f4, 'x'});
  EXPECT_EQ(mf_view(*w, keys), key::f4);
  // F1 and Down each ran the routine once; Up has only a label and did not.
  EXPECT_EQ(g_help_calls, 2);
  EXPECT_EQ(g_focused, &keys);
  EXPECT_EQ(focused_keys(), nullptr);
  EXPECT_EQ(line(), 0);
  EXPECT_TRUE(term->tones().empty());
  EXPECT_EQ(term->keys_left(), 1u);  // 'x' was not read
}

TEST_F(ViewerTest, OtherKeysSoundTheErrorTone) {
  term->push_keys({'x', key::f2, key::enter, key::esc});
  mf_view(*w);
  // One tone each for 'x', F2 and Enter; Esc ends the viewer without one.
  ASSERT_EQ(term->tones().size(), 3u);
  EXPECT_EQ(term->tones()[0].hz, error_tone_hz);
  EXPECT_EQ(term->tones()[0].ms, error_tone_ms);
}

TEST_F(ViewerTest, CursorAndScrollBarFollowThePosition) {
  term->push_keys({key::down, key::right, 'S', key::end, 'S', key::esc});
  mf_view(*w, snapshot_keys);
  EXPECT_EQ(term->cursor().row, 15);  // the last line, on the bottom text row
  // Column 7 is the first of the text: End also takes back the step to the right.
  EXPECT_EQ(term->cursor().col, 7);
  ASSERT_EQ(g_snapshots.size(), 2u);
  auto at = [](const std::string& screen, int r, int c) {
    // Without the cast, a char that is signed would make these bytes negative, never equal to
    // 0xDB.
    return static_cast<unsigned char>(screen[r * 81 + c]);
  };
  // Vertical bar in column 73: arrows at rows 3 and 15, track rows 4..14.
  EXPECT_EQ(at(g_snapshots[0], 4, 73), 0xDB);
  // The solid mark has left the top of the track for its bottom row.
  EXPECT_EQ(at(g_snapshots[1], 4, 73), 0xB0);
  EXPECT_EQ(at(g_snapshots[1], 14, 73), 0xDB);
}

TEST_F(ViewerTest, EmptyMemoryFileShowsAnEmptyWindow) {
  mf->lines().clear();
  // Attached again after the lines have changed, before the viewer runs.
  window_set_mf(*w, mf.get());
  term->push_keys({key::down, key::pgdn, key::end, key::right, 'S', key::esc});
  mf_view(*w, snapshot_keys);
  EXPECT_EQ(line(), 0);
  ASSERT_EQ(g_snapshots.size(), 1u);
  EXPECT_EQ(g_snapshots[0].substr(3 * 81 + 7, 66), std::string(66, ' '));
}

TEST_F(ViewerTest, RoutineMayReloadTheMemoryFile) {
  // Static, so that the routine can reach it without a capture.
  static MemFile* the_mf = nullptr;
  the_mf = mf.get();
  const KeyTable keys({{'E', "", [](Object*) {
                          the_mf->lines().clear();
                          return Next::stay;
                        }}});
  term->push_keys({key::end, 'E', key::esc});
  mf_view(*w, keys);
  EXPECT_EQ(line(), 0);
  EXPECT_EQ(w->view_top, 0);
}

TEST_F(ViewerTest, FreeingTheMemoryFileDetachesIt) {
  mf_free(mf);
  EXPECT_EQ(window_mf(*w), nullptr);
  // With nothing attached the viewer still runs, and Down has no line to move to.
  term->push_keys({key::down, key::esc});
  mf_view(*w);
  EXPECT_EQ(line(), 0);
}

}  // namespace
}  // namespace scr
