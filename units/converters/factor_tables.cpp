/*
 * Pairs each quantity converted by plain factors with its factor table, and stops the build when a
 * table and the catalogue disagree on the units or their order. The list is checked at compile
 * time, then copied into the array that other code sees.
 */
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
      // Tables of different lengths compare unequal too, so a missing or extra row fails just as
      // two swapped rows do.
      return std::ranges::equal(q.unit_records(), table, std::ranges::equal_to{}, &UnitRecord::name,
                                &UnitFactor::unit);
    }
  }
  // A name the catalogue lacks, such as a misspelt one, fails the check rather than being skipped.
  return false;
}

constexpr std::array<LinearQuantity, 21> linear_data{{
    {"Speed", factors::speed},
    {"Pressure", factors::pressure},
    {"Mass", factors::mass},
    {"Illuminance and luminance", factors::luminance},
    {"Force", factors::force},
    {"Magnetic flux", factors::flux},
    {"Electric current", factors::current},
    {"Electric conductance", factors::conductance},
    {"Plane angle", factors::angle},
    {"Radiation dose", factors::dose},
    {"Power", factors::power},
    {"Length", factors::length},
    {"Electric charge", factors::charge},
    {"Energy", factors::energy},
    {"Electric resistance", factors::resistance},
    {"Area", factors::area},
    {"Electric potential", factors::potential},
    {"Capacitance", factors::capacitance},
    {"Volume", factors::volume},
    {"Time", factors::time},
    {"Radioactivity", factors::radioactivity},
}};

constexpr bool all_match_catalogue() {
  return std::ranges::all_of(linear_data, [](const LinearQuantity& q) {
    return matches_catalogue(q.name, q.factor_table);
  });
}
// Covers the tables listed above; a catalogue quantity without an entry here does not trip it.
static_assert(all_match_catalogue());

}  // namespace

const std::array<LinearQuantity, 21> linear_quantities = linear_data;

}  // namespace kvx
