/*
 * Builds the menu groups by walking the catalogue in its own order, so names and item counts stay
 * in step with it.
 */
#include "services/unit_menu.h"

#include <string>

#include "units/base/catalogue.h"

namespace kvx {

std::vector<scr::MenuGroup> unit_menu_groups() {
  std::vector<scr::MenuGroup> groups;
  groups.reserve(quantities.size() + 1);
  for (const Quantity& q : quantities) {
    groups.push_back({std::string(q.name), static_cast<int>(q.count)});
  }
  groups.push_back({std::string(reference_heading), 1});
  return groups;
}

}  // namespace kvx
