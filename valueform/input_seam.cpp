// The conversion request reads and writes the real value form.

#include "history/history.h"
#include "screen/app/names.h"
#include "screen/app/program.h"
#include "screen/forms/objects.h"
#include "screen/library.h"
#include "valueform/get_input.h"
#include "valueform/value_form.h"

namespace kvx {

namespace {

scr::Field* calc_field(int pos) {
  scr::Object* calc = scr::object_find(names::value_form);
  return calc == nullptr ? nullptr : scr::field_at(*calc, pos);
}

class ScreenInputSeam final : public InputSeam {
 public:
  int last_key_code() override { return scr::last_key_code(); }
  double read_value_field() override {
    const scr::Field* f = calc_field(0);
    return f == nullptr ? 0.0 : scr::field_get_value(*f);
  }
  bool validate_value_form() override {
    scr::Object* calc = scr::object_find(names::value_form);
    return calc == nullptr || scr::field_validate(*calc) != 0;
  }
  void clear_field_message() override { scr::message_clear(); }
  void set_result_field(std::string_view text) override {
    if (scr::Field* f = calc_field(1)) {
      scr::field_set_text(*f, text);
    }
  }
  void clear_result_field() override {
    if (scr::Field* f = calc_field(1)) {
      scr::field_clear(*f);
    }
  }
  void put_msgbar(std::string_view text) override { kvx::put_msgbar(text); }
  void error_tone() override { error_beep(); }
  void restore_key_bar() override { put_key_bar(KeyBar::value_form); }
  void wait_seconds(int seconds) override { scr::wait_seconds(seconds); }
  // The result is on the screen before the disk is touched: recording it
  // may wait for a lock or a slow disk.
  void append_history() override {
    scr::refresh();
    kvx::append_history();
  }
};

}  // namespace

void install_input_seam() {
  static ScreenInputSeam seam;
  set_input_seam(&seam);
}

scr::Next get_input_routine(scr::Object*) {
  get_input();
  return scr::Next::stay;
}

}  // namespace kvx
