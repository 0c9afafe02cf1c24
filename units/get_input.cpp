#include "units/get_input.h"

#include <cstdint>

#include "units/console.h"
#include "units/conv_state.h"
#include "units/conversion.h"
#include "units/key_bars.h"
#include "units/result_format.h"

namespace kvx {

namespace {

constexpr int enter_key = 13;
constexpr int error_tone_hz = 125;
constexpr int error_tone_ms = 100;
constexpr int invalid_pause_s = 2;

// Null until a seam is set: constant-initialised, so that it is valid before
// any start-up code runs.
constinit InputSeam* seam = nullptr;

[[gnu::cold]] int invalid_calculation_shown(InputSeam& screen, ConvState& s) {
  screen.beep(error_tone_hz, error_tone_ms);
  screen.put_msgbar(invalid_calculation);
  screen.clear_result_field();
  screen.wait_seconds(invalid_pause_s);
  screen.put_msgbar(calc_bar);
  // A refused temperature reading must not lift the range test from the
  // next conversion.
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

  s.result_digits = shown_digits;
  s.input_value = 0.0;
  s.last_key = static_cast<std::uint8_t>(screen.last_key_code() & 0xFF);
  if (s.last_key != enter_key) {
    return 1;
  }

  result_value = 0.0;
  s.input_value = screen.read_value_field();
  screen.validate_value_form();
  s.value_ptr = &s.input_value;

  if (const auto converted = convert_request(s, result_value)) {
    result_value = *converted;
  } else [[unlikely]] {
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
