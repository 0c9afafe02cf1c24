#pragma once

// The arithmetic of one conversion, shared by the value form and the command
// line: the converter the FROM unit's marker names, the SI prefixes, and the
// range test a result must pass to be shown.

#include <cmath>

#include "units/base/conv_state.h"
#include "units/base/name_index.h"
#include "units/converters/converters.h"

namespace kvx {

// Significant digits of a shown number.
inline constexpr int result_digits = 12;
inline constexpr double largest_shown = 1e307;
inline constexpr double smallest_shown = 1e-307;

// A result is shown when it lies in the showable range; a temperature
// reading may also be zero or negative. A value that is not a finite number
// is never shown.
inline bool showable(double v, int sign_ok) {
  if (sign_ok == 1) {
    return std::isfinite(v);
  }
  return v >= smallest_shown && v <= largest_shown;
}

// The converted number with its prefixes, left in result_value; false when
// no converter has the FROM unit's marker. A temperature's prefixes scale
// its readings, every other prefix the converted number. Inline: it is the
// whole of a request but its format.
inline bool convert_with_prefixes(ConvState& s) {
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

}  // namespace kvx
