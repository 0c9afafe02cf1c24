#pragma once
// The bytes that bring a terminal from what it shows to a new frame: only
// the cells that differ, each run of them addressed once and its colour
// set once, and the terminal left in the last colour for the next frame.
// The terminal is known only by its control strings (TerminalCodes), so
// that the writer is tested without one.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "screen/platform/terminal.h"

namespace scr {

// How a code page 437 byte is sent: its bytes in the locale (UTF-8 takes
// at most three for any of them), or a character of the terminal's
// line-drawing set. Held in place, so that a table of 256 costs no
// allocation.
struct GlyphCode {
  GlyphCode() = default;
  explicit GlyphCode(std::string_view sent, bool drawn = false);
  std::string_view bytes() const { return {text.data(), size}; }

  std::array<char, 4> text{' '};
  std::uint8_t size = 1;
  bool line_drawing = false;
};

// A control string for each of the 256 attributes, all in one buffer: the
// table is made with a few allocations and copied as cheaply.
class CodeTable {
 public:
  std::string_view operator[](std::size_t i) const {
    return std::string_view(text_).substr(spans_[i].from, spans_[i].size);
  }
  void set(std::size_t i, std::string_view code);

 private:
  struct Span {
    std::uint32_t from = 0;
    std::uint32_t size = 0;
  };
  std::string text_;
  std::array<Span, 256> spans_{};
};

struct TerminalCodes {
  // Sets the look of each DOS attribute from whatever was set before.
  CodeTable colour;
  // The video attributes (bold, reverse) each attribute is drawn with, and
  // the setting of its colours alone, enough after an attribute drawn with
  // the same video attributes.
  std::array<std::uint8_t, 256> video{};
  CodeTable recolour;
  std::array<GlyphCode, 256> glyph;
  std::string line_drawing_on;
  std::string line_drawing_off;
  // Setting a colour also leaves the line-drawing set (the reset it
  // starts with does).
  bool colour_ends_line_drawing = false;
  // Erases the screen to blanks that look as light grey on black (0x07)
  // does.
  std::string erase;
  std::string cursor_hidden;
  std::string cursor_shown;
  // Writing the bottom-right cell would scroll the screen (automatic
  // margins without the delayed wrap): that cell is filled by inserting a
  // character before it, with insert_one (one blank inserted) or else
  // between insert_on and insert_off (insert mode), and left alone where
  // the terminal has neither.
  bool last_cell_scrolls = false;
  std::string insert_one;
  std::string insert_on;
  std::string insert_off;
  // Appends the move of the cursor to (row, col), counted from 0.
  std::function<void(std::string& out, int row, int col)> move;
  // Appends what blanks `count` cells from the cursor on, in the colour
  // set, leaving the cursor where it is; none where the entry cannot
  // (no ech, or erased cells do not take the colour set: no bce). A long
  // run of blanks then costs a few bytes instead of one a cell.
  std::function<void(std::string& out, int count)> erase_cells;
};

class FrameWriter {
 public:
  FrameWriter() = default;
  explicit FrameWriter(TerminalCodes codes) : codes_(std::move(codes)) {}

  // Appends to `out` what takes the terminal from the last frame to
  // `screen` with the cursor at `cursor`. The first frame, one of another
  // size, and the first after forget() erase the screen and draw every
  // cell that is not blank.
  void frame(const CellGrid& screen, const CursorState& cursor, std::string& out);

  // Cells written at (row, col) onwards, wrapping at the right edge, that
  // are not taken as shown: the next frame leaves them until the screen
  // there changes. Leaves the cursor after the last one.
  void text(int row, int col, std::span<const Cell> cells, std::string& out);

  // The terminal's screen and modes are unknown (it was resized, given
  // back and taken again).
  void forget() { known_ = false; }

  // What the terminal shows, as last framed (empty before the first).
  const CellGrid& shown() const { return shown_; }

 private:
  static constexpr int unknown = -1;

  void start_over(const CellGrid& screen, std::string& out);
  void go_to(int row, int col, std::string& out);
  bool cheaper_to_rewrite(const CellGrid& screen, int row, int col) const;
  int blank_run(const CellGrid& screen, int row, int col) const;
  bool can_fill_last_cell() const;
  void fill_last_cell(const CellGrid& screen, std::string& out);
  void set_colour(std::uint8_t attr, std::string& out);
  void put(const Cell& cell, std::string& out);
  void set_cursor_shape(CursorShape shape, std::string& out);

  TerminalCodes codes_;
  CellGrid shown_;
  bool known_ = false;
  int attr_ = unknown;  // the colour set, or unknown
  int line_drawing_ = unknown;
  int row_ = unknown;  // where the cursor is, or unknown
  int col_ = unknown;
  int shape_ = unknown;
};

}  // namespace scr
