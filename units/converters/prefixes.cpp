#include "units/catalogue.h"
#include "units/conv_state.h"
#include "units/converters/converters.h"
#include "units/name_index.h"

namespace kvx {

// A square unit's prefix scales the length before squaring, so it applies
// twice. Every step is one multiplication or division.

double apply_from_prefix(double* v, std::string_view from_prefix) {
  const ConvState& s = *conv_state;
  if (!detail::same_text(s.from_prefix, no_prefix)) {
    if (const auto i = find_prefix(from_prefix)) {
      *v = prefix_factors[*i] * *v;
      if (is_square_unit(s.from_unit)) {
        *v = prefix_factors[*i] * *v;
      }
    }
  }
  return *v;
}

double apply_to_prefix(double* v, std::string_view to_prefix) {
  const ConvState& s = *conv_state;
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

// On a linear quantity both prefixes apply to the converted number, never
// to the converter's input: a prefix is a factor, and factors commute.
double apply_prefixes(double* v, std::string_view from_prefix, std::string_view to_prefix) {
  apply_from_prefix(v, from_prefix);
  return apply_to_prefix(v, to_prefix);
}

}  // namespace kvx
