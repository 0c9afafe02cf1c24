#include "units/conversion.h"

namespace kvx::detail {

std::optional<double> convert_prefixed_temperature(const ConvState& s, double seed) {
  // A prefix argument that names no prefix leaves that side alone.
  double reading = *s.value_ptr;
  apply_prefixes(&reading, s.from_prefix, "");
  std::optional<double> v =
      convert_by_marker(s.from_quantity, &reading, seed, s.from_unit, s.to_unit);
  if (v) {
    apply_prefixes(&*v, "", s.to_prefix);
  }
  return v;
}

}  // namespace kvx::detail
