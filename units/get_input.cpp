#include "units/get_input.h"

#include <cmath>
#include <cstdint>

#include "units/console.h"
#include "units/conv_state.h"
#include "units/converters/converters.h"
#include "units/key_bars.h"
#include "units/name_index.h"
#include "units/result_format.h"

namespace kvx {

namespace {

constexpr int enter_key = 13;
constexpr int result_digits = 12;
constexpr double largest_shown = 1e307;
constexpr double smallest_shown = 1e-307;
constexpr int error_tone_hz = 125;
constexpr int error_tone_ms = 100;
constexpr int invalid_pause_s = 2;

// Null until a seam is set: constant-initialised, so that it is valid before
// any start-up code runs.
constinit InputSeam* seam = nullptr;

// A result is shown when it lies in the showable range; a temperature
// reading may also be zero or negative. A value that is not a finite number
// is never shown.
bool showable(double v, int sign_ok) {
  if (sign_ok == 1) {
    return std::isfinite(v);
  }
  return v >= smallest_shown && v <= largest_shown;
}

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

// The field's own check has already given its message and tone: one
// message is all the user gets, and the key bar comes back after the same
// pause as after an invalid calculation. The result shown belonged to the
// number before.
[[gnu::cold]] int badly_formed_number(InputSeam& screen, ConvState& s) {
  screen.clear_result_field();
  screen.wait_seconds(invalid_pause_s);
  screen.clear_field_message();
  screen.put_msgbar(calc_bar);
  s.sign_ok = 0;
  return 1;
}

// The converted number with its prefixes, left in result_value; false when
// no converter has the FROM unit's marker. A temperature's prefixes scale
// its readings, every other prefix the converted number.
bool convert_with_prefixes(ConvState& s) {
  const bool prefixed = detail::same_text(s.prefix_flag, "TRUE");
  const bool on_readings = prefixed && detail::same_text(s.from_quantity, temperature_marker);
  double from_reading = s.input_value;
  if (on_readings) [[unlikely]] {
    apply_from_prefix(&from_reading, s.from_prefix);
  }
  const auto converted =
      convert_by_marker(s.from_quantity, on_readings ? &from_reading : s.value_ptr, result_value,
                        s.from_unit, s.to_unit);
  if (converted) [[likely]] {
    result_value = *converted;
  }
  if (on_readings) [[unlikely]] {
    apply_to_prefix(&result_value, s.to_prefix);
  } else if (prefixed) {
    apply_prefixes(&result_value, s.from_prefix, s.to_prefix);
  }
  return converted.has_value();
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
