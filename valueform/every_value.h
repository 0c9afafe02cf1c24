#pragma once
// The number just converted in every unit of its quantity, in menu order,
// with the FROM prefix applied: what F4 in the value form lists.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "valueform/unit_bar_state.h"

namespace kvx {

struct UnitValue {
  std::string_view unit;
  std::optional<std::string> value;  // none: it cannot be shown (out of range)
};

// The digits each value is shown with.
inline constexpr int every_value_digits = 12;

// Empty when the FROM unit is not one of the catalogue's.
std::vector<UnitValue> every_value(double number, const UnitBarState& s);

}  // namespace kvx
