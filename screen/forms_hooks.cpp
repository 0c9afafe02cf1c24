#include "screen/internal/hooks.h"
#include "screen/internal/object_model.h"

namespace scr::detail {

// Every fetched object goes (with its windows and its keys).
void forms_reset() {
  FormsState& st = forms();
  st.stack.clear();
  st.objects.clear();
  st.typed.clear();
  st.typed_at = 0;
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
