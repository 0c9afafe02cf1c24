#include "screen/internal/hooks.h"
#include "screen/internal/object_model.h"

namespace scr::detail {

// Every fetched object goes (with its windows); the key tables get the
// library's own entries, which the program may rebind.
void forms_reset() {
  FormsState& st = forms();
  st.stack.clear();
  st.objects.clear();
  st.typed.clear();
  st.typed_at = 0;
  item_keys().bind(key::enter, lib_select_item);
  item_keys().bind(key::esc, lib_escape);
  form_keys().bind(key::f1, lib_context_help);
  list_keys().bind(key::enter, lib_choice_take);
  list_keys().bind(key::f1, lib_context_help);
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

void help_reset() {
  help_drop();
}

}  // namespace scr::detail
