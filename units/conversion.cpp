/*
 * Holds the error messages, the two conversions that are not a plain factor, and the lookups that
 * turn unit names into sides. Names are resolved first, so the arithmetic sees only unit and
 * prefix positions. The inline convert checks that both units share a quantity before it calls
 * either detail function, and both rely on that.
 */
#include "units/conversion.h"

#include <array>

#include "units/base/number_text.h"
#include "units/unit_lookup.h"

namespace kvx {

namespace {

// The command line's text leaves out the blank that sets the screen's off
// on the message bar.
constexpr std::string_view invalid_text = invalid_calculation.substr(1);

// Rows must stay in ConvError's order, because error_text indexes by the enumerator's value. The
// size check notices a missing row but not two swapped ones.
constexpr std::array<ErrorText, 8> error_texts{{
    {"", not_a_number_text},
    {invalid_calculation, "unknown unit"},
    {invalid_calculation, invalid_text},
    {invalid_calculation, invalid_text},
    {incompatible_message, "Incompatible unit."},
    {invalid_calculation, invalid_text},
    {invalid_calculation, invalid_text},
    {below_absolute_zero_message, "below absolute zero"},
}};
static_assert(error_texts.size() == static_cast<std::size_t>(ConvError::below_absolute_zero) + 1,
              "one text pair for each error");

std::int8_t prefix_named(std::string_view text) {
  if (text.empty()) {
    return -1;
  }
  const std::optional<std::size_t> p = find_prefix(text);
  return p ? static_cast<std::int8_t>(*p) : std::int8_t{-1};
}

}  // namespace

const ErrorText& error_text(ConvError e) {
  return error_texts[static_cast<std::size_t>(e)];
}

Converted detail::convert_reading(double value, Side from, Side to) {
  if (from.prefix >= 0) {
    value = times_prefix(value, from);
  }
  // Tested after the prefix is applied: with a factor of 1000, a typed -1 is compared as -1000,
  // below a Celsius limit of -273.15.
  if (value < absolute_zero(from.unit)) {
    return ConvError::below_absolute_zero;
  }
  double v = temperature_reading(from.unit, to.unit, value);
  if (to.prefix >= 0) {
    v = over_prefix(v, to);
  }
  return shown_result(v);
}

Converted detail::convert_reciprocal(double value, Side from, Side to) {
  if (from.prefix >= 0 || to.prefix >= 0) {
    return ConvError::unknown_unit;
  }
  const UnitRecord& f = units[from.unit];
  const UnitRecord& t = units[to.unit];
  // An economy is positive: zero has no reciprocal, and a negative one
  // means nothing.
  if (!(value > 0)) {
    // The negated test also catches NaN, which `value <= 0` would let through.
    return ConvError::outside_domain;
  }
  const std::size_t q = quantity_of_unit(from.unit);
  // For two reciprocal units with factors 200 and 100, the swapped pair gives 100 / 200, so 8
  // becomes 4.
  double v = 0;
  if (f.reciprocal == t.reciprocal) {
    // Two reciprocal units scale inversely; a unit to itself is exact.
    v = f.reciprocal ? value * pair_factor(q, to.unit, from.unit)
                     : value * pair_factor(q, from.unit, to.unit);
  } else {
    // Exactly one side is reciprocal here. From a reciprocal unit of factor 200, 8 gives a
    // reference of 25, and a plain unit of factor 0.5 then shows 50.
    const double reference = f.reciprocal ? f.factor / value : value * f.factor;
    v = t.reciprocal ? t.factor / reference : reference / t.factor;
  }
  // A zero from a positive economy is an underflow.
  return v == 0 ? ConvError::out_of_range : shown_result(v);
}

namespace {
Side side_of(const NamedUnit& u) {
  return Side{static_cast<std::uint16_t>(u.unit),
              u.prefix ? static_cast<std::int8_t>(*u.prefix) : std::int8_t{-1}};
}
}  // namespace

std::optional<Side> side_named(std::string_view name) {
  const std::optional<NamedUnit> u = name.empty() ? std::nullopt : find_unit_meaning(name);
  if (!u) {
    return std::nullopt;
  }
  return side_of(*u);
}

std::vector<Side> sides_named(std::string_view name) {
  std::vector<Side> sides;
  for (const NamedUnit& u : find_named_units(name)) {
    sides.push_back(side_of(u));
  }
  return sides;
}

Outcome<Sides> sides_of_picks(std::string_view marker, std::string_view from_unit,
                              std::string_view from_prefix, std::string_view to_unit,
                              std::string_view to_prefix) {
  // Nearly always the marker is the FROM unit's own, and so a marker.
  const UnitPlace f = find_unit_place(from_unit);
  // The sign test comes first, so a failed lookup's marker is never used as an index.
  if (f.unit < 0 || !detail::same_text(markers[f.marker], marker)) [[unlikely]] {
    // The marker is looked up only after a mismatch, to choose between the two errors.
    return marker_index(marker) < 0 ? ConvError::no_converter : ConvError::unknown_unit;
  }
  const UnitPlace t = find_unit_place(to_unit);
  if (t.unit < 0 || t.quantity != f.quantity) {
    return ConvError::unknown_to_unit;
  }
  // Both unit positions are known to be non-negative here, which the unsigned casts need.
  return Sides{{static_cast<std::uint16_t>(f.unit), prefix_named(from_prefix)},
               {static_cast<std::uint16_t>(t.unit), prefix_named(to_prefix)}};
}

}  // namespace kvx
