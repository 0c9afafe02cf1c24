#pragma once
// A field's choice list: popped up next to the field in a window of the
// form template's attribute, with the entries of the field's block, and
// left with the entry taken or as it was.

#include "screen/windows/keytable.h"

namespace scr {

class Object;

// For binding in the key tables: pop up the current field's choice list.
Next lib_choice_list(Object* obj);
// In list_keys: write the list's current entry into its field (cut to the
// field's width). The default for Enter in choice lists.
Next lib_choice_take(Object* obj);

namespace detail {
// After a resize: an open choice list drawn again next to its field.
void list_resized();
}  // namespace detail

}  // namespace scr
