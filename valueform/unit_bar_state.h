#pragma once
// What the unit menu and the unit bar have picked, and what the value form
// last converted: the state the unit-name fields fill and the value form's
// Enter reads. Unit names and markers are texts as the screen definitions
// give them (a hand-edited file may name units the catalogue lacks);
// prefixes are positions in `prefix_names`.

#include <cstdint>
#include <string>
#include <string_view>

namespace kvx {

// What a unit or marker text holds before anything was picked; it names
// no unit, marker or prefix.
inline constexpr std::string_view unpicked = "tempmem";

struct UnitBarState {
  std::string picked_name{unpicked};  // item just picked, then its unit name
  int pick_index = 0;                 // current unit-menu item, or unit-bar field (0 FROM, 1 TO)
  std::string from_name;              // FROM item name before its first underscore
  std::string to_name;                // the same for TO
  std::string from_code;              // FROM item name from its first underscore on
  std::string to_code;                // the same for TO

  std::string from_unit{unpicked};      // FROM unit name
  std::string to_unit{unpicked};        // TO unit name
  std::string from_quantity{unpicked};  // FROM unit's quantity marker
  std::string to_quantity{unpicked};    // TO unit's quantity marker
  std::int8_t from_prefix = -1;         // FROM prefix; -1: none
  std::int8_t to_prefix = -1;           // TO prefix; -1: none
  bool prefixed = false;                // a prefix was taken since the units were cleared

  double input_value = 0.0;  // the number the value form last read
  int result_digits = 0;     // significant digits of a shown number
  std::string result;        // the last result shown
};

// The one instance for the run.
UnitBarState& unit_bar_state();

}  // namespace kvx
