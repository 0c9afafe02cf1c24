#include "units/catalogue.h"
#include "units/conv_state.h"
#include "units/converters/converters.h"
#include "units/name_index.h"

namespace kvx {

// The prefix applies to the converted number, never to the converter's
// input; a square unit's prefix scales the length before squaring, so it
// applies twice. Every step is one multiplication or division.
double apply_prefixes(double* v, std::string_view from_prefix, std::string_view to_prefix) {
  const ConvState& s = *conv_state;
  if (!detail::same_text(s.from_prefix, no_prefix)) {
    if (const auto i = find_prefix(from_prefix)) {
      *v = prefix_factors[*i] * *v;
      if (is_square_unit(s.from_unit)) {
        *v = prefix_factors[*i] * *v;
      }
    }
  }
  if (!detail::same_text(s.to_prefix, no_prefix)) {
    if (const auto j = find_prefix(to_prefix)) {
      *v = *v / prefix_factors[*j];
      if (is_square_unit(s.to_unit)) {
        *v = *v / prefix_factors[*j];
      }
    }
  }
  return *v;
}

}  // namespace kvx
