#pragma once

// The arithmetic of the two kinds of quantity: a linear one multiplies by
// the pair's factor, precomputed for every ordered pair of its units;
// temperature converts readings by formulas with offsets. Units are
// positions in `units`; both of a pair belong to the same quantity.

#include <array>
#include <cstddef>

#include "units/base/catalogue.h"

namespace kvx {

namespace detail {
// By quantity position: the count x count factors of a quantity converted
// by factors, row FROM, column TO; null for temperature.
extern const std::array<const double*, quantity_count> pair_matrices;
}  // namespace detail

// FROM's factor / TO's factor, rounded to a double exactly as a division
// at run time would be; exactly 1 for a unit to itself and for two names
// of one unit.
inline double pair_factor(std::size_t quantity, std::size_t from_unit, std::size_t to_unit) {
  const Quantity& q = quantities[quantity];
  return detail::pair_matrices[quantity][(from_unit - q.first) * q.count + (to_unit - q.first)];
}

// The reading of absolute zero on a temperature unit's scale.
double absolute_zero(std::size_t unit);

// A reading in one temperature unit as a reading in another.
double temperature_reading(std::size_t from_unit, std::size_t to_unit, double x);

}  // namespace kvx
