#pragma once

// The conversion request: Enter in the value form "calc1" reads the typed
// number, converts it between the picked units, and shows the result (or
// " Invalid calculation") and records it in the history.

#include <optional>
#include <string>
#include <string_view>

#include "history/history.h"
#include "units/conversion.h"
#include "valueform/unit_bar_state.h"

namespace kvx {

// What Enter needs of the screen, so that the one request serves the
// program (the screen library behind it) and tests (a fake behind it).
class ValueFormScreen {
 public:
  virtual ~ValueFormScreen() = default;

  // The number typed in field 0; none when the field's own check refused
  // the entry, after it has given its message and tone.
  virtual std::optional<double> typed_number() = 0;
  // The text of field 0 as typed, whose decimal the result is rounded
  // from; empty: the shortest decimal of the number read.
  virtual std::string typed_text() { return {}; }
  // Field 1 shows the result, on the screen at once.
  virtual void show_result(std::string_view text) = 0;
  // A refused conversion: the tone, `message` on the message bar, the
  // result field cleared, a pause, and the key bar again.
  virtual void refuse(std::string_view message) = 0;
  // A refused entry, whose message the field's check gave: the result
  // field cleared, the same pause, the check's message off and the key bar
  // again.
  virtual void refuse_entry() = 0;
  // Appends the shown conversion to the history, with the unit bar's texts.
  virtual void record(double value, int digits, std::string_view result) = 0;
};

// Enter with this key code (DOS code, 0x100 + scan code for extended
// keys): any other key changes nothing but the state's resets. Returns 1.
int enter_value(int key, UnitBarState& s, ValueFormScreen& screen);

// The key routine bound to Enter in "calc1", on the real value form.
// Always returns 1: the key is handled and the value form stays open.
int get_input();

}  // namespace kvx
