#include "units/get_input.h"

#include <cstdint>

#include "units/base/console.h"
#include "units/base/conv_state.h"
#include "units/base/result_format.h"
#include "units/conversion.h"

namespace kvx {

namespace {

constexpr int enter_key = 13;
constexpr int invalid_pause_s = 2;

// Null until a seam is set: constant-initialised, so that it is valid before
// any start-up code runs.
constinit InputSeam* seam = nullptr;

[[gnu::cold]] int invalid_calculation_shown(InputSeam& screen, ConvState& s) {
  screen.error_tone();
  screen.put_msgbar(invalid_calculation);
  screen.clear_result_field();
  screen.wait_seconds(invalid_pause_s);
  screen.restore_key_bar();
  // A refused temperature reading must not lift the range test from the
  // next conversion.
  s.sign_ok = 0;
  return 1;
}

// The field's own check has already given its message and tone: one
// message is all the user gets, and the key bar comes back after the same
// pause as after an invalid calculation. The result shown belonged to the
// number before.
[[gnu::cold]] int badly_formed_number(InputSeam& screen, ConvState& s) {
  screen.clear_result_field();
  screen.wait_seconds(invalid_pause_s);
  screen.clear_field_message();
  screen.restore_key_bar();
  s.sign_ok = 0;
  return 1;
}

}  // namespace

void set_input_seam(InputSeam* new_seam) {
  seam = new_seam;
}

int get_input() {
  ConvState& s = *conv_state;
  InputSeam& screen = seam != nullptr ? *seam : idle_input_seam();

  s.result_digits = result_digits;
  s.input_value = 0.0;
  s.last_key = static_cast<std::uint8_t>(screen.last_key_code() & 0xFF);
  if (s.last_key != enter_key) {
    return 1;
  }

  result_value = 0.0;
  if (!screen.validate_value_form()) [[unlikely]] {
    return badly_formed_number(screen, s);
  }
  s.input_value = screen.read_value_field();
  s.value_ptr = &s.input_value;

  if (!convert_with_prefixes(s)) [[unlikely]] {
    console_write("function not found\a");
  }

  if (!showable(result_value, s.sign_ok)) {
    return invalid_calculation_shown(screen, s);
  }

  // The general format is already upper case ("1E+12").
  format_general_into(s.result_buf, result_value, s.result_digits);
  s.result_text = s.result_buf;
  screen.set_result_field(s.result_text);
  screen.append_history();
  s.sign_ok = 0;
  return 1;
}

}  // namespace kvx
