// The library's start and end: the context of the run, then each part's
// own state, in the order their screens lie over one another.

#include "screen/library.h"

#include <utility>

#include "screen/forms/object_model.h"
#include "screen/help/choice_list.h"
#include "screen/help/help.h"
#include "screen/viewer/viewer.h"
#include "screen/windows/context.h"

namespace scr {

namespace {

// Every part forgets what it held of the run before.
void drop_parts() {
  detail::forms_drop();
  detail::help_drop();
}

}  // namespace

bool lib_start(std::unique_ptr<Terminal> terminal) {
  if (!terminal || terminal->rows() <= 0 || terminal->cols() <= 0) {
    return false;
  }
  lib_end();
  if (!detail::context_start(std::move(terminal))) {
    return false;
  }
  // Help comes last: it may be open over any of the others.
  detail::context()->redraw_after_resize = {detail::forms_resized, detail::views_resized,
                                            detail::list_resized, detail::help_resized};
  drop_parts();
  // F1 in every form and menu whose own keys leave it: help on the current
  // field or item.
  detail::forms().library_keys = KeyTable({{key::f1, "", lib_context_help}});
  return true;
}

void lib_end() {
  if (!detail::context()) {
    return;
  }
  drop_parts();
  detail::context_end();
}

}  // namespace scr
