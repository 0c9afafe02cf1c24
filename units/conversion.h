#pragma once

// The arithmetic of one conversion, shared by the value form and the command
// line: the converter the FROM unit's marker names, the SI prefixes, and the
// range test a result must pass to be shown.

#include <cmath>
#include <optional>

#include "units/conv_state.h"
#include "units/converters/converters.h"
#include "units/name_index.h"

namespace kvx {

// Significant digits of a shown number.
inline constexpr int shown_digits = 12;
inline constexpr double largest_shown = 1e307;
inline constexpr double smallest_shown = 1e-307;

// A result is shown when it lies in the showable range; a temperature
// reading (sign_ok 1) may also be zero or negative. A value that is not a
// finite number is never shown.
inline bool showable(double v, int sign_ok) {
  if (sign_ok == 1) {
    return std::isfinite(v);
  }
  return v >= smallest_shown && v <= largest_shown;
}

namespace detail {
// A prefixed temperature: the FROM prefix scales the reading before the
// scale conversion, the TO prefix the converted reading after it (a
// kilodegree Celsius is 1000 degrees Celsius, so 1832 degrees Fahrenheit).
[[gnu::cold]] std::optional<double> convert_prefixed_temperature(const ConvState& s, double seed);
}  // namespace detail

// *s.value_ptr from s.from_unit into s.to_unit by the converter of
// s.from_quantity, rescaled by the prefixes when s.prefix_flag is "TRUE";
// nothing when no converter has that marker. A temperature converter sets
// s.sign_ok, as the converter contract says.
inline std::optional<double> convert_request(const ConvState& s, double seed) {
  const bool prefixed = detail::same_text(s.prefix_flag, "TRUE");
  if (prefixed && detail::same_text(s.from_quantity, "_temp")) [[unlikely]] {
    return detail::convert_prefixed_temperature(s, seed);
  }
  std::optional<double> v =
      convert_by_marker(s.from_quantity, s.value_ptr, seed, s.from_unit, s.to_unit);
  if (v && prefixed) {
    apply_prefixes(&*v, s.from_prefix, s.to_prefix);
  }
  return v;
}

}  // namespace kvx
