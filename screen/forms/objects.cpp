// Fetched objects: the registry, their fields and items, putting them on
// and off the screen.

#include <algorithm>
#include <functional>
#include <utility>

#include "screen/forms/object_model.h"
#include "screen/windows/runtime.h"
#include "units/base/number_text.h"

namespace scr {

namespace detail {

FormsState& forms() {
  static FormsState state;
  return state;
}

// A name already registered keeps its first object: the new one is destroyed and the caller gets
// the existing one. Callers must therefore go on with the returned pointer.
Object* object_register(std::unique_ptr<Object> obj) {
  auto& objects = forms().objects;
  std::string name = obj->name;
  auto [it, inserted] = objects.emplace(name, std::move(obj));
  return it->second.get();
}

void error_tone() {
  tone(error_tone_hz, error_tone_ms);
}

Next call_routine(const Routine& r, Object& obj) {
  if (r == nullptr) {
    return Next::stay;
  }
  return r(&obj);
}

}  // namespace detail

void menu_set_item_namer(Object& menu, ItemNamer namer) {
  menu.find_by_name = namer;
}

void object_set_keys(Object& obj, KeyTable keys) {
  obj.keys = std::move(keys);
}

void object_set_list_keys(Object& obj, KeyTable keys) {
  obj.list_keys = std::move(keys);
}

namespace {

bool on_stack(const Object& obj) {
  const auto& stack = detail::forms().stack;
  return std::find(stack.begin(), stack.end(), &obj) != stack.end();
}

// Hides an object and, before it, everything it ran, following the `called` names down. `done`
// stops the recursion when objects have run each other, as when A ran B and B ran A.
void take_down(Object& obj, std::vector<const Object*>& done) {
  if (std::find(done.begin(), done.end(), &obj) != done.end()) {
    return;
  }
  done.push_back(&obj);
  for (const std::string& name : obj.called) {
    // Looked up by name because the object may have been freed since it ran; a name no longer
    // registered is skipped.
    if (Object* called = object_find(name)) {
      take_down(*called, done);
    }
  }
  obj.called.clear();
  for (auto& f : obj.fields) {
    if (f->list_window) {
      window_hide(*f->list_window);
    }
  }
  if (obj.page_label) {
    window_hide(*obj.page_label);
  }
  window_hide(*obj.window);
}

}  // namespace

Object* object_find(std::string_view name) {
  auto& objects = detail::forms().objects;
  auto it = objects.find(name);
  return it == objects.end() ? nullptr : it->second.get();
}

// Destroys the object with its fields and windows, so pointers to any of them are invalid
// afterwards. While the object is on the run stack the call only leaves a flag.
void object_free(Object* obj) {
  if (obj == nullptr) {
    return;
  }
  if (on_stack(*obj)) {
    // Its loop still runs; it goes when that loop is left.
    obj->free_when_left = true;
    return;
  }
  auto& objects = detail::forms().objects;
  auto it = objects.find(obj->name);
  // The address is compared too, so that an object that is not the registered one cannot erase
  // another of the same name.
  if (it != objects.end() && it->second.get() == obj) {
    objects.erase(it);
  }
}

ObjectKind object_kind(const Object& obj) {
  return obj.kind;
}
const std::string& object_name(const Object& obj) {
  return obj.name;
}
const std::string& object_help(const Object& obj) {
  return obj.help;
}
Window& object_window(Object& obj) {
  return *obj.window;
}

bool fm_up(Object& obj) {
  window_show(*obj.window);
  // A menu laid out again on one page may still own a label, hence the test of `pages`.
  if (obj.page_label && obj.pages > 1) {
    window_show(*obj.page_label);
  }
  detail::draw_object(obj);
  return true;
}

// Also takes down the objects this one ran, and forgets their names, but frees none of them.
void object_down(Object& obj) {
  std::vector<const Object*> done;
  take_down(obj, done);
}

bool object_displayed(const Object& obj) {
  return window_displayed(*obj.window);
}

// Codes other than the two leave codes are ignored, and a request made earlier stands.
void form_set_next(Object& obj, int code) {
  if (code == leave_normal || code == leave_escape) {
    obj.next_code = code;
  }
}

int object_current(const Object& obj) {
  return obj.current;
}

Object* object_active() {
  const auto& stack = detail::forms().stack;
  return stack.empty() ? nullptr : stack.back();
}

int field_count(const Object& obj) {
  return static_cast<int>(obj.fields.size());
}

Field* field_at(Object& obj, int pos) {
  if (pos < 0 || pos >= field_count(obj)) {
    return nullptr;
  }
  return obj.fields[static_cast<std::size_t>(pos)].get();
}

// The first match in field order wins when names repeat.
Field* field_find(Object& obj, std::string_view name) {
  for (auto& f : obj.fields) {
    if (f->name == name) {
      return f.get();
    }
  }
  return nullptr;
}

std::string field_name_at(const Object& obj, int pos) {
  if (pos < 0 || pos >= field_count(obj)) {
    return {};
  }
  return obj.fields[static_cast<std::size_t>(pos)]->name;
}

const std::string& field_name(const Field& f) {
  return f.name;
}
const std::string& field_help(const Field& f) {
  return f.help;
}

// Trailing blanks are dropped and leading ones kept; an entry of blanks alone gives an empty
// string. For a menu item this is the display text.
std::string field_get_text(const Field& f) {
  const std::string& t =
      f.owner != nullptr && f.owner->kind == ObjectKind::menu ? f.display : f.text;
  std::size_t end = t.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : t.substr(0, end + 1);
}

// Text that is no number reads as 0.0, just like a typed 0; field_validate is what tells them
// apart.
double field_get_value(const Field& f) {
  return detail::read_number(f.text);
}

void field_set_text(Field& f, std::string_view text) {
  if (f.owner != nullptr && f.owner->kind == ObjectKind::menu) {
    f.display.assign(text);
  } else {
    // Cutting here keeps the rule that an entry is never longer than its field. A menu item's
    // display text is stored whole and cut when drawn.
    f.text.assign(text.substr(0, static_cast<std::size_t>(f.width)));
    f.cursor = static_cast<int>(f.text.size());
    f.marked = false;
  }
  detail::redraw_if_shown(f.owner);
}

// Does nothing for menu items, read-only fields and empty entries. The cursor goes to the end of
// the entry.
void field_mark(Field& f) {
  if (f.owner == nullptr || f.owner->kind != ObjectKind::form || f.readonly || f.text.empty()) {
    return;
  }
  f.marked = true;
  f.cursor = static_cast<int>(f.text.size());
  detail::redraw_if_shown(f.owner);
}

void field_clear(Field& f) {
  field_set_text(f, "");
}

// Checks the current field alone and returns 1 when it may stand, blanks included. Otherwise it
// shows a message, sounds the tone and returns 0, leaving the entry as typed.
int field_validate(Object& obj) {
  Field* f = field_at(obj, obj.current);
  if (f == nullptr || f->kind != FieldKind::numeric || detail::is_number_text(f->text)) {
    return 1;
  }
  message_show(kvx::not_a_number_text);
  detail::error_tone();
  return 0;
}

bool field_has_choices(const Field& f) {
  return !f.choices_key.empty();
}

Window* field_list_window(Field& f) {
  return f.list_window.get();
}

int choice_current(const Field& f) {
  return f.choice_pos;
}

void choice_set_current(Field& f, int pos) {
  // The inner max keeps the upper bound from falling below the lower: with no choices it is max(0,
  // -1) = 0, so the position becomes 0 and choice_get returns an empty string.
  f.choice_pos = std::clamp(pos, 0, std::max(0, static_cast<int>(f.choices.size()) - 1));
}

std::string choice_get(const Field& f) {
  if (f.choice_pos < 0 || f.choice_pos >= static_cast<int>(f.choices.size())) {
    return {};
  }
  return f.choices[static_cast<std::size_t>(f.choice_pos)];
}

namespace detail {

void forms_drop() {
  FormsState& st = forms();
  // The stack holds bare pointers into `objects`, so it is emptied before they are destroyed.
  st.stack.clear();
  st.objects.clear();
  st.typed.clear();
  st.typed_at = 0;
  st.library_keys = KeyTable();
}

void forms_resized() {
  for (auto& [name, obj] : forms().objects) {
    redraw_if_shown(obj.get());
  }
  // The cursor is placed on the screen, not in a window: it moves with the
  // field it is in.
  if (!forms().stack.empty() && object_displayed(*forms().stack.back())) {
    place_cursor(*forms().stack.back());
  }
}

}  // namespace detail

}  // namespace scr
