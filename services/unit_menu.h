#pragma once
// The unit menu's groups, in the order of its items: every quantity under
// its name, then the reference of the SI prefixes. The screen definitions
// are written from them (kalvex_gen_data) and the program lays the menu
// out again from them for the terminal's size.

#include <string_view>
#include <vector>

#include "screen/forms/menu_columns.h"

namespace kvx {

// The last group's one item: the SI prefixes form.
inline constexpr std::string_view reference_heading = "Reference";

std::vector<scr::MenuGroup> unit_menu_groups();

}  // namespace kvx
