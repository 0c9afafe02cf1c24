/*
 * Plays a terminal from a script held in memory: the push functions queue steps, read_key takes
 * them from the front, and the virtual clock moves as pauses, timeouts and tones use up time. Two
 * grids of equal size describe the display. One holds what is visible, the other what was last
 * presented; console output changes only the first, and present compares against the second.
 */
#include "screen/platform/memory_terminal.h"

#include <algorithm>

namespace scr {

namespace {

// A timed read on an empty script gives key::none; a program that polls
// for ever would then never end, so after this many in a row the script
// counts as exhausted.
constexpr int max_idle_polls = 10000;

// The overlapping part of `from`, the rest blank.
CellGrid resized(const CellGrid& from, int rows, int cols) {
  CellGrid to(rows, cols);
  for (int r = 0; r < std::min(rows, from.rows()); ++r) {
    for (int c = 0; c < std::min(cols, from.cols()); ++c) {
      to.at(r, c) = from.at(r, c);
    }
  }
  return to;
}

}  // namespace

// Both grids start out blank and equal, so presenting a blank screen first sends no cells.
MemoryTerminal::MemoryTerminal(int rows, int cols) : screen_(rows, cols), last_(rows, cols) {}

void MemoryTerminal::push_key(KeyCode k) {
  script_.push_back({Step::Kind::key, k, 0});
}

void MemoryTerminal::push_keys(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) {
    push_key(k);
  }
}

void MemoryTerminal::push_text(std::string_view text) {
  for (char ch : text) {
    // Without the cast a byte of 0x80 or more could turn negative where char is signed: 0xFF would
    // become -1, which is key::none.
    push_key(static_cast<unsigned char>(ch));
  }
}

void MemoryTerminal::push_paste(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The mark is 0 for the first byte and 1 for the rest: "abc" is queued with 0, 1, 1, so tone
    // can tell waiting input from typed keys.
    script_.push_back({Step::Kind::key, static_cast<unsigned char>(text[i]), i > 0 ? 1 : 0});
  }
}

void MemoryTerminal::push_pause(int ms) {
  script_.push_back({Step::Kind::pause, ms, 0});
}

void MemoryTerminal::push_resize(int rows, int cols) {
  script_.push_back({Step::Kind::resize, rows, cols});
}

void MemoryTerminal::push_mouse(const MouseEvent& e) {
  script_.push_back({Step::Kind::mouse, 0, 0, e});
}

// Resize and mouse steps count as well, since read_key returns a code for each of them.
std::size_t MemoryTerminal::keys_left() const {
  return static_cast<std::size_t>(std::count_if(
      script_.begin(), script_.end(), [](const Step& s) { return s.kind != Step::Kind::pause; }));
}

std::string MemoryTerminal::row_text(int row) const {
  std::string text;
  if (row < 0 || row >= screen_.rows()) {
    return text;
  }
  text.reserve(static_cast<std::size_t>(screen_.cols()));
  for (int c = 0; c < screen_.cols(); ++c) {
    text.push_back(static_cast<char>(screen_.at(row, c).ch));
  }
  return text;
}

std::string MemoryTerminal::to_string() const {
  std::string all;
  for (int r = 0; r < screen_.rows(); ++r) {
    all += row_text(r);
    all += '\n';
  }
  return all;
}

std::string MemoryTerminal::attr_string(int row) const {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text;
  for (int c = 0; c < screen_.cols(); ++c) {
    std::uint8_t a = screen_.at(row, c).attr;
    text.push_back(hex[a >> 4]);
    text.push_back(hex[a & 0xF]);
  }
  return text;
}

void MemoryTerminal::present(const CellGrid& screen, const CursorState& cursor) {
  // Only cells that differ from what was last presented are sent, so console
  // text over an unchanged area stays, as on a real terminal.
  for (int r = 0; r < std::min(screen.rows(), screen_.rows()); ++r) {
    for (int c = 0; c < std::min(screen.cols(), screen_.cols()); ++c) {
      if (screen.at(r, c) != last_.at(r, c)) {
        screen_.at(r, c) = screen.at(r, c);
        last_.at(r, c) = screen.at(r, c);
        ++presented_cells_;
      }
    }
  }
  cursor_ = cursor;
}

KeyCode MemoryTerminal::read_key(int timeout_ms) {
  std::int64_t budget = timeout_ms;
  while (!script_.empty()) {
    Step& step = script_.front();
    switch (step.kind) {
      case Step::Kind::pause:
        // A pause as long as the timeout still times out. With a pause of 250 and reads of 100,
        // two reads return key::none and leave 50; the third passes those 50 and goes on to the
        // next step.
        if (timeout_ms >= 0 && step.a >= budget) {
          step.a -= static_cast<int>(budget);
          now_ += budget;
          return key::none;
        }
        now_ += step.a;
        budget -= step.a;
        script_.pop_front();
        break;
      case Step::Kind::key: {
        // Copied first, because step refers to the front element, which pop_front destroys.
        KeyCode k = step.a;
        script_.pop_front();
        idle_polls_ = 0;
        return k;
      }
      case Step::Kind::mouse:
        mouse_ = step.mouse;
        script_.pop_front();
        idle_polls_ = 0;
        return key::mouse;
      case Step::Kind::resize:
        // Both grids must change size together: present takes its bounds from screen_ and uses
        // them to index last_ too.
        screen_ = resized(screen_, step.a, step.b);
        last_ = resized(last_, step.a, step.b);
        script_.pop_front();
        idle_polls_ = 0;
        return key::resize;
    }
  }
  // An endless wait on an empty script throws at once; timed reads throw on the 10001st in a row.
  if (timeout_ms < 0 || ++idle_polls_ > max_idle_polls) {
    throw ScriptEnd();
  }
  now_ += timeout_ms;
  return key::none;
}

void MemoryTerminal::console_write(std::string_view bytes) {
  console_ += bytes;
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b == 7) {
      bell();
    } else if (b == '\r') {
      cursor_.col = 0;
    } else if (b == '\n') {
      // Text-mode output: a line end goes to the start of the next row.
      cursor_.col = 0;
      cursor_.row = std::min(cursor_.row + 1, screen_.rows() - 1);
    } else {
      // The cursor can lie outside the grid after a shrink. The attribute of the cell is kept.
      if (screen_.contains(cursor_.row, cursor_.col)) {
        screen_.at(cursor_.row, cursor_.col).ch = b;
      }
      // Nothing scrolls: past the end of the last row, output starts over at its first column and
      // overwrites it.
      if (++cursor_.col >= screen_.cols()) {
        cursor_.col = 0;
        cursor_.row = std::min(cursor_.row + 1, screen_.rows() - 1);
      }
    }
  }
}

void MemoryTerminal::bell() {
  ++bells_;
}

void MemoryTerminal::tone(int hz, int ms) {
  // Stops at the first step that is not a pasted follow-up, so keys pushed singly survive the
  // tone.
  while (!script_.empty() && script_.front().kind == Step::Kind::key && script_.front().b == 1) {
    script_.pop_front();
  }
  tones_.push_back({hz, ms, now_});
  now_ += ms;
}

}  // namespace scr
