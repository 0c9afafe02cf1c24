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
#include <string_view>
#include <utility>

#include "units/catalogue.h"
#include "units/name_index.h"

namespace kvx {

using Converter = double (*)(const double* value, double seed, std::string_view from_unit,
                             std::string_view to_unit);

// The converter of each linear marker: finds FROM among the marker's units
// and TO among all units of its quantity, and multiplies by the pair's
// factor. Defined for every linear marker; named after the markers below.
template <std::size_t Marker>
double linear_converter(const double* value, double seed, std::string_view from,
                        std::string_view to);

namespace detail {
constexpr std::size_t marker_at(std::string_view marker) {
  for (std::size_t m = 0; m < marker_count; ++m) {
    if (markers[m] == marker) {
      return m;
    }
  }
  throw "no such marker";
}
}  // namespace detail

inline constexpr Converter conv_speed = &linear_converter<detail::marker_at("_speed")>;
inline constexpr Converter conv_pre = &linear_converter<detail::marker_at("_pre")>;
inline constexpr Converter conv_mass = &linear_converter<detail::marker_at("_mass")>;
inline constexpr Converter conv_lu = &linear_converter<detail::marker_at("_lu")>;
inline constexpr Converter conv_for = &linear_converter<detail::marker_at("_for")>;
inline constexpr Converter conv_flux = &linear_converter<detail::marker_at("_flux")>;
inline constexpr Converter conv_ec = &linear_converter<detail::marker_at("_ec")>;
inline constexpr Converter conv_elco = &linear_converter<detail::marker_at("_elco")>;
inline constexpr Converter conv_pa = &linear_converter<detail::marker_at("_pa")>;
inline constexpr Converter conv_dose = &linear_converter<detail::marker_at("_dose")>;
inline constexpr Converter conv_pow = &linear_converter<detail::marker_at("_pow")>;
inline constexpr Converter conv_lena = &linear_converter<detail::marker_at("_lena")>;
inline constexpr Converter conv_lenb = &linear_converter<detail::marker_at("_lenb")>;
inline constexpr Converter conv_eh = &linear_converter<detail::marker_at("_eh")>;
inline constexpr Converter conv_engy = &linear_converter<detail::marker_at("_engy")>;
inline constexpr Converter conv_elre = &linear_converter<detail::marker_at("_elre")>;
inline constexpr Converter conv_area = &linear_converter<detail::marker_at("_area")>;
inline constexpr Converter conv_elpo = &linear_converter<detail::marker_at("_elpo")>;
inline constexpr Converter conv_cap = &linear_converter<detail::marker_at("_cap")>;
inline constexpr Converter conv_vola = &linear_converter<detail::marker_at("_vola")>;
inline constexpr Converter conv_volb = &linear_converter<detail::marker_at("_volb")>;
inline constexpr Converter conv_time = &linear_converter<detail::marker_at("_time")>;
inline constexpr Converter conv_act = &linear_converter<detail::marker_at("_act")>;

// Temperature: formulas with offsets. Sets sign_ok of *conv_state when it has
// converted a known pair, so that a zero or negative reading is shown.
double conv_temp(const double* value, double seed, std::string_view from, std::string_view to);

// --- Dispatch ----------------------------------------------------------------

struct DispatchEntry {
  std::string_view marker;
  Converter convert;
};

// The markers in the order they are tried; the first equal to the FROM
// unit's wins.
inline constexpr std::array<std::string_view, marker_count> dispatch_order{
    "_lena", "_lenb", "_vola", "_volb", "_mass", "_pre",   "_engy", "_for",
    "_lu",   "_time", "_pa",   "_temp", "_area", "_speed", "_dose", "_ec",
    "_eh",   "_cap",  "_elco", "_elre", "_elpo", "_flux",  "_act",  "_pow"};

namespace detail {
template <std::size_t Marker>
constexpr Converter converter_of() {
  if constexpr (markers[Marker] == temperature_marker) {
    return &conv_temp;
  } else {
    return &linear_converter<Marker>;
  }
}
template <std::size_t... I>
constexpr std::array<DispatchEntry, marker_count> build_dispatch(std::index_sequence<I...>) {
  return {{{dispatch_order[I], converter_of<marker_at(dispatch_order[I])>()}...}};
}
}  // namespace detail

inline constexpr std::array<DispatchEntry, marker_count> dispatch_table =
    detail::build_dispatch(std::make_index_sequence<marker_count>{});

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
