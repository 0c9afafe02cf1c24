#pragma once
// A menu laid out in columns: its items in groups, each group under a
// heading. The columns fill top to bottom and the pages left to right, so
// that a larger window holds more items a page and needs fewer pages. The
// screen definitions are written with these places for their window, and a
// menu laid out so can be laid out again for another window
// (menu_lay_out_in_columns, objects.h).

#include <string>
#include <string_view>
#include <vector>

namespace scr {

struct MenuGroup {
  std::string heading;
  int items = 0;
};

// A place in a menu's text area.
struct MenuPlace {
  int page = 0;
  int row = 0;
  int col = 0;
  friend bool operator==(const MenuPlace&, const MenuPlace&) = default;
};

struct MenuHeading {
  std::string text;
  MenuPlace at;
  friend bool operator==(const MenuHeading&, const MenuHeading&) = default;
};

struct MenuColumns {
  std::vector<MenuHeading> headings;
  std::vector<MenuPlace> items;  // one for each item, in the groups' order
  int pages = 1;
  friend bool operator==(const MenuColumns&, const MenuColumns&) = default;
};

// The narrowest a column may be: its heading, or an item two to the right.
inline constexpr int menu_column_width = 26;
// The heading over the rest of a group that goes on in the next column.
inline constexpr std::string_view menu_continued = " (cont.)";

// The places of the groups in a text area of `text_rows` by `text_cols`:
// as many columns as fit, the room left over shared among them. A group
// starts under a blank row, in the first column where it fits whole; one
// longer than a column starts at the top of one and goes on in the next
// under its heading again.
MenuColumns lay_out_columns(const std::vector<MenuGroup>& groups, int text_rows, int text_cols);

}  // namespace scr
