#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "units/base/catalogue.h"
#include "units/base/console.h"
#include "units/converters/converters.h"

namespace kvx {

namespace {

// Every ordered pair's factor of a linear quantity, computed once: 1 for a
// unit to itself, else FROM's factor / TO's factor, rounded to a double
// exactly as a division at run time would be. Two names of one unit have
// the same factor, so they convert into each other with exactly 1.
template <std::size_t Q>
constexpr auto build_pair_matrix() {
  constexpr Quantity q = quantities[Q];
  if constexpr (!q.linear) {
    return std::array<double, 0>{};
  } else {
    std::array<double, q.count * q.count> m{};
    for (std::size_t i = 0; i < q.count; ++i) {
      for (std::size_t j = 0; j < q.count; ++j) {
        m[i * q.count + j] = i == j ? 1.0 : units[q.first + i].factor / units[q.first + j].factor;
      }
    }
    return m;
  }
}

template <std::size_t Q>
constexpr auto pair_matrix = build_pair_matrix<Q>();

template <std::size_t... Q>
constexpr std::array<const double*, quantity_count> build_matrices(std::index_sequence<Q...>) {
  return {(quantities[Q].linear ? pair_matrix<Q>.data() : nullptr)...};
}

// By quantity position; null for a quantity that is not linear.
constexpr std::array<const double*, quantity_count> matrices =
    build_matrices(std::make_index_sequence<quantity_count>{});

constexpr std::size_t quantity_of_marker(std::size_t marker) {
  for (std::size_t q = 0; q < quantity_count; ++q) {
    if (quantities[q].markers[0] == markers[marker] ||
        quantities[q].markers[1] == markers[marker]) {
      return q;
    }
  }
  throw "a marker without a quantity";
}

// FROM (already looked up) must be one of the marker's units, TO any unit
// of the same quantity. A known FROM with an unknown TO sounds the bell,
// after the text the FROM unit has for it.
double convert_linear_at(std::size_t marker, const double* value, double seed, UnitPlace f,
                         std::string_view to) {
  if (f.unit < 0 || f.marker != marker) {
    return seed;
  }
  const std::size_t q = f.quantity;  // the FROM lookup names the marker's quantity
  const UnitPlace t = find_unit_place(to);
  if (t.unit < 0 || t.quantity != q) {
    console_write(units[static_cast<std::size_t>(f.unit)].spoken);
    console_write("\a");
    return seed;
  }
  const std::size_t row = static_cast<std::size_t>(f.unit) - quantities[q].first;
  const std::size_t col = static_cast<std::size_t>(t.unit) - quantities[q].first;
  return *value * matrices[q][row * quantities[q].count + col];
}

constexpr std::array<detail::MarkerRoute, marker_count> build_marker_routes() {
  std::array<detail::MarkerRoute, marker_count> routes{};
  for (std::size_t m = 0; m < marker_count; ++m) {
    detail::MarkerRoute& r = routes[m];
    const std::size_t q = quantity_of_marker(m);
    r.marker_key = detail::make_key(markers[m]);
    r.matrix = matrices[q];
    r.first = static_cast<std::uint32_t>(quantities[q].first);
    r.count = static_cast<std::uint32_t>(quantities[q].count);
    r.quantity = static_cast<std::uint32_t>(q);
  }
  return routes;
}

}  // namespace

template <std::size_t Marker>
double linear_converter(const double* value, double seed, std::string_view from,
                        std::string_view to) {
  static_assert(quantities[quantity_of_marker(Marker)].linear);
  return convert_linear_at(Marker, value, seed, find_unit_place(from), to);
}

namespace detail {

constexpr std::array<MarkerRoute, marker_count> marker_routes = build_marker_routes();

std::optional<double> convert_by_marker_dispatched(std::string_view marker, const double* value,
                                                   double seed, std::string_view from,
                                                   std::string_view to) {
  // The marker is the FROM unit's own: its converter is known from the FROM
  // lookup.
  const UnitPlace f = find_unit_place(from);
  if (f.unit >= 0 && same_text(marker, markers[f.marker]) && marker_routes[f.marker].matrix) {
    return convert_linear_at(f.marker, value, seed, f, to);
  }
  const Converter convert = find_converter(marker);
  if (convert == nullptr) {
    return std::nullopt;
  }
  return convert(value, seed, from, to);
}

}  // namespace detail

// The linear converters are instantiated here, where they are defined: the
// dispatch table, which this file uses, takes the address of every one.

}  // namespace kvx
