// Enter in the value form on the real screen: the form's fields, the message
// bar, the pause, and the history with the unit bar's texts.

#include "history/history.h"
#include "screen/forms/objects.h"
#include "screen/library.h"
#include "services/names.h"
#include "services/program.h"
#include "valueform/get_input.h"
#include "valueform/value_form.h"

namespace kvx {

namespace {

constexpr int refusal_pause_s = 2;

scr::Field* calc_field(int pos) {
  scr::Object* calc = scr::object_find(names::value_form);
  return calc == nullptr ? nullptr : scr::field_at(*calc, pos);
}

void clear_result_field() {
  if (scr::Field* f = calc_field(1)) {
    scr::field_clear(*f);
  }
}

// A field's text, empty when the form or the field is not there.
std::string unit_bar_text(int pos) {
  scr::Object* bar = scr::object_find(names::unit_bar);
  const scr::Field* f = bar == nullptr ? nullptr : scr::field_at(*bar, pos);
  return f == nullptr ? std::string() : scr::field_get_text(*f);
}

class ScreenValueForm final : public ValueFormScreen {
 public:
  std::optional<double> typed_number() override {
    scr::Object* calc = scr::object_find(names::value_form);
    if (calc != nullptr && scr::field_validate(*calc) == 0) {
      return std::nullopt;
    }
    const scr::Field* f = calc_field(0);
    return f == nullptr ? 0.0 : scr::field_get_value(*f);
  }
  std::string typed_text() override {
    const scr::Field* f = calc_field(0);
    return f == nullptr ? std::string() : scr::field_get_text(*f);
  }
  // The number converted stays marked, as a number kept from before is:
  // Enter converts it again, the first character typed starts a new one,
  // an editing key edits it.
  void show_result(std::string_view text) override {
    if (scr::Field* f = calc_field(1)) {
      scr::field_set_text(*f, text);
    }
    if (scr::Field* value = calc_field(0)) {
      scr::field_mark(*value);
    }
  }
  void refuse(std::string_view message) override {
    error_beep();
    put_msgbar(message);
    clear_result_field();
    scr::message_pause_ms(refusal_pause_s * 1000);
    show_key_bar();
  }
  void refuse_entry() override {
    clear_result_field();
    scr::message_pause_ms(refusal_pause_s * 1000);
    scr::message_clear();
    show_key_bar();
  }
  // The result is on the screen before the disk is touched: recording it
  // may wait for a lock or a slow disk.
  void record(double value, int digits, std::string_view result) override {
    scr::refresh();
    Program& p = program();
    p.from_field_text = unit_bar_text(0);
    p.to_field_text = unit_bar_text(1);
    const std::string typed = typed_text();
    append_history({value, digits, p.from_field_text, result, p.to_field_text, typed});
  }
};

}  // namespace

int get_input() {
  ScreenValueForm screen;
  return enter_value(scr::last_key_code(), unit_bar_state(), screen);
}

scr::Next get_input_routine(scr::Object*) {
  get_input();
  return scr::Next::stay;
}

}  // namespace kvx
