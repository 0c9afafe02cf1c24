// Processing forms and menus: one nested loop per object being run, the
// events, and the key dispatch (the object's own table, then the built-in
// handling).

#include <algorithm>

#include "screen/forms/object_model.h"
#include "screen/windows/context.h"
#include "screen/windows/runtime.h"
#include "screen/windows/window.h"
#include "units/base/number_text.h"

namespace scr {

namespace {

// Deep enough for any real screen, shallow enough that routines that run
// each other without end are stopped with the error tone, not the stack.
constexpr std::size_t max_depth = 32;
// Focus events between two keys: a focus routine that moves the focus again
// (a mix-up in the screen definitions) must not spin for ever.
constexpr int max_focus_rounds = 64;

bool is_menu(const Object& obj) {
  return obj.kind == ObjectKind::menu;
}

bool editable(const Object& obj, int pos) {
  return pos >= 0 && pos < field_count(obj) && !obj.fields[static_cast<std::size_t>(pos)]->readonly;
}

// The first editable field from pos on, in direction step (wrapping);
// pos itself when there is none.
int editable_from(const Object& obj, int pos, int step) {
  int n = field_count(obj);
  for (int i = 0; i < n; ++i) {
    int p = ((pos + step * i) % n + n) % n;
    if (editable(obj, p)) {
      return p;
    }
  }
  return pos;
}

void set_focus(Object& obj, int pos) {
  int n = field_count(obj);
  if (n == 0) {
    obj.current = 0;
    return;
  }
  pos = std::clamp(pos, 0, n - 1);
  if (!is_menu(obj)) {
    pos = editable_from(obj, pos, 1);
    if (pos != obj.current && obj.current >= 0 && obj.current < n) {
      obj.fields[static_cast<std::size_t>(obj.current)]->marked = false;
    }
    Field& f = *obj.fields[static_cast<std::size_t>(pos)];
    f.cursor = static_cast<int>(f.text.size());
  }
  obj.current = pos;
  obj.focus_pending = true;
  detail::redraw_if_shown(&obj);
}

// Keeps the run stack right whatever leaves the loop (a routine that
// throws, a test script that ends).
class RunScope {
 public:
  explicit RunScope(Object& obj) : obj_(obj), focus_(obj.keys) {
    auto& stack = detail::forms().stack;
    Object* parent = stack.empty() ? nullptr : stack.back();
    stack.push_back(&obj);
    // The focus is drawn only in the object being processed.
    detail::redraw_if_shown(parent);
  }
  ~RunScope() {
    auto& stack = detail::forms().stack;
    if (!stack.empty() && stack.back() == &obj_) {
      stack.pop_back();
    }
    // The focus is no longer drawn in the object left, but in the one
    // processed again.
    detail::redraw_if_shown(&obj_);
    if (!stack.empty()) {
      detail::redraw_if_shown(stack.back());
    }
    obj_.next_code = 0;
    if (!stack.empty()) {
      Object& parent = *stack.back();
      parent.need_enter = true;
      if (std::find(parent.called.begin(), parent.called.end(), obj_.name) == parent.called.end()) {
        parent.called.push_back(obj_.name);
      }
    }
    if (obj_.free_when_left) {
      obj_.free_when_left = false;
      object_free(&obj_);  // destroys obj_: nothing may touch it after this
    }
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  Object& obj_;
  detail::FocusScope focus_;
};

// --- built-in handling of forms ---

void move_field(Object& form, int step) {
  if (field_validate(form) == 0) {
    return;
  }
  int n = field_count(form);
  if (n == 0) {
    return;
  }
  int next = editable_from(form, ((form.current + step) % n + n) % n, step);
  if (next != form.current) {
    set_focus(form, next);
  }
}

// Enter in a form: on to the next field; on the last one the form is left.
Next form_enter(Object& form) {
  if (field_validate(form) == 0) {
    return Next::stay;
  }
  int n = field_count(form);
  for (int p = form.current + 1; p < n; ++p) {
    if (editable(form, p)) {
      set_focus(form, p);
      return Next::stay;
    }
  }
  form_set_next(form, leave_normal);
  return Next::stay;
}

// The first key on a marked entry: a character the field takes replaces the
// entry, a key that edits ends the mark and then edits as usual; anything
// else (Ins, a refused character) leaves the mark.
void unmark_for_key(Field& f, KeyCode k) {
  const bool edits = k == key::backspace || k == key::del || k == key::home || k == key::end ||
                     k == key::left || k == key::right;
  const bool replaces =
      detail::printable_key(k) && (f.kind != FieldKind::numeric || detail::numeric_char(k));
  if (replaces) {
    f.text.clear();
    f.cursor = 0;
  }
  if (replaces || edits) {
    f.marked = false;
  }
}

bool edit_field(Object& form, KeyCode k) {
  Field* f = field_at(form, form.current);
  if (f == nullptr || f->readonly) {
    return false;
  }
  if (f->locked && (k == key::backspace || k == key::del || detail::printable_key(k))) {
    return false;  // its text is the program's to set
  }
  std::string& t = f->text;
  if (f->marked) {
    unmark_for_key(*f, k);
  }
  int len = static_cast<int>(t.size());
  f->cursor = std::clamp(f->cursor, 0, len);
  auto at = static_cast<std::size_t>(f->cursor);
  switch (k) {
    case key::backspace:
      if (f->cursor == 0) {
        return false;
      }
      t.erase(at - 1, 1);
      --f->cursor;
      return true;
    case key::del:
      if (f->cursor >= len) {
        return false;
      }
      t.erase(at, 1);
      return true;
    case key::home:
      f->cursor = 0;
      return true;
    case key::end:
      f->cursor = len;
      return true;
    case key::left:
      if (f->cursor == 0) {
        return false;
      }
      --f->cursor;
      return true;
    case key::right:
      if (f->cursor >= len) {
        return false;
      }
      ++f->cursor;
      return true;
    case key::ins:
      form.insert_mode = !form.insert_mode;
      return true;
    default:
      break;
  }
  if (!detail::printable_key(k)) {
    return false;
  }
  if (f->kind == FieldKind::numeric && !detail::numeric_char(k)) {
    message_show(kvx::not_a_number_text);
    return false;
  }
  char ch = static_cast<char>(k);
  if (form.insert_mode || f->cursor >= len) {
    if (len >= f->width) {
      return false;
    }
    t.insert(at, 1, ch);
  } else {
    t[at] = ch;
  }
  ++f->cursor;
  return true;
}

// The built-in keys of a form. Says what happens next.
Next form_builtin(Object& form, KeyCode k) {
  switch (k) {
    case key::esc:
      form_set_next(form, leave_escape);
      return Next::stay;
    case key::enter:
      return form_enter(form);
    case key::tab:
    case key::down:
      move_field(form, 1);
      return Next::stay;
    case key::shift_tab:
    case key::up:
      move_field(form, -1);
      return Next::stay;
    default:
      break;
  }
  const Field* f = field_at(form, form.current);
  const bool was_marked = f != nullptr && f->marked;
  if (edit_field(form, k)) {
    detail::draw_object(form);
  } else {
    if (was_marked && !f->marked) {
      detail::draw_object(form);  // the mark went even though the key did nothing
    }
    detail::error_tone();
  }
  return Next::stay;
}

// --- built-in handling of menus ---

std::vector<std::string> item_texts(const Object& menu) {
  std::vector<std::string> texts;
  texts.reserve(menu.fields.size());
  for (const auto& f : menu.fields) {
    texts.push_back(f->display);
  }
  return texts;
}

Next menu_builtin(Object& menu, KeyCode k) {
  int last = field_count(menu) - 1;
  switch (k) {
    case key::esc:
      form_set_next(menu, leave_escape);
      return Next::stay;
    case key::enter:
      return lib_select_item(&menu);
    case key::up:
      item_prev(menu);
      return Next::stay;
    case key::down:
      item_next(menu);
      return Next::stay;
    case key::left:
    case key::right: {
      int beside = detail::menu_beside(menu, k == key::right ? 1 : -1);
      if (beside >= 0) {
        detail::menu_move_to(menu, beside);
      }
      return Next::stay;
    }
    case key::home:
      detail::menu_move_to(menu, 0);
      return Next::stay;
    case key::end:
      detail::menu_move_to(menu, last);
      return Next::stay;
    case key::pgup:
      page_up(menu);
      item_prev(menu);
      return Next::stay;
    case key::pgdn:
      page_down(menu);
      item_next(menu);
      return Next::stay;
    default:
      break;
  }
  if (detail::printable_key(k)) {
    int pos = menu.find_by_name == nullptr
                  ? detail::type_ahead_find(item_texts(menu), k)
                  : detail::type_ahead_find(item_texts(menu), k, [&](std::string_view typed) {
                      return menu.find_by_name(item_texts(menu), typed);
                    });
    if (pos >= 0) {
      detail::menu_move_to(menu, pos);
      return Next::stay;
    }
  }
  detail::error_tone();
  return Next::stay;
}

// The object's own routine for k, else the library's.
Routine routine_for(const Object& obj, KeyCode k) {
  const Routine own = obj.keys.find(k);
  return own != nullptr ? own : detail::forms().library_keys.find(k);
}

Next dispatch(Object& obj, KeyCode k) {
  if (Routine r = routine_for(obj, k)) {
    detail::type_ahead_reset();
    return r(&obj);
  }
  bool typing = is_menu(obj) && detail::printable_key(k);
  if (!typing) {
    detail::type_ahead_reset();
  }
  return is_menu(obj) ? menu_builtin(obj, k) : form_builtin(obj, k);
}

// --- the mouse ---

// The field or item of obj under a screen cell, -1 when none (a menu's
// items on other pages are not there; a window over the object hides it).
int field_under(Object& obj, int row, int col) {
  Window* w = obj.window.get();
  int r = 0;
  int c = 0;
  if (w == nullptr || window_at(row, col) != w || !window_text_cell(*w, row, col, r, c)) {
    return -1;
  }
  const int page = is_menu(obj) ? obj.fields[static_cast<std::size_t>(obj.current)]->page : 0;
  for (std::size_t i = 0; i < obj.fields.size(); ++i) {
    const Field& f = *obj.fields[i];
    if (f.page == page && f.row == r && c >= f.col && c < f.col + f.width) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A key the mouse stands for, processed as if it had been pressed.
Next as_key(Object& obj, KeyCode k) {
  set_last_key_code(k);
  return dispatch(obj, k);
}

// In a menu a click highlights an item and a click on the highlighted one
// chooses it (so a double click chooses at once); the wheel turns the
// pages. In a form a click gives a field the focus, the cursor where it
// fell. Says what happens next.
Next mouse_action(Object& obj, const MouseEvent& m) {
  if (field_count(obj) == 0) {
    return Next::stay;
  }
  if (const int notch = m.wheel(); notch != 0) {
    return is_menu(obj) ? as_key(obj, notch < 0 ? key::pgup : key::pgdn) : Next::stay;
  }
  const int pos = m.click() ? field_under(obj, m.row, m.col) : -1;
  if (pos < 0) {
    return Next::stay;
  }
  if (is_menu(obj)) {
    detail::type_ahead_reset();
    if (pos == obj.current) {
      return as_key(obj, key::enter);
    }
    detail::menu_move_to(obj, pos);
    return Next::stay;
  }
  if (!editable(obj, pos)) {
    return Next::stay;
  }
  if (pos != obj.current) {
    if (field_validate(obj) == 0) {
      return Next::stay;
    }
    set_focus(obj, pos);
  }
  Field& f = *obj.fields[static_cast<std::size_t>(pos)];
  int r = 0;
  int c = 0;
  window_text_cell(*obj.window, m.row, m.col, r, c);
  f.cursor = std::clamp(c - f.col, 0, static_cast<int>(f.text.size()));
  return Next::stay;
}

// Leaves the object by the code it was given: Esc fires on_esc, a normal
// leave on_leave.
void leave(Object& obj, int code) {
  Routine r = code == leave_escape ? obj.on_esc : obj.on_leave;
  detail::call_routine(r, obj);
}

// Fires the pending events; false when the object is to be left.
bool pending_events(Object& obj, int& code) {
  if (obj.next_code != 0) {
    code = obj.next_code;
    return false;
  }
  if (obj.need_enter) {
    obj.need_enter = false;
    obj.focus_pending = true;
    if (detail::call_routine(obj.on_enter, obj) == Next::leave) {
      code = leave_normal;
      return false;
    }
    return true;  // look again: the routine may have set a code
  }
  if (obj.focus_pending) {
    obj.focus_pending = false;
    Field* f = field_at(obj, obj.current);
    Routine r = f == nullptr ? nullptr : is_menu(obj) ? f->on_highlight : f->on_focus;
    if (detail::call_routine(r, obj) == Next::leave) {
      code = leave_normal;
      return false;
    }
    return true;
  }
  return true;
}

int run_loop(Object& obj, int pos) {
  RunScope scope(obj);
  obj.next_code = 0;
  obj.need_enter = true;
  set_focus(obj, pos);
  if (!object_displayed(obj)) {
    fm_up(obj);
  }
  int code = 0;
  int rounds = 0;
  for (;;) {
    if (!pending_events(obj, code)) {
      break;
    }
    if (obj.focus_pending && ++rounds > max_focus_rounds) {
      obj.focus_pending = false;
    }
    if (obj.need_enter || obj.focus_pending || obj.next_code != 0) {
      continue;
    }
    rounds = 0;
    if (!object_displayed(obj)) {
      // A routine took it off the screen: it cannot be processed further.
      code = leave_normal;
      break;
    }
    detail::draw_object(obj);
    detail::place_cursor(obj);
    KeyCode k = input_get();
    message_clear();
    const Next next = k == key::mouse ? mouse_action(obj, mouse_last()) : dispatch(obj, k);
    if (next == Next::leave) {
      code = leave_normal;
      break;
    }
  }
  leave(obj, code);
  return code;
}

}  // namespace

int object_run(Object& obj, int pos) {
  auto& stack = detail::forms().stack;
  if (std::find(stack.begin(), stack.end(), &obj) != stack.end()) {
    // Being processed already: only the focus moves.
    set_focus(obj, pos);
    return 1;
  }
  if (stack.size() >= max_depth) {
    detail::error_tone();
    return 0;
  }
  return run_loop(obj, pos);
}

int menu_run(Object& menu, int item) {
  return object_run(menu, item);
}

Next lib_select_item(Object* obj) {
  Object* o = obj != nullptr ? obj : object_active();
  if (o == nullptr) {
    return Next::stay;
  }
  if (!is_menu(*o)) {
    return form_enter(*o);
  }
  detail::type_ahead_reset();
  Field* item = field_at(*o, o->current);
  if (item == nullptr) {
    return Next::stay;
  }
  Next r = Next::stay;
  if (item->on_select != nullptr) {
    r = item->on_select(o);
  }
  if (r == Next::stay && !item->call.empty()) {
    if (Object* target = object_find(item->call)) {
      // A pop-up of its item: what the item put up goes when it is left,
      // or it would stay over the menu that goes on under it.
      const bool was_up = object_displayed(*target);
      object_run(*target, 0);
      if (!was_up && object_find(item->call) == target && object_displayed(*target)) {
        object_down(*target);
      }
    } else {
      detail::error_tone();
    }
  }
  return r;
}

Next lib_escape(Object* obj) {
  Object* o = obj != nullptr ? obj : object_active();
  if (o != nullptr) {
    form_set_next(*o, leave_escape);
  }
  return Next::stay;
}

}  // namespace scr
