#include "valueform/value_form.h"

#include "screen/forms/objects.h"
#include "services/names.h"
#include "services/program.h"

namespace kvx {

namespace {
scr::Object* value_form() {
  return scr::object_find(names::value_form);
}
}  // namespace

scr::Next open_calc(scr::Object*) {
  scr::Object* calc = value_form();
  show_key_bar();
  if (calc == nullptr || scr::object_displayed(*calc)) {
    return scr::Next::stay;
  }
  // The units may have changed since the form was last up: a result left
  // from then would stand beside them as if it were theirs.
  if (scr::Field* result = scr::field_at(*calc, 1)) {
    scr::field_clear(*result);
  }
  // The number kept from before is offered as a whole: Enter converts it
  // for the new units, and typing a new one replaces it instead of being
  // appended to it.
  if (scr::Field* value = scr::field_at(*calc, 0)) {
    scr::field_mark(*value);
  }
  scr::fm_up(*calc);
  scr::object_run(*calc, 0);
  return scr::Next::stay;
}

scr::Next clear_value_fields(scr::Object*) {
  scr::Object* calc = value_form();
  if (calc != nullptr && scr::object_displayed(*calc)) {
    for (int pos : {0, 1}) {
      if (scr::Field* f = scr::field_at(*calc, pos)) {
        scr::field_clear(*f);
      }
    }
  }
  return scr::Next::stay;
}

scr::Next clear_calc(scr::Object*) {
  if (scr::Object* calc = value_form()) {
    scr::object_down(*calc);
  }
  return scr::Next::stay;
}

}  // namespace kvx
