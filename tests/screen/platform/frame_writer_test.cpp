// The bytes a frame costs: the terminal's strings are readable stand-ins
// here (<E> erase, <c07> a colour, <r,c> a move, <ON>/<OFF> the
// line-drawing set, <H>/<S> the cursor), so a test reads what would go out.

#include "screen/platform/frame_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace scr {
namespace {

constexpr std::uint8_t line = 0xC4;  // a box line, drawn with the line-drawing set

TerminalCodes codes() {
  TerminalCodes t;
  for (int a = 0; a < 256; ++a) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "<c%02X>", a);
    t.colour.set(static_cast<std::size_t>(a), buf);
    std::snprintf(buf, sizeof buf, "<r%02X>", a);
    t.recolour.set(static_cast<std::size_t>(a), buf);
    t.video[static_cast<std::size_t>(a)] = static_cast<std::uint8_t>(a);  // each its own
    t.glyph[static_cast<std::size_t>(a)] =
        GlyphCode(std::string(1, a >= 0x20 && a < 0x7F ? a : '?'));
  }
  t.glyph[line] = GlyphCode("q", true);
  t.line_drawing_on = "<ON>";
  t.line_drawing_off = "<OFF>";
  t.colour_ends_line_drawing = true;  // as a reset that starts every colour does
  t.erase = "<E>";
  t.cursor_hidden = "<H>";
  t.cursor_shown = "<S>";
  t.move = [](std::string& out, int r, int c) {
    out += "<" + std::to_string(r) + "," + std::to_string(c) + ">";
  };
  return t;
}

CellGrid grid(int rows, int cols, const std::vector<std::string>& text = {},
              std::uint8_t attr = 0x07) {
  CellGrid g(rows, cols);
  for (std::size_t r = 0; r < text.size(); ++r) {
    for (std::size_t c = 0; c < text[r].size(); ++c) {
      g.at(static_cast<int>(r), static_cast<int>(c)) =
          Cell{static_cast<std::uint8_t>(text[r][c]), attr};
    }
  }
  return g;
}

const CursorState home{0, 0, CursorShape::hidden};

std::string frame(FrameWriter& w, const CellGrid& g, CursorState cursor = home) {
  std::string out;
  w.frame(g, cursor, out);
  return out;
}

TEST(FrameWriter, FirstFrameErasesAndDrawsOnlyWhatIsNotBlank) {
  FrameWriter w(codes());
  EXPECT_EQ(frame(w, grid(3, 12, {"", "  ab     cd"})), "<c07><E><1,2>ab<1,9>cd<0,0><H>");
  // Nothing changed, the cursor where it was: nothing goes out.
  EXPECT_EQ(frame(w, grid(3, 12, {"", "  ab     cd"})), "");
}

TEST(FrameWriter, ChangedRunsAreAddressedAndColouredOnce) {
  FrameWriter w(codes());
  frame(w, grid(3, 10));
  CellGrid g = grid(3, 10, {"", "", "xyz"}, 0x1E);
  EXPECT_EQ(frame(w, g), "<2,0><c1E>xyz<0,0>");
  // A short gap of unchanged cells in the colour already set is written
  // again; a long one is skipped with a move.
  g.at(0, 0) = Cell{'a', 0x1E};
  g.at(0, 9) = Cell{'b', 0x1E};
  g.at(2, 0) = Cell{'X', 0x1E};
  g.at(2, 2) = Cell{'Z', 0x1E};
  EXPECT_EQ(frame(w, g), "a<0,9>b<2,0>XyZ<0,0>");
}

// Between attributes drawn with the same bold and reverse, the colours
// alone are set, which does not leave the line-drawing set; between
// others the whole setting, which does.
TEST(FrameWriter, SameVideoAttributesSetTheColoursAlone) {
  TerminalCodes t = codes();
  t.video.fill(0);
  t.video[0x70] = 1;
  FrameWriter w(t);
  frame(w, grid(1, 8));
  CellGrid g = grid(1, 8, {"ab"}, 0x1E);
  g.at(0, 2) = Cell{line, 0x4F};
  g.at(0, 3) = Cell{line, 0x70};
  g.at(0, 4) = Cell{'c', 0x07};
  EXPECT_EQ(frame(w, g), "<r1E>ab<r4F><ON>q<c70><ON>q<c07>c<0,0>");
}

TEST(FrameWriter, ARunThatReachesTheRightEdgeIsFollowedByAMove) {
  FrameWriter w(codes());
  frame(w, grid(2, 4));
  // (The two blanks before the run cost less written than skipped.)
  EXPECT_EQ(frame(w, grid(2, 4, {"  xy", "z"})), "  xy<1,0>z<0,0>");
}

TEST(FrameWriter, CursorMovesAndChangesShapeOnlyWhenAsked) {
  FrameWriter w(codes());
  frame(w, grid(2, 4));
  EXPECT_EQ(frame(w, grid(2, 4), CursorState{1, 2, CursorShape::normal}), "<1,2><S>");
  EXPECT_EQ(frame(w, grid(2, 4), CursorState{1, 2, CursorShape::normal}), "");
  // Out of the screen it stays on its edge.
  EXPECT_EQ(frame(w, grid(2, 4), CursorState{9, 9, CursorShape::hidden}), "<1,3><H>");
}

TEST(FrameWriter, LineDrawingIsSwitchedOnlyBetweenKindsOfCharacter) {
  FrameWriter w(codes());
  frame(w, grid(1, 8));
  CellGrid g = grid(1, 8, {"a"});
  g.at(0, 1) = Cell{line, 0x07};
  g.at(0, 2) = Cell{line, 0x07};
  g.at(0, 3) = Cell{'b', 0x07};
  EXPECT_EQ(frame(w, g), "a<ON>qq<OFF>b<0,0>");
  g.at(0, 3) = Cell{'B', 0x70};
  g.at(0, 2) = Cell{'c', 0x07};
  EXPECT_EQ(frame(w, g), "<0,2>c<c70>B<0,0>");  // the colour's reset left the set

  // Where a colour setting keeps the set, it is left as a change of kind.
  TerminalCodes t = codes();
  t.colour_ends_line_drawing = false;
  FrameWriter v(t);
  frame(v, grid(1, 8));
  g.at(0, 2) = Cell{line, 0x07};
  EXPECT_EQ(frame(v, g), "<OFF>a<ON>qq<c70><OFF>B<0,0>");
}

TEST(FrameWriter, AnotherSizeOrAForgottenScreenStartsOver) {
  FrameWriter w(codes());
  frame(w, grid(2, 4, {"ab"}));
  EXPECT_EQ(frame(w, grid(3, 4, {"ab"})), "<c07><E><0,0>ab<0,0><H>");
  w.forget();
  EXPECT_EQ(frame(w, grid(3, 4, {"ab"})), "<c07><E><0,0>ab<0,0><H>");
}

// Where writing the bottom-right cell would scroll, its character goes in
// the cell before and that cell's is inserted ahead of it; a terminal that
// cannot insert has the cell left alone.
TEST(FrameWriter, TheLastCellIsFilledByInsertingWhereWritingItWouldScroll) {
  struct Case {
    const char* name;
    const char* insert_one;
    const char* insert_on;
    const char* insert_off;
    const char* first;
    const char* changed;
  };
  const Case cases[] = {
      {"ich1", "<I>", "", "", "<c07><E><0,0>abc<1,0>de<1,1>f<1,1><I>e<0,0><H>",
       "<1,1>X<1,1><I>e<0,0>"},
      {"insert mode", "", "<IM>", "<EI>", "<c07><E><0,0>abc<1,0>de<1,1>f<1,1><IM>e<EI><0,0><H>",
       "<1,1>X<1,1><IM>e<EI><0,0>"},
      {"neither", "", "", "", "<c07><E><0,0>abc<1,0>de<0,0><H>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalCodes t = codes();
    t.last_cell_scrolls = true;
    t.insert_one = c.insert_one;
    t.insert_on = c.insert_on;
    t.insert_off = c.insert_off;
    FrameWriter w(t);
    EXPECT_EQ(frame(w, grid(2, 3, {"abc", "def"})), c.first);
    EXPECT_EQ(frame(w, grid(2, 3, {"abc", "deX"})), c.changed);
  }
}

// Where the terminal can erase cells in the colour set, a long run of
// changed blanks is erased, the cursor staying at its start; a short run,
// a run mostly shown already and blanks in a colour with a video attribute
// of its own (what an erase leaves does not show it) are written.
TEST(FrameWriter, LongRunsOfChangedBlanksAreErased) {
  TerminalCodes t = codes();
  t.erase_cells = [](std::string& out, int n) { out += "<X" + std::to_string(n) + ">"; };
  t.video.fill(0);
  t.video[0x70] = 2;  // reverse
  FrameWriter w(t);
  const auto blanks = [](CellGrid& g, int row, int from, int to, std::uint8_t attr) {
    for (int c = from; c < to; ++c) {
      g.at(row, c) = Cell{' ', attr};
    }
  };
  CellGrid g = grid(3, 20, {"", "abcdefghijklmnopqrst"});
  frame(w, g);
  g.at(0, 0) = Cell{'x', 0x1E};
  blanks(g, 0, 1, 20, 0x1E);
  blanks(g, 1, 0, 12, 0x07);  // twelve, before the letters shown already
  EXPECT_EQ(frame(w, g), "<r1E>x<X19><1,0><r07><X12><0,0>");
  EXPECT_EQ(w.shown().at(0, 19), (Cell{' ', 0x1E}));
  EXPECT_EQ(frame(w, g), "");

  blanks(g, 0, 1, 12, 0x07);
  EXPECT_EQ(frame(w, g), "<0,1>           <0,0>");
  blanks(g, 2, 0, 20, 0x70);
  EXPECT_EQ(frame(w, g), "<2,0><c70>                    <0,0>");
}

TEST(FrameWriter, TextStaysUntilTheScreenThereChanges) {
  FrameWriter w(codes());
  frame(w, grid(2, 6, {"abcdef"}));
  std::string out;
  const std::vector<Cell> said = {{'x', 0x07}, {'y', 0x07}, {'z', 0x07}};
  w.text(0, 4, said, out);
  EXPECT_EQ(out, "<0,4>xy<1,0>z<1,1>");  // wraps at the edge
  EXPECT_EQ(w.shown().at(0, 4).ch, 'e');
  EXPECT_EQ(frame(w, grid(2, 6, {"abcdef"})), "<0,0>");
  EXPECT_EQ(frame(w, grid(2, 6, {"abcdeF"})), "<0,5>F<0,0>");
}

}  // namespace
}  // namespace scr
