#pragma once

// The conversion request: Enter in the value form "calc1" reads the typed
// number, converts it by the FROM unit's marker, applies the prefixes, tests
// the range, and shows the result (or " Invalid calculation").

#include <string_view>

#include "units/conversion.h"

namespace kvx {

// The screen operations the request needs, so that the one get_input serves
// the program (screen library behind it) and tests (a fake behind it).
class InputSeam {
 public:
  virtual ~InputSeam() = default;

  // The last key code the screen library read (DOS code, 0x100 + scan code
  // for extended keys).
  virtual int last_key_code() = 0;
  // The number typed in field 0 of "calc1", as the numeric field reads it.
  virtual double read_value_field() = 0;
  // The library's check of the value form's current field: false when the
  // entry is no number, after the library has said so (its message and
  // tone), and true otherwise.
  virtual bool validate_value_form() = 0;
  // Takes the library's message of a failed check off the screen.
  virtual void clear_field_message() = 0;
  // Field 1 of "calc1": the shown result.
  virtual void set_result_field(std::string_view text) = 0;
  virtual void clear_result_field() = 0;
  virtual void put_msgbar(std::string_view text) = 0;
  // The value form's key bar on the message bar again.
  virtual void restore_key_bar() = 0;
  virtual void error_tone() = 0;
  virtual void wait_seconds(int seconds) = 0;
  // Appends the shown conversion to the history file.
  virtual void append_history() = 0;
};

// The seam in use until another is set: it reports no key, so get_input
// then does nothing but its resets. Defined in a file of its own, so that
// the compiler does not guess it as the target of every seam call in
// get_input.
InputSeam& idle_input_seam();

// The seam get_input uses from now on; null restores the idle seam.
void set_input_seam(InputSeam* seam);

// The key routine bound to Enter in "calc1". Always returns 1: the key is
// handled and the value form stays open.
int get_input();

}  // namespace kvx
