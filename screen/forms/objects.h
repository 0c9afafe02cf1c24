#pragma once
// Screen objects: forms (fields in order, position 0, 1, ...) and menus
// (items in order, on one or more pages). Both are processed by nested
// loops: a routine called from one object may run another, which takes the
// focus until it is left.
//
// Menu items are addressed like fields (field_at, field_name_at, the
// current position), so the same operations serve both kinds.
//
// Events (named in the screen definitions, resolved through the program's
// routine table when the object is fetched):
//   object  on_enter      gains control: when run, and again whenever a
//                         nested object it ran returns
//           on_esc        left by Esc (the key, or form_set_next 32002)
//           on_leave      left normally (form_set_next 32001)
//   field   on_focus      the field gains the focus
//   item    on_highlight  the item becomes the highlighted one
// The current field's on_focus (a menu: the current item's on_highlight)
// also fires right after every on_enter, unless the object is being left.
//           on_select     the item is chosen (Enter, lib_select_item)
//           call          or: the object the item runs when chosen; one
//                         the item put up is taken down when it is left
//
// object_run(obj, pos) called while obj is the object being processed right
// now only moves its focus to pos and returns at once; otherwise it runs
// obj's loop nested until obj is left. A form left by form_set_next leaves
// before its fields' events run.
//
// What a routine's result does: see Next in keytable.h.
//
// A key goes to the object's own table (object_set_keys), then to the
// library's (F1: help on the current field or item), then to the built-in
// handling: in menus Up/Left and Down/Right move one item, Home/End to the
// first/last, PgUp/PgDn as page_up + item_prev / page_down + item_next,
// Enter chooses (lib_select_item), Esc leaves, and printable keys are
// type-ahead; in forms printable keys, Backspace, Del, Home, End, Left,
// Right and Ins (insert/overwrite) edit the current field, Tab/Down and
// Shift-Tab/Up move between the editable fields, Enter moves to the next
// editable field and leaves the form (normally) on the last one, Esc
// leaves. Moving away from a field runs its entry check first.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/forms/menu_columns.h"
#include "screen/windows/keytable.h"

namespace scr {

struct Window;
class MemFile;

inline constexpr int leave_normal = 32001;
inline constexpr int leave_escape = 32002;

enum class ObjectKind { form, menu };
enum class FieldKind { text, numeric };

class Object;
class Field;

// --- keys ---
// The object's own keys, and those of its fields' choice lists, given
// once, when the object has been fetched (see keytable.h).
void object_set_keys(Object& obj, KeyTable keys);
// Type-ahead on a menu: the position among its item texts of the item a
// typed name names when no text starts with it (a unit's symbol); -1: none.
using ItemNamer = int (*)(const std::vector<std::string>& items, std::string_view typed);
void menu_set_item_namer(Object& menu, ItemNamer namer);
void object_set_list_keys(Object& obj, KeyTable keys);

// --- finding and releasing fetched objects ---
Object* object_find(std::string_view name);  // null when not fetched
void object_free(Object* obj);               // null is fine; a running object goes when left
ObjectKind object_kind(const Object& obj);
const std::string& object_name(const Object& obj);
const std::string& object_help(const Object& obj);
Window& object_window(Object& obj);

// --- processing ---
bool fm_up(Object& obj);        // put on the screen (displayed flag set)
void object_down(Object& obj);  // take off the screen, with the objects it called
bool object_displayed(const Object& obj);
// Form from field pos / menu from item pos. Returns how the nested run was
// left (leave_normal or leave_escape), 1 when only the focus moved, 0 when
// nesting went too deep (the error tone).
int object_run(Object& obj, int pos);
int menu_run(Object& menu, int item);
void form_set_next(Object& obj, int code);  // leave_normal or leave_escape
int object_current(const Object& obj);      // current field or item position
Object* object_active();                    // the object being processed, or null

// --- fields and items ---
int field_count(const Object& obj);
Field* field_at(Object& obj, int pos);                  // null when out of range
Field* field_find(Object& obj, std::string_view name);  // null when none has the name
std::string field_name_at(const Object& obj, int pos);  // empty when out of range
const std::string& field_name(const Field& f);
const std::string& field_help(const Field& f);
// The field's text without trailing blanks (a menu item: its display text).
std::string field_get_text(const Field& f);
// A numeric field's value: what a user types for a number, sign and
// exponent included; an empty or unparsable entry reads as 0.0.
double field_get_value(const Field& f);
void field_set_text(Field& f, std::string_view text);  // cut to the field's width
void field_clear(Field& f);
// Marks the entry as a whole (a form field that holds text): the first
// character typed replaces it, an editing key edits it and ends the mark.
// Setting or clearing the text ends the mark too.
void field_mark(Field& f);
int field_validate(Object& obj);  // the entry check of the current field; 1 when it passes

// --- menus ---
void page_up(Object& menu);    // highlight to the first item of the current page
void page_down(Object& menu);  // highlight to the last item of the current page
void item_prev(Object& menu);  // to the previous item (turning the page when needed)
void item_next(Object& menu);  // to the next item (turning the page when needed)
// True when the menu's headings (its texts, in order) and items are where
// lay_out_columns puts `groups` in the menu's window as it is.
bool menu_laid_out_in_columns(const Object& menu, const std::vector<MenuGroup>& groups);
// The menu in a window of rows x cols at top, left, its headings and items
// placed anew by lay_out_columns; the highlighted item stays highlighted,
// on the page shown. False, and nothing changed, when the groups do not
// hold the menu's items.
bool menu_lay_out_in_columns(Object& menu, const std::vector<MenuGroup>& groups, int top, int left,
                             int rows, int cols);

// --- choice lists (a field's pop-up list, read from a memory file block) ---
bool field_has_choices(const Field& f);
Window* field_list_window(Field& f);         // the list's pop-up window, or null
int choice_current(const Field& f);          // the entry the list is on
void choice_set_current(Field& f, int pos);  // the entry the list opens on
std::string choice_get(const Field& f);      // that entry's text

// --- the library's own routines, for the key tables ---
Next lib_select_item(Object* obj);  // choose the current menu item
Next lib_escape(Object* obj);       // leave the current object as by Esc
// Help and choice lists have theirs in help/help.h and help/choice_list.h.

}  // namespace scr
