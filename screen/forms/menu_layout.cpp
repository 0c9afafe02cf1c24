// A menu laid out in columns, checked and laid out again for a window of
// another size.

#include <cstddef>
#include <numeric>

#include "screen/forms/menu_columns.h"
#include "screen/forms/object_model.h"
#include "screen/forms/objects.h"

namespace scr {

namespace {

// The gate for both public functions: past it the menu has a window, and the groups' item total
// equals the field count, so `items[i]` in a layout belongs to `fields[i]`.
bool holds_items(const Object& menu, const std::vector<MenuGroup>& groups) {
  const int items = std::accumulate(groups.begin(), groups.end(), 0,
                                    [](int n, const MenuGroup& g) { return n + g.items; });
  return menu.kind == ObjectKind::menu && menu.window && items == field_count(menu);
}

MenuColumns columns_in_window(const Object& menu, const std::vector<MenuGroup>& groups) {
  const Window& w = *menu.window;
  return lay_out_columns(groups, window_text_rows(w), window_text_cols(w));
}

}  // namespace

bool menu_laid_out_in_columns(const Object& menu, const std::vector<MenuGroup>& groups) {
  if (!holds_items(menu, groups)) {
    return false;
  }
  const MenuColumns want = columns_in_window(menu, groups);
  // The heading counts must agree before the loop below indexes both lists with one `i`.
  if (want.pages != menu.pages || want.headings.size() != menu.texts.size()) {
    return false;
  }
  for (std::size_t i = 0; i < menu.texts.size(); ++i) {
    const FixedText& t = menu.texts[i];
    if (want.headings[i] != MenuHeading{t.text, {t.page, t.row, t.col}}) {
      return false;
    }
  }
  for (std::size_t i = 0; i < menu.fields.size(); ++i) {
    const Field& f = *menu.fields[i];
    if (want.items[i] != MenuPlace{f.page, f.row, f.col}) {
      return false;
    }
  }
  return true;
}

// Changes nothing when it returns false. The fields are moved in place, neither recreated nor
// reordered, so the current item and pointers to fields stay valid.
bool menu_lay_out_in_columns(Object& menu, const std::vector<MenuGroup>& groups, int top, int left,
                             int rows, int cols) {
  if (!holds_items(menu, groups)) {
    return false;
  }
  // The window is reshaped first, because the layout is worked out from the window's own text rows
  // and columns.
  window_reshape(*menu.window, top, left, rows, cols);
  const MenuColumns places = columns_in_window(menu, groups);
  // The fixed texts are replaced as a whole: a split group may need more or fewer repeated
  // headings than before.
  menu.texts.clear();
  for (const MenuHeading& h : places.headings) {
    menu.texts.push_back({h.at.page, h.at.row, h.at.col, h.text});
  }
  for (std::size_t i = 0; i < menu.fields.size(); ++i) {
    Field& f = *menu.fields[i];
    f.page = places.items[i].page;
    f.row = places.items[i].row;
    f.col = places.items[i].col;
  }
  menu.pages = places.pages;
  // The label is made once and kept. When a later layout has a single page, drawing hides it; its
  // size here is a placeholder that drawing replaces.
  if (menu.pages > 1 && !menu.page_label) {
    menu.page_label = window_create(0, 0, 1, 1, menu.window->border_attr, nullptr);
  }
  detail::redraw_if_shown(&menu);
  return true;
}

}  // namespace scr
