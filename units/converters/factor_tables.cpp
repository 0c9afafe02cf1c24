#include <algorithm>

#include "units/catalogue.h"
#include "units/converters/converters.h"
#include "units/converters/factor_data.h"

namespace kvx {

namespace {

// Each factor table lists exactly its quantity's units, in catalogue order, so
// a unit's position in the quantity is its row in the table.
constexpr bool matches_catalogue(std::string_view quantity, std::span<const UnitFactor> table) {
  for (const Quantity& q : quantities) {
    if (q.name == quantity) {
      return std::ranges::equal(q.unit_records(), table, std::ranges::equal_to{}, &UnitRecord::name,
                                &UnitFactor::unit);
    }
  }
  return false;
}

constexpr std::array<LinearQuantity, 21> linear_data{{
    {"Speed", factors::speed, factors::no_pairs},
    {"Pressure", factors::pressure, factors::pressure_pairs},
    {"Mass", factors::mass, factors::no_pairs},
    {"Illuminance and luminance", factors::luminance, factors::luminance_pairs},
    {"Force", factors::force, factors::no_pairs},
    {"Magnetic flux", factors::flux, factors::no_pairs},
    {"Electric current", factors::current, factors::current_pairs},
    {"Electric conductance", factors::conductance, factors::conductance_pairs},
    {"Plane angle", factors::angle, factors::no_pairs},
    {"Radiation dose", factors::dose, factors::no_pairs},
    {"Power", factors::power, factors::power_pairs},
    {"Length", factors::length, factors::length_pairs},
    {"Electric charge", factors::charge, factors::charge_pairs},
    {"Energy", factors::energy, factors::energy_pairs},
    {"Electric resistance", factors::resistance, factors::no_pairs},
    {"Area", factors::area, factors::area_pairs},
    {"Electric potential", factors::potential, factors::potential_pairs},
    {"Capacitance", factors::capacitance, factors::capacitance_pairs},
    {"Volume", factors::volume, factors::no_pairs},
    {"Time", factors::time, factors::time_pairs},
    {"Radioactivity", factors::radioactivity, factors::no_pairs},
}};

constexpr bool all_match_catalogue() {
  return std::ranges::all_of(linear_data, [](const LinearQuantity& q) {
    return matches_catalogue(q.name, q.factor_table);
  });
}
static_assert(all_match_catalogue());

}  // namespace

const std::array<LinearQuantity, 21> linear_quantities = linear_data;

}  // namespace kvx
