#pragma once
// Key tables: plain data, {key code, routine}. Searched in a fixed order
// (the global table, then form_keys, then the current field's or item's
// own table, then the library's built-in handling); the first table that
// holds the key decides. Entries are rebound at run time.

#include <vector>

#include "screen/platform/keys.h"

namespace scr {

class Object;

// What a routine says happens next, wherever it runs: a key routine, an
// event (on_enter, on_focus, on_highlight, on_select, on_esc, on_leave), a
// routine of the viewer, of help or of a choice list.
//   stay   the screen being processed goes on
//   leave  it ends: a form or menu is left normally (its on_leave fires),
//          the viewer and help end, a choice list closes; a menu item's
//          on_select that says leave does not run the item's call
enum class Next { stay, leave };

// Events receive the object they belong to; key routines the object being
// processed (null in the viewer).
using Routine = Next (*)(Object* obj);

struct KeyBinding {
  KeyCode key;
  Routine routine;
};

class KeyTable {
 public:
  void bind(KeyCode key, Routine routine);  // replaces an existing entry
  void unbind(KeyCode key);
  Routine find(KeyCode key) const;  // null when the table does not hold the key
  const std::vector<KeyBinding>& entries() const { return entries_; }

 private:
  std::vector<KeyBinding> entries_;
};

// The library's tables (reset to their defaults by lib_start).
KeyTable& global_keys();
KeyTable& form_keys();   // every form and menu, searched first
KeyTable& field_keys();  // fields of forms
KeyTable& item_keys();   // menu items
KeyTable& view_keys();   // the memory-file viewer
KeyTable& help_keys();   // the help window
KeyTable& list_keys();   // choice lists

}  // namespace scr
