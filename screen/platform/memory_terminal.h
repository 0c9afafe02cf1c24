#pragma once
// The in-memory terminal for tests: cells, cursor, a script of keys, a
// record of tones, bells and console output, and a virtual clock that only
// moves when the program waits (or when the script says time passes).

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "screen/platform/terminal.h"

namespace scr {

// Thrown by read_key when the script has no key left, so that a scenario
// that forgot a key ends instead of hanging.
struct ScriptEnd : std::runtime_error {
  ScriptEnd() : std::runtime_error("key script exhausted") {}
};

struct ToneRecord {
  int hz;
  int ms;
  std::int64_t at_ms;  // virtual time when it started
};

class MemoryTerminal : public Terminal {
 public:
  explicit MemoryTerminal(int rows = 25, int cols = 80);

  // --- the script ---
  void push_key(KeyCode k);
  void push_keys(std::initializer_list<KeyCode> keys);
  void push_text(std::string_view text);  // one key per byte, typed one by one
  // One key per byte, all arriving at once: after the first, the rest is
  // input already waiting, which the error tone drops.
  void push_paste(std::string_view text);
  void push_pause(int ms);               // virtual time passes before the next key
  void push_resize(int rows, int cols);  // the terminal changes size
  void push_mouse(const MouseEvent& e);  // a mouse report
  std::size_t keys_left() const;

  // --- what the screen shows (the physical cells) ---
  const CellGrid& screen() const { return screen_; }
  std::string row_text(int row) const;     // the row's bytes, code page 437
  std::string to_string() const;           // all rows, each followed by '\n'
  std::string attr_string(int row) const;  // the row's attributes, two hex digits a cell
  std::uint8_t attr_at(int row, int col) const { return screen_.at(row, col).attr; }
  const CursorState& cursor() const { return cursor_; }

  // --- records ---
  const std::vector<ToneRecord>& tones() const { return tones_; }
  int bells() const { return bells_; }
  const std::string& console_output() const { return console_; }
  std::int64_t clock() const { return now_; }
  std::size_t bytes_presented() const { return presented_cells_; }  // cells sent so far

  // --- Terminal ---
  int rows() const override { return screen_.rows(); }
  int cols() const override { return screen_.cols(); }
  void present(const CellGrid& screen, const CursorState& cursor) override;
  KeyCode read_key(int timeout_ms) override;
  MouseEvent mouse_event() const override { return mouse_; }
  void console_write(std::string_view bytes) override;
  void bell() override;
  // Recorded, the input already waiting dropped, and the clock moves on
  // by ms.
  void tone(int hz, int ms) override;
  void sleep_ms(int ms) override { now_ += ms; }
  std::int64_t now_ms() override { return now_; }
  void restore() override {}

 private:
  struct Step {
    enum class Kind { key, pause, resize, mouse } kind;
    int a;
    int b;  // a key: 1 when it arrives with the key before it (a paste)
    MouseEvent mouse{};
  };
  CellGrid screen_;
  CellGrid last_;  // what was last presented (console text is not in it)
  CursorState cursor_;
  MouseEvent mouse_;
  std::deque<Step> script_;
  std::vector<ToneRecord> tones_;
  int bells_ = 0;
  std::string console_;
  std::int64_t now_ = 0;
  std::size_t presented_cells_ = 0;
  int idle_polls_ = 0;
};

}  // namespace scr
