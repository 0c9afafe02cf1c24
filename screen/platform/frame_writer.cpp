#include "screen/platform/frame_writer.h"

#include <algorithm>

namespace scr {

namespace {

// A gap of unchanged cells this short is written again rather than
// skipped with a cursor address, which takes at least six bytes.
constexpr int longest_rewritten_gap = 4;

// Blank in the attribute an erased screen is taken to hold.
constexpr Cell erased{' ', 0x07};

// A run of changed blanks this long is erased rather than written: the
// erase and the move after it take about a dozen bytes.
constexpr int shortest_erased_run = 12;

}  // namespace

GlyphCode::GlyphCode(std::string_view sent, bool drawn) : line_drawing(drawn) {
  size = static_cast<std::uint8_t>(std::min(sent.size(), text.size()));
  std::copy_n(sent.begin(), size, text.begin());
}

void CodeTable::set(std::size_t i, std::string_view code) {
  spans_.at(i) = {static_cast<std::uint32_t>(text_.size()),
                  static_cast<std::uint32_t>(code.size())};
  text_ += code;
}

void FrameWriter::frame(const CellGrid& screen, const CursorState& cursor, std::string& out) {
  if (!known_ || shown_.rows() != screen.rows() || shown_.cols() != screen.cols()) {
    start_over(screen, out);
    // A whole screen is a byte or two a cell: grown once, not a dozen times.
    out.reserve(out.size() + 2 * static_cast<std::size_t>(screen.rows() * screen.cols()));
  }
  const int rows = screen.rows();
  const int cols = screen.cols();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const Cell& want = screen.at(r, c);
      Cell& has = shown_.at(r, c);
      if (want == has) {
        continue;
      }
      if (codes_.last_cell_scrolls && r == rows - 1 && c == cols - 1) {
        continue;
      }
      if (row_ != r || col_ != c) {
        if (cheaper_to_rewrite(screen, r, c)) {
          for (int g = col_; g < c; ++g) {
            put(screen.at(r, g), out);
          }
        } else {
          go_to(r, c, out);
        }
      }
      if (const int run = blank_run(screen, r, c); run > 0) {
        set_colour(want.attr, out);
        codes_.erase_cells(out, run);
        for (int i = 0; i < run; ++i) {
          shown_.at(r, c + i) = want;
        }
        c += run - 1;  // the cursor stays at the run's start
        continue;
      }
      put(want, out);
      has = want;
    }
  }
  if (codes_.last_cell_scrolls && rows > 0 && cols > 1 &&
      screen.at(rows - 1, cols - 1) != shown_.at(rows - 1, cols - 1) && can_fill_last_cell()) {
    fill_last_cell(screen, out);
  }
  if (rows > 0 && cols > 0) {
    const int r = std::clamp(cursor.row, 0, rows - 1);
    const int c = std::clamp(cursor.col, 0, cols - 1);
    if (row_ != r || col_ != c) {
      go_to(r, c, out);
    }
  }
  set_cursor_shape(cursor.shape, out);
}

void FrameWriter::text(int row, int col, std::span<const Cell> cells, std::string& out) {
  const int rows = shown_.rows();
  const int cols = shown_.cols();
  if (!known_ || rows == 0 || cols == 0) {
    return;
  }
  int r = std::clamp(row, 0, rows - 1);
  int c = std::clamp(col, 0, cols - 1);
  for (const Cell& cell : cells) {
    if (!(codes_.last_cell_scrolls && r == rows - 1 && c == cols - 1)) {
      if (row_ != r || col_ != c) {
        go_to(r, c, out);
      }
      put(cell, out);
    }
    if (++c >= cols) {
      c = 0;
      r = std::min(r + 1, rows - 1);
    }
  }
  go_to(r, c, out);
}

void FrameWriter::start_over(const CellGrid& screen, std::string& out) {
  attr_ = unknown;
  line_drawing_ = unknown;
  shape_ = unknown;
  set_colour(erased.attr, out);  // the erased screen's
  out += codes_.erase;
  shown_ = CellGrid(screen.rows(), screen.cols(), erased);
  row_ = unknown;  // the erase may or may not take the cursor home
  col_ = unknown;
  known_ = true;
}

void FrameWriter::go_to(int row, int col, std::string& out) {
  codes_.move(out, row, col);
  row_ = row;
  col_ = col;
}

// The cursor is on this row a few cells short of `col`, and the cells
// between can be written as they are shown, in the colour and character
// set already in effect.
bool FrameWriter::cheaper_to_rewrite(const CellGrid& screen, int row, int col) const {
  if (row_ != row || col_ == unknown || col_ > col || col - col_ > longest_rewritten_gap) {
    return false;
  }
  for (int g = col_; g < col; ++g) {
    const Cell& cell = screen.at(row, g);
    if (cell != shown_.at(row, g) || cell.attr != attr_ ||
        static_cast<int>(codes_.glyph[cell.ch].line_drawing) != line_drawing_) {
      return false;
    }
  }
  return true;
}

// The length of the run of blanks in one attribute from (row, col) on, when
// it holds enough changed cells to be erased; 0 otherwise. Only a colour
// with no video attribute of its own is erased: what an erase leaves
// shows no bold, reverse or underline.
int FrameWriter::blank_run(const CellGrid& screen, int row, int col) const {
  const Cell& first = screen.at(row, col);
  if (!codes_.erase_cells || first.ch != ' ' || codes_.video[first.attr] != 0) {
    return 0;
  }
  int end = col;
  int changed = 0;
  while (end < screen.cols() && screen.at(row, end) == first) {
    changed += shown_.at(row, end) != first ? 1 : 0;
    ++end;
  }
  return changed >= shortest_erased_run ? end - col : 0;
}

bool FrameWriter::can_fill_last_cell() const {
  return !codes_.insert_one.empty() || (!codes_.insert_on.empty() && !codes_.insert_off.empty());
}

// The corner's character is written in the cell before it, where the
// cursor does not reach the edge, and that cell's own character is then
// inserted ahead of it, pushing it into the corner.
void FrameWriter::fill_last_cell(const CellGrid& screen, std::string& out) {
  const int r = screen.rows() - 1;
  const int c = screen.cols() - 1;
  go_to(r, c - 1, out);
  put(screen.at(r, c), out);
  go_to(r, c - 1, out);
  if (!codes_.insert_one.empty()) {
    out += codes_.insert_one;
    put(screen.at(r, c - 1), out);
  } else {
    out += codes_.insert_on;
    put(screen.at(r, c - 1), out);
    out += codes_.insert_off;
  }
  shown_.at(r, c - 1) = screen.at(r, c - 1);
  shown_.at(r, c) = screen.at(r, c);
}

void FrameWriter::set_colour(std::uint8_t attr, std::string& out) {
  if (attr == attr_) {
    return;
  }
  if (attr_ != unknown && codes_.video[static_cast<std::size_t>(attr_)] == codes_.video[attr]) {
    out += codes_.recolour[attr];
  } else {
    out += codes_.colour[attr];
    if (codes_.colour_ends_line_drawing) {
      line_drawing_ = 0;
    }
  }
  attr_ = attr;
}

void FrameWriter::put(const Cell& cell, std::string& out) {
  if (cell.attr != attr_) {
    set_colour(cell.attr, out);
  }
  const GlyphCode& g = codes_.glyph[cell.ch];
  if (static_cast<int>(g.line_drawing) != line_drawing_) {
    out += g.line_drawing ? codes_.line_drawing_on : codes_.line_drawing_off;
    line_drawing_ = g.line_drawing ? 1 : 0;
  }
  // Most cells are one byte: no copy routine for them.
  if (g.size == 1) {
    out.push_back(g.text[0]);
  } else {
    out.append(g.text.data(), g.size);
  }
  if (col_ != unknown) {
    ++col_;
    if (col_ >= shown_.cols()) {
      // At the right edge the terminal may or may not have wrapped.
      row_ = unknown;
      col_ = unknown;
    }
  }
}

void FrameWriter::set_cursor_shape(CursorShape shape, std::string& out) {
  const int want = static_cast<int>(shape);
  if (shape_ != want) {
    out += shape == CursorShape::hidden ? codes_.cursor_hidden : codes_.cursor_shown;
    shape_ = want;
  }
}

}  // namespace scr
