#pragma once

// The 24 converters, their dispatch by quantity marker, and the SI prefix
// scaling applied to every converted number.
//
// Converter contract: (pointer to the input number, seed, FROM unit name, TO
// unit name) -> the input in the TO unit. A converter that does not know its
// FROM unit returns the seed silently; one that knows FROM but not TO writes
// its not-found text (BEL) to the console and returns the seed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "units/catalogue.h"
#include "units/name_index.h"

namespace kvx {

using Converter = double (*)(const double* value, double seed, std::string_view from_unit,
                             std::string_view to_unit);

double conv_speed(const double* value, double seed, std::string_view from, std::string_view to);
double conv_pre(const double* value, double seed, std::string_view from, std::string_view to);
double conv_mass(const double* value, double seed, std::string_view from, std::string_view to);
double conv_lu(const double* value, double seed, std::string_view from, std::string_view to);
double conv_for(const double* value, double seed, std::string_view from, std::string_view to);
double conv_flux(const double* value, double seed, std::string_view from, std::string_view to);
double conv_ec(const double* value, double seed, std::string_view from, std::string_view to);
double conv_elco(const double* value, double seed, std::string_view from, std::string_view to);
double conv_pa(const double* value, double seed, std::string_view from, std::string_view to);
double conv_dose(const double* value, double seed, std::string_view from, std::string_view to);
double conv_pow(const double* value, double seed, std::string_view from, std::string_view to);
double conv_lena(const double* value, double seed, std::string_view from, std::string_view to);
double conv_lenb(const double* value, double seed, std::string_view from, std::string_view to);
double conv_eh(const double* value, double seed, std::string_view from, std::string_view to);
double conv_engy(const double* value, double seed, std::string_view from, std::string_view to);
double conv_elre(const double* value, double seed, std::string_view from, std::string_view to);
double conv_area(const double* value, double seed, std::string_view from, std::string_view to);
double conv_elpo(const double* value, double seed, std::string_view from, std::string_view to);
double conv_cap(const double* value, double seed, std::string_view from, std::string_view to);
double conv_vola(const double* value, double seed, std::string_view from, std::string_view to);
double conv_volb(const double* value, double seed, std::string_view from, std::string_view to);
double conv_time(const double* value, double seed, std::string_view from, std::string_view to);
double conv_act(const double* value, double seed, std::string_view from, std::string_view to);

// Temperature: formulas with offsets. Sets sign_ok of *conv_state when it has
// converted a known pair, so that a zero or negative reading is shown.
double conv_temp(const double* value, double seed, std::string_view from, std::string_view to);

// --- Dispatch ----------------------------------------------------------------

struct DispatchEntry {
  std::string_view marker;
  Converter convert;
};

// Tried in this order; the first marker equal to the FROM unit's wins.
inline constexpr std::array<DispatchEntry, 24> dispatch_table{{
    {"_lena", conv_lena}, {"_lenb", conv_lenb},   {"_vola", conv_vola}, {"_volb", conv_volb},
    {"_mass", conv_mass}, {"_pre", conv_pre},     {"_engy", conv_engy}, {"_for", conv_for},
    {"_lu", conv_lu},     {"_time", conv_time},   {"_pa", conv_pa},     {"_temp", conv_temp},
    {"_area", conv_area}, {"_speed", conv_speed}, {"_dose", conv_dose}, {"_ec", conv_ec},
    {"_eh", conv_eh},     {"_cap", conv_cap},     {"_elco", conv_elco}, {"_elre", conv_elre},
    {"_elpo", conv_elpo}, {"_flux", conv_flux},   {"_act", conv_act},   {"_pow", conv_pow},
}};

namespace detail {
inline constexpr auto dispatch_marker_of = [](const DispatchEntry& e) { return e.marker; };
// The markers are distinct, so an index finds the same entry as trying them
// in table order, without up to 24 comparisons.
inline constexpr NameIndex<dispatch_table.size(), 64> dispatch_index(dispatch_table,
                                                                     dispatch_marker_of);
}  // namespace detail

// The converter of the dispatch entry whose marker equals `marker`, or null.
inline Converter find_converter(std::string_view marker) {
  const int i = detail::dispatch_index.find(marker);
  return i < 0 ? nullptr : dispatch_table[static_cast<std::size_t>(i)].convert;
}

namespace detail {

// What a request needs of the FROM unit's marker, read right after the FROM
// lookup: the marker's key, to check that it is the requested marker, and
// the pair matrix of its linear converter (none for temperature).
struct MarkerRoute {
  NameKey marker_key;
  const double* matrix = nullptr;
  std::uint32_t first = 0;     // the quantity's first unit in the catalogue
  std::uint32_t count = 0;     // and its number of units: the matrix is count x count
  std::uint32_t quantity = 0;  // catalogue position of the quantity
};

// By marker position.
extern const std::array<MarkerRoute, marker_count> marker_routes;

// Every conversion the inline path below does not finish: another marker
// than the FROM unit's, temperature, an unknown unit, a pair across
// quantities.
[[gnu::cold]] std::optional<double> convert_by_marker_dispatched(std::string_view marker,
                                                                 const double* value, double seed,
                                                                 std::string_view from,
                                                                 std::string_view to);

}  // namespace detail

// The conversion a request makes: the converter whose marker equals `marker`
// applied to (value, seed, from, to), exactly as find_converter(marker)
// would; nothing when no converter has that marker.
//
// Nearly always the marker is the FROM unit's own and the pair is linear;
// then the FROM lookup names the converter and the TO lookup the matrix
// entry, and the multiplication is all that is left. That path is inline,
// so that a request runs as one piece of code.
inline std::optional<double> convert_by_marker(std::string_view marker, const double* value,
                                               double seed, std::string_view from,
                                               std::string_view to) {
  const UnitPlace f = find_unit_place(from);
  const UnitPlace t = find_unit_place(to);
  if (f.unit >= 0) {
    const detail::MarkerRoute& r = detail::marker_routes[f.marker];
    if (r.matrix != nullptr && t.unit >= 0 && t.quantity == r.quantity &&
        detail::make_key(marker) == r.marker_key) {
      const std::size_t row = static_cast<std::size_t>(f.unit) - r.first;
      const std::size_t col = static_cast<std::size_t>(t.unit) - r.first;
      return *value * r.matrix[row * r.count + col];
    }
  }
  return detail::convert_by_marker_dispatched(marker, value, seed, from, to);
}

// --- Factor tables of the linear quantities ------------------------------------

// One unit's value in its quantity's reference unit.
struct UnitFactor {
  std::string_view unit;
  double factor;
};

struct LinearQuantity {
  std::string_view name;                     // as in the catalogue's quantities
  std::span<const UnitFactor> factor_table;  // catalogue order
};

// The 21 linear quantities, in catalogue order (temperature is not one). A
// pair converts with factor 1 when FROM is TO, else with FROM's factor / TO's
// factor; the input is multiplied once.
extern const std::array<LinearQuantity, 21> linear_quantities;

// --- SI prefixes ---------------------------------------------------------------

// Rescales *v by the FROM prefix (times its factor) and the TO prefix (divided
// by its factor), each twice on a square unit; a side whose prefix slot in
// *conv_state is "FALSE", or whose prefix is no prefix name, is left alone.
// Returns the rescaled number, which is also left in *v.
double apply_prefixes(double* v, std::string_view from_prefix, std::string_view to_prefix);

// The two sides on their own. A temperature is no multiple of its unit, so
// its FROM prefix scales the reading before the scale conversion and its TO
// prefix the converted reading after it.
double apply_from_prefix(double* v, std::string_view from_prefix);
double apply_to_prefix(double* v, std::string_view to_prefix);

}  // namespace kvx
