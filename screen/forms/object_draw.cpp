// Drawing forms and menus into their windows; the compositor puts the
// windows on the screen.

#include <algorithm>
#include <string>

#include "screen/forms/object_model.h"
#include "screen/windows/runtime.h"

namespace scr::detail {

namespace {

// A menu's page is not stored: it is the page of its current item, so moving the highlight to an
// item on another page turns the page. An empty menu shows page 0.
int current_page(const Object& obj) {
  if (obj.current < 0 || obj.current >= field_count(obj)) {
    return 0;
  }
  return obj.fields[static_cast<std::size_t>(obj.current)]->page;
}

// Cuts or fills to exactly `width` characters, so the attribute colours the whole field and no
// longer text spills past it. A negative width gives an empty string.
std::string padded(std::string_view text, int width) {
  std::string s(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return s;
}

int border_edge(const Window& w) {
  return w.border ? 1 : 0;
}

// The label sits on the bottom border, centred, right above the menu's
// window in the stack, so that it never climbs over a window shown later;
// a menu laid out again on one page has none.
void draw_page_label(Object& obj, int page) {
  const Window& w = *obj.window;
  Window& label = *obj.page_label;
  if (obj.pages <= 1) {
    window_hide(label);
    return;
  }
  std::string text = "Page " + std::to_string(page + 1) + " of " + std::to_string(obj.pages);
  // Kept off the window's corners, but at least one cell wide: "Page 2 of 3" has 11 characters, so
  // in a window 40 columns wide it starts 14 columns from the left edge.
  int len = std::min(static_cast<int>(text.size()), std::max(1, w.cols - 2));
  window_place(label, w.top + w.rows - 1, w.left + (w.cols - len) / 2, 1, len);
  window_set_attr(label, w.border_attr);
  window_clear(label);
  window_write_at(label, 0, 0, text);
  if (window_displayed(w) && !window_displayed(label)) {
    window_show_over(label, w);
  }
}

}  // namespace

// Redraws the whole window from the object's state, so callers change fields freely and then call
// this. The window must exist; a form is treated as page 0.
void draw_object(Object& obj) {
  Window& w = *obj.window;
  window_clear(w);
  bool menu = obj.kind == ObjectKind::menu;
  int page = menu ? current_page(obj) : 0;
  for (const FixedText& t : obj.texts) {
    if (t.page == page) {
      window_write_at(w, t.row, t.col, t.text);
    }
  }
  for (std::size_t i = 0; i < obj.fields.size(); ++i) {
    const Field& f = *obj.fields[i];
    if (menu) {
      if (f.page != page) {
        continue;
      }
      bool lit = static_cast<int>(i) == obj.current;
      window_write_attr(w, f.row, f.col, padded(f.display, f.width),
                        lit ? obj.highlight : obj.field_attr);
    } else {
      // The focus colour needs the form to be innermost on the run stack, so a form that has run
      // another object loses it when drawn meanwhile.
      const bool focused = obj.focus_attr && static_cast<int>(i) == obj.current &&
                           !forms().stack.empty() && forms().stack.back() == &obj;
      window_write_attr(w, f.row, f.col, padded(f.text, f.width),
                        focused ? *obj.focus_attr : obj.field_attr);
      // Written over the padded field without padding, so the highlight covers the entry itself
      // and not the blanks after it.
      if (f.marked) {
        window_write_attr(w, f.row, f.col, f.text, obj.highlight);
      }
    }
  }
  if (menu && obj.page_label) {
    draw_page_label(obj, page);
  }
}

void redraw_if_shown(Object* obj) {
  if (obj != nullptr && obj->window && window_displayed(*obj->window)) {
    draw_object(*obj);
  }
}

void place_cursor(Object& obj) {
  Field* f = field_at(obj, obj.current);
  if (f == nullptr) {
    return;
  }
  const Window& w = *obj.window;
  int edge = border_edge(w);
  // After the last character of a full field the edit position equals the width; the cursor is
  // then held on the last cell, so position 8 in a field of 8 shows at offset 7.
  int col = f->col + (obj.kind == ObjectKind::menu ? 0 : std::min(f->cursor, f->width - 1));
  cursor_place(window_top(w) + edge + f->row, window_left(w) + edge + col);
}

}  // namespace scr::detail
