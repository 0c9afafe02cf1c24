#pragma once
// Key tables: plain data, {key code, routine}. Searched in a fixed order
// (the global table, then form_keys, then the current field's or item's
// own table, then the library's built-in handling); the first table that
// holds the key decides. Entries are rebound at run time.
//
// A routine returns 0 to end the object being processed, 1 or -1 to let it
// go on.

#include <vector>

#include "screen/platform/keys.h"

namespace scr {

class Object;
using Routine = int (*)(Object* obj);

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
