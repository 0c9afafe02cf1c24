#include <array>
#include <cstddef>
#include <utility>

#include "units/base/catalogue.h"
#include "units/converters/converters.h"

namespace kvx {

namespace {

// Every ordered pair's factor of a quantity converted by factors, computed
// once (a reciprocal unit's row and column are never used): 1 for a
// unit to itself, else FROM's factor / TO's factor. Two names of one unit
// have the same factor, so they convert into each other with exactly 1.
template <std::size_t Q>
constexpr auto build_pair_matrix() {
  constexpr Quantity q = quantities[Q];
  if constexpr (q.arithmetic == Arithmetic::temperature) {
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
  return {
      (quantities[Q].arithmetic != Arithmetic::temperature ? pair_matrix<Q>.data() : nullptr)...};
}

}  // namespace

constexpr std::array<const double*, quantity_count> detail::pair_matrices =
    build_matrices(std::make_index_sequence<quantity_count>{});

}  // namespace kvx
