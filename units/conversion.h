#pragma once

// One conversion as plain values: a number from one side to another, where
// a side is a catalogue unit with an optional SI prefix, resolved once when
// the unit is picked or named. The answer is the converted number, or why
// there is none; one table gives each reason's text, for the screen and for
// the command line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "units/base/catalogue.h"
#include "units/converters/converters.h"

namespace kvx {

// Significant digits of a shown number.
inline constexpr int result_digits = 12;
inline constexpr double largest_shown = 1e307;
inline constexpr double smallest_shown = 1e-307;

struct Side {
  std::uint16_t unit = 0;   // position in `units`
  std::int8_t prefix = -1;  // position in `prefix_names`; -1: none

  friend bool operator==(const Side&, const Side&) = default;
};

enum class ConvError : std::uint8_t {
  not_a_number,         // the typed value is no number
  unknown_unit,         // a name that is no catalogue unit (of the picked item's marker)
  no_converter,         // a marker no quantity has
  unknown_to_unit,      // TO is no unit of FROM's quantity, on an unchecked pick
  incompatible_units,   // units of two quantities
  out_of_range,         // too large or too small to show, or not finite
  outside_domain,       // a value the quantity has no amount for
  below_absolute_zero,  // a temperature reading colder than absolute zero
};

// Either a value or the reason there is none. Made implicitly from
// either, so that a function returns its value or its error plainly.
template <class T>
class Outcome {
 public:
  constexpr Outcome(T value) : value_(value), ok_(true) {}
  constexpr Outcome(ConvError error) : value_(), error_(error), ok_(false) {}

  constexpr explicit operator bool() const { return ok_; }
  constexpr bool has_value() const { return ok_; }
  constexpr const T& value() const { return value_; }
  constexpr const T& operator*() const { return value_; }
  constexpr const T* operator->() const { return &value_; }
  constexpr ConvError error() const { return error_; }

 private:
  T value_;
  ConvError error_{};
  bool ok_;
};

using Converted = Outcome<double>;

// What each reason says: on the screen's message bar (empty where the
// screen says nothing of its own: the field's check speaks for a badly
// formed number), and on the command line, where a caller may add what it
// knows of the case.
struct ErrorText {
  std::string_view screen;
  std::string_view command_line;
};

inline constexpr std::string_view invalid_calculation = " Invalid calculation";
inline constexpr std::string_view incompatible_message =
    "Incompatible unit.  Press <F2> for list of compatible units.";
inline constexpr std::string_view below_absolute_zero_message = " Below absolute zero";

const ErrorText& error_text(ConvError e);

// A result is shown when it is zero or its magnitude lies in the showable
// range, whatever its sign. A value that is not a finite number is never
// shown.
inline Converted shown_result(double v) {
  const double m = std::fabs(v);
  if ((m >= smallest_shown && m <= largest_shown) || v == 0) [[likely]] {
    return v;
  }
  return ConvError::out_of_range;
}

namespace detail {

// A square or cubic unit's prefix scales the length before squaring or
// cubing, so it applies twice or three times. Every step is one
// multiplication or division.
// Only a unit that takes a prefix has one.
inline double times_prefix(double v, Side s) {
  const double p = prefix_factors[static_cast<std::size_t>(s.prefix)];
  const int times = prefix_exponent(s.unit);
  v = p * v;
  if (times >= 2) [[unlikely]] {
    v = p * v;
    v = times == 3 ? p * v : v;
  }
  return v;
}
inline double over_prefix(double v, Side s) {
  const double p = prefix_factors[static_cast<std::size_t>(s.prefix)];
  const int times = prefix_exponent(s.unit);
  v = v / p;
  if (times >= 2) [[unlikely]] {
    v = v / p;
    v = times == 3 ? v / p : v;
  }
  return v;
}

// A temperature is no multiple of its unit: its FROM prefix scales the
// reading before the scale conversion and its TO prefix the converted
// reading after it. A reading below absolute zero on FROM's scale, after
// its prefix, is refused.
[[gnu::cold]] Converted convert_reading(double value, Side from, Side to);

// A quantity with reciprocal units (fuel economy): through the reference
// unit wherever a side is a reciprocal one. No prefix applies.
[[gnu::cold]] Converted convert_reciprocal(double value, Side from, Side to);

}  // namespace detail

// `value` in FROM as a number in TO, with the range test of a shown
// result. On a linear quantity both prefixes apply to the converted
// number, FROM's times its factor and TO's divided by it: a prefix is a
// factor, and factors commute. Inline: it is the whole of a request but
// its format.
inline Converted convert(double value, Side from, Side to) {
  const std::size_t q = quantity_of_unit(from.unit);
  if (quantity_of_unit(to.unit) != q) [[unlikely]] {
    return ConvError::incompatible_units;
  }
  if (!quantities[q].linear) [[unlikely]] {
    return quantities[q].arithmetic == Arithmetic::temperature
               ? detail::convert_reading(value, from, to)
               : detail::convert_reciprocal(value, from, to);
  }
  double v = value * pair_factor(q, from.unit, to.unit);
  if (from.prefix >= 0) {
    v = detail::times_prefix(v, from);
  }
  if (to.prefix >= 0) {
    v = detail::over_prefix(v, to);
  }
  // A zero from a number that was not is an underflow.
  return v == 0 && value != 0 ? ConvError::out_of_range : shown_result(v);
}

// The side a typed name gives: the unit spelt exactly so, else the one
// spelling that matches ignoring case, a prefix written together with it
// (none on a unit no prefix applies to), or a former name of a unit;
// nothing when none does (code page 437, like the catalogue).
std::optional<Side> side_named(std::string_view name);
// Every side a name means (several for a name of several meanings).
std::vector<Side> sides_named(std::string_view name);

// The sides of the unit bar's picks: the FROM unit's name, which must be a
// unit of `marker` (the picked item's), the TO unit's name, a unit of the
// same quantity, and each side's prefix text (no prefix name: none). The
// picks come from the screen definitions, which a hand edit may have
// broken: a marker no quantity has is no_converter, a FROM unit that is not
// the marker's unknown_unit, a TO unit its quantity lacks unknown_to_unit.
struct Sides {
  Side from;
  Side to;
};
Outcome<Sides> sides_of_picks(std::string_view marker, std::string_view from_unit,
                              std::string_view from_prefix, std::string_view to_unit,
                              std::string_view to_prefix);

}  // namespace kvx
