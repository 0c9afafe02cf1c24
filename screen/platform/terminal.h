#pragma once
// The terminal under the screen library: a grid of code page 437 cells with
// DOS attributes, a cursor, a keyboard, a clock, a bell and a console.
// Two implementations: terminfo for real terminals (terminfo_terminal.h) and an
// in-memory one for tests (memory_terminal.h). Nothing above this layer
// knows which one runs.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "screen/platform/keys.h"
#include "screen/platform/mouse.h"

namespace scr {

// One character cell: a code page 437 byte and a DOS attribute byte
// (background in the high nibble, foreground in the low nibble).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangular grid of cells, row-major.
class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(int rows, int cols, Cell fill = {})
      : rows_(rows), cols_(cols), cells_(rows * cols, fill) {}
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }
  Cell& at(int r, int c) { return cells_[r * cols_ + c]; }
  const Cell& at(int r, int c) const { return cells_[r * cols_ + c]; }
  void fill(Cell c) { cells_.assign(cells_.size(), c); }

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<Cell> cells_;
};

enum class CursorShape { hidden, normal };

struct CursorState {
  int row = 0;
  int col = 0;
  CursorShape shape = CursorShape::normal;
};

class Terminal {
 public:
  virtual ~Terminal() = default;

  virtual int rows() const = 0;
  virtual int cols() const = 0;

  // Bring the physical screen to `screen`, sending only the cells that
  // differ from what it last showed, and place the cursor.
  virtual void present(const CellGrid& screen, const CursorState& cursor) = 0;

  // The next key as a DOS key code. timeout_ms < 0 waits for ever;
  // otherwise key::none when no key came in time. key::resize when the
  // terminal changed size (rows() and cols() then give the new size).
  // key::mouse for a mouse report, which mouse_event() then gives; only a
  // terminal that reports the mouse sends them.
  virtual KeyCode read_key(int timeout_ms) = 0;
  // The report of the last key::mouse read_key gave.
  virtual MouseEvent mouse_event() const { return {}; }

  // Console sink: code page 437 bytes written at the cursor over whatever
  // the screen shows; BEL (7) rings the bell. The text stays until that
  // area is presented anew with different cells.
  virtual void console_write(std::string_view bytes) = 0;

  virtual void bell() = 0;

  // The error tone: the bell, then the wait. A backend that can play the
  // real frequency may do so. Both backends also drop the input already
  // waiting, so that a refused paste sounds once.
  virtual void tone(int hz, int ms) {
    (void)hz;
    bell();
    sleep_ms(ms);
  }

  // The one clock: every pause of the program goes through it.
  virtual void sleep_ms(int ms) = 0;
  virtual std::int64_t now_ms() = 0;

  // Give the terminal back: its modes, screen and cursor as they were
  // before. Safe to call more than once.
  virtual void restore() = 0;
};

}  // namespace scr
