/*
 * Converts one number from the picked FROM unit into each unit of its quantity, keeping a row even
 * where no value comes out.
 */
#include "valueform/every_value.h"

#include <cstddef>

#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/conversion.h"

namespace kvx {

std::vector<UnitValue> every_value(double number, const UnitBarState& s) {
  const UnitPlace from = find_unit_place(s.from_unit);
  // Leaves before from.quantity serves as an index: an unlisted name such as "tempmem" has no
  // quantity to walk.
  if (from.unit < 0) {
    return {};
  }
  // A prefix counts once one was taken from a prefix list, as for Enter.
  const std::string_view prefix = s.prefixed && s.from_prefix >= 0
                                      ? prefix_names[static_cast<std::size_t>(s.from_prefix)]
                                      : std::string_view();
  std::vector<UnitValue> out;
  for (const UnitRecord& u : quantities[from.quantity].unit_records()) {
    UnitValue row{u.name(), std::nullopt};
    // The TO side gets an empty prefix whatever s.to_prefix holds, so values are in bare units.
    const Outcome<Sides> sides = sides_of_picks(s.from_quantity, s.from_unit, prefix, u.name(), {});
    if (sides) {
      if (const Converted result = convert(number, sides->from, sides->to); result) {
        std::string text;
        format_general_into(text, *result, every_value_digits);
        row.value = std::move(text);
      }
    }
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace kvx
