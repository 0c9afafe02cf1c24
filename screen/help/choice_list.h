#pragma once
// A field's choice list: popped up next to the field in a window of the
// form template's attribute, with the entries of the field's block, and
// left with the entry taken or as it was.

#include "screen/windows/keytable.h"

namespace scr {

class Object;

// For the key tables: pop up the current field's choice list. Keys go to
// the form's list keys (object_set_list_keys) first; F1 is help on the
// field, Enter takes the entry and closes the list, Esc closes it as it
// was.
Next lib_choice_list(Object* obj);
// Write the current field's list entry into the field (cut to the field's
// width): what Enter does in a list whose keys give it no routine.
Next lib_choice_take(Object* obj);

namespace detail {
// After a resize: an open choice list drawn again next to its field.
void list_resized();
}  // namespace detail

}  // namespace scr
