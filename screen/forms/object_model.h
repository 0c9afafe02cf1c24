#pragma once
// The inside of forms and menus, shared by the loader, the processing
// loop, drawing, choice lists and help. The program sees only objects.h.
//
// Invariants: a Field's text is never longer than its width; an Object's
// current position is a valid index whenever it has fields; a fetched
// object is owned by the registry alone and is looked up by name at the
// moment of use (items name the objects they call, never point at them).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/forms/objects.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"

namespace scr {

struct FixedText {
  int page = 0;  // menus only
  int row = 0;
  int col = 0;
  std::string text;
};

class Field {
 public:
  Object* owner = nullptr;
  std::string name;
  std::string help;
  int row = 0;
  int col = 0;
  int width = 1;
  FieldKind kind = FieldKind::text;
  bool readonly = false;  // never focused, never edited
  bool locked = false;    // focused, the cursor moves, but typing is refused
  Routine on_focus = nullptr;

  std::string text;  // a form field's entry, at most width bytes
  int cursor = 0;    // edit position within text
  // The whole entry is marked: drawn in the form's highlight, replaced by
  // the first character typed, unmarked by any other editing key.
  bool marked = false;

  // Menu items.
  std::string display;  // the item's display text
  int page = 0;
  Routine on_highlight = nullptr;
  Routine on_select = nullptr;
  std::string call;  // name of the object run when chosen

  // Choice lists.
  std::string choices_key;
  std::vector<std::string> choices;
  int choice_pos = 0;
  std::unique_ptr<Window> list_window;
};

class Object {
 public:
  std::string name;
  ObjectKind kind = ObjectKind::form;
  std::string help;
  std::string title;
  std::uint8_t attr = 0x07;
  std::uint8_t field_attr = 0x70;
  std::uint8_t highlight = 0x70;
  // A form's field with the focus, while the form is the one processed;
  // none: drawn like the others.
  std::optional<std::uint8_t> focus_attr;
  std::vector<FixedText> texts;
  std::vector<std::unique_ptr<Field>> fields;  // stable addresses
  Routine on_enter = nullptr;
  Routine on_esc = nullptr;
  Routine on_leave = nullptr;
  std::unique_ptr<Window> window;
  int pages = 1;
  // "Page n of m" over the bottom border of a menu with several pages, so
  // that the window's own title stays at the top.
  std::unique_ptr<Window> page_label;
  // Type-ahead on a menu: the item a typed name names when no item's text
  // starts with it (a unit's symbol, say); -1: none. Unset: the texts only.
  ItemNamer find_by_name = nullptr;
  KeyTable keys;       // its own, while it is processed
  KeyTable list_keys;  // those of its fields' choice lists

  // Processing state.
  int current = 0;
  bool need_enter = false;     // fire on_enter before the next key
  bool focus_pending = false;  // fire on_focus / on_highlight before the next key
  int next_code = 0;           // set by form_set_next, acted on by the loop
  bool insert_mode = true;
  bool free_when_left = false;      // object_free came while it ran
  std::vector<std::string> called;  // objects it ran, taken down with it
};

namespace detail {

// The module's state for one run of the library (dropped by forms_drop).
struct FormsState {
  std::map<std::string, std::unique_ptr<Object>, std::less<>> objects;
  std::vector<Object*> stack;  // objects being processed, innermost last
  std::string typed;           // type-ahead so far
  std::int64_t typed_at = 0;   // clock_ms() of the last type-ahead key
  // The library's own keys of every form and menu, after the object's own
  // (lib_start gives them: they reach parts of the library above this one).
  KeyTable library_keys;
};
FormsState& forms();

// Registry.
Object* object_register(std::unique_ptr<Object> obj);  // the object as kept

// Drawing (object_draw.cpp).
void draw_object(Object& obj);
void redraw_if_shown(Object* obj);
void place_cursor(Object& obj);

// Menus (menu_moves.cpp).
// Highlights item pos; on_highlight fires (through the loop) when the item
// changes.
void menu_move_to(Object& menu, int pos);
// The item in the nearest column to the right (step 1) or left (-1) on the
// same page, nearest in rows; -1 when there is none.
int menu_beside(const Object& menu, int step);
// A key that types a character (code page 437, control characters aside).
bool printable_key(int key);
void type_ahead_reset();
// A printable key no table holds in a list: move to the matching entry.
// `texts` are the entries; `pos` is the current one. Returns the new
// position, or -1 when nothing matches.
int type_ahead_find(const std::vector<std::string>& texts, int key);
// The same, asking `by_name` for what no text starts with.
int type_ahead_find(const std::vector<std::string>& texts, int key,
                    const std::function<int(std::string_view)>& by_name);

// Numbers as typed (field_value.cpp).
double read_number(std::string_view text);
bool is_number_text(std::string_view text);  // empty counts as a number
bool numeric_char(int key);

// Every fetched object goes (with its windows), and the run stack and the
// type-ahead are forgotten: the library's start and end.
void forms_drop();
// After a resize: the shown forms and menus drawn again (and what they
// place beside their windows: a menu's page label; the cursor of the one
// being processed).
void forms_resized();

// The error tone.
void error_tone();

// Runs an event's routine; none set: the object stays.
Next call_routine(const Routine& r, Object& obj);

}  // namespace detail
}  // namespace scr
