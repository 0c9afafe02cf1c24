// A field's choice list: a pop-up window next to the field, in the form
// template's attribute, with the entries of the field's block. list_keys
// is searched first; Enter runs what it holds there and closes the list.

#include "screen/help/choice_list.h"

#include <algorithm>
#include <utility>

#include "screen/forms/object_model.h"
#include "screen/help/help.h"
#include "screen/help/list_entries.h"
#include "screen/windows/context.h"
#include "screen/windows/runtime.h"

namespace scr {

namespace {

// Counts entries, not window rows: place_list adds two rows for the border and lowers the height
// further on a short screen.
constexpr int max_visible = 10;

// Only the scroll position belongs to the open list. The highlighted entry is the field's own
// choice_pos, so it outlasts the view.
struct ListView {
  Object& form;
  Field& field;
  Window& window;
  int top = 0;  // first entry shown
};

// The list open now (a list is modal: there is at most one).
ListView*& open_list() {
  static ListView* view = nullptr;
  return view;
}

int entry_count(const Field& f) {
  return static_cast<int>(f.choices.size());
}

// Puts the list below its field, or above it when the bottom would not fit. With 12 entries and
// the field on row 15 of a 25-row screen, rows is 12; 16 + 12 exceeds 25, so top becomes 15 - 12 =
// 3 and the list ends on row 14, just above the field.
void place_list(Object& form, Field& f, Window& w) {
  int n = entry_count(f);
  int widest = 1;
  for (const std::string& e : f.choices) {
    widest = std::max(widest, static_cast<int>(e.size()));
  }
  int cols = std::min(widest + 2, std::max(3, screen_cols()));
  int rows = std::min(std::min(n, max_visible) + 2, std::max(3, screen_rows()));
  const Window& fw = *form.window;
  int edge = fw.border ? 1 : 0;
  int frow = window_top(fw) + edge + f.row;
  int fcol = window_left(fw) + edge + f.col;
  int top = frow + 1;
  if (top + rows > screen_rows()) {
    top = std::max(0, frow - rows);
  }
  int left = std::clamp(fcol, 0, std::max(0, screen_cols() - cols));
  window_place(w, top, left, rows, cols);
  window_set_attr(w, form_template_attr());
  window_set_border_attr(w, form_template_attr());
}

void draw_list(ListView& v) {
  detail::draw_entries(v.window, v.field.choices, v.top, v.field.choice_pos, "");
}

void move_entry(Field& f, int pos) {
  // Needs at least one entry: with none the upper bound would be -1, below the lower one, which
  // std::clamp does not allow.
  f.choice_pos = std::clamp(pos, 0, entry_count(f) - 1);
}

enum class Outcome { stay, close };

// before is the entry the list was on when it opened; Esc goes back to it.
Outcome list_key(Object& form, ListView& v, KeyCode k, int before) {
  Field& f = v.field;
  if (Routine r = form.list_keys.find(k)) {
    detail::type_ahead_reset();
    const Next next = r(&form);
    // Enter closes the list whatever its routine returns, and lib_choice_take is not run then, so
    // such a routine has to store the entry itself.
    return k == key::enter || next == Next::leave ? Outcome::close : Outcome::stay;
  }
  switch (k) {
    case key::esc:
      // Moving the highlight changes choice_pos at once, so cancelling has to put it back; the
      // field's text was not touched by the moves.
      f.choice_pos = before;
      return Outcome::close;
    case key::enter:
      detail::type_ahead_reset();
      lib_choice_take(&form);
      return Outcome::close;
    case key::f1:
      detail::type_ahead_reset();
      lib_context_help(&form);
      return Outcome::stay;
    default:
      if (const int to = detail::entry_moved_to(f.choices, f.choice_pos, k,
                                                std::max(1, window_text_rows(v.window)));
          to >= 0) {
        move_entry(f, to);
      }
      return Outcome::stay;
  }
}

// The wheel scrolls the entries, the highlight staying in view; a click
// highlights an entry and a click on the highlighted one takes it, as
// Enter does.
Outcome list_mouse(Object& form, ListView& v, const MouseEvent& m, int before) {
  Field& f = v.field;
  const int visible = window_text_rows(v.window);
  if (const int notch = m.wheel(); notch != 0) {
    // The last page stays full: 25 entries with 10 visible stop at top 15, and a list that fits
    // stays at 0.
    v.top = std::clamp(v.top + notch, 0, std::max(0, entry_count(f) - visible));
    move_entry(f, std::clamp(f.choice_pos, v.top, v.top + visible - 1));
    return Outcome::stay;
  }
  int r = 0;
  int c = 0;
  // Rows below the last entry are not entries, and a click where another window lies on top is
  // ignored.
  if (window_at(m.row, m.col) != &v.window || !window_text_cell(v.window, m.row, m.col, r, c) ||
      v.top + r >= entry_count(f)) {
    return Outcome::stay;
  }
  detail::type_ahead_reset();
  if (v.top + r != f.choice_pos) {
    move_entry(f, v.top + r);
    return Outcome::stay;
  }
  // Passing through list_key lets the form's own Enter routine run for a click too, with Enter as
  // the last key.
  set_last_key_code(key::enter);
  return list_key(form, v, key::enter, before);
}

}  // namespace

namespace detail {

// The list stays beside its field, wherever the form now is.
void list_resized() {
  if (ListView* v = open_list()) {
    place_list(v->form, v->field, v->window);
    draw_list(*v);
  }
}

}  // namespace detail

// Runs its own key loop until an outcome closes the list, so the caller's loop waits meanwhile.
Next lib_choice_list(Object* obj) {
  Object* form = obj != nullptr ? obj : object_active();
  Field* f = form == nullptr ? nullptr : field_at(*form, form->current);
  if (f == nullptr || !field_has_choices(*f) || !f->list_window) {
    detail::error_tone();
    return Next::stay;
  }
  if (f->choices.empty()) {
    message_show("No choices available");
    detail::error_tone();
    return Next::stay;
  }
  // The stored position may lie outside the entries; it is brought into range before being saved
  // for Esc.
  move_entry(*f, f->choice_pos);
  int before = f->choice_pos;
  Window& w = *f->list_window;
  place_list(*form, *f, w);
  window_show(w);
  ListView view{*form, *f, w};
  struct Open {
    // The member initializer runs before the constructor body, so the earlier view is saved before
    // this one replaces it, and the destructor restores it even when a routine throws.
    ListView* outer = std::exchange(open_list(), nullptr);
    explicit Open(ListView& v) { open_list() = &v; }
    ~Open() { open_list() = outer; }
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
  } open(view);
  const detail::FocusScope focus(form->list_keys);
  detail::type_ahead_reset();
  for (;;) {
    draw_list(view);
    KeyCode k = input_get();
    const Outcome o = k == key::mouse ? list_mouse(*form, view, mouse_last(), before)
                                      : list_key(*form, view, k, before);
    if (o == Outcome::close) {
      break;
    }
  }
  window_hide(w);
  detail::type_ahead_reset();
  detail::redraw_if_shown(form);
  return Next::stay;
}

// Works from the form's current field rather than the open view, so a list key's routine can call
// it as well.
Next lib_choice_take(Object* obj) {
  Object* form = obj != nullptr ? obj : object_active();
  Field* f = form == nullptr ? nullptr : field_at(*form, form->current);
  if (f != nullptr && !f->choices.empty()) {
    field_set_text(*f, choice_get(*f));
  }
  return Next::stay;
}

}  // namespace scr
