// Enter in the value form on the real screen: the form's fields, the message
// bar, the pause, and the history with the unit bar's texts.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "history/history.h"
#include "screen/forms/objects.h"
#include "screen/help/pick_list.h"
#include "screen/library.h"
#include "services/names.h"
#include "services/program.h"
#include "units/unit_lookup.h"
#include "valueform/every_value.h"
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

namespace {

constexpr std::string_view cannot_be_shown = "cannot be shown";
constexpr std::size_t value_width = 20;

// A row of the list: the value right-aligned, then its unit.
std::string value_row(const UnitValue& v) {
  std::string value(v.value ? std::string_view(*v.value) : cannot_be_shown);
  if (value.size() < value_width) {
    value.insert(0, value_width - value.size(), ' ');
  }
  return value + "  " + std::string(v.unit);
}

// Typing in the list jumps to a unit by any name it answers to. A row's
// unit follows the first two blanks after its value, which holds none.
int row_of_unit_named(const std::vector<std::string>& rows, std::string_view typed) {
  std::vector<std::string_view> listed;
  listed.reserve(rows.size());
  for (const std::string_view row : rows) {
    const std::size_t gap = row.find("  ", std::min(row.size(), row.find_first_not_of(' ')));
    listed.push_back(gap == std::string_view::npos ? std::string_view() : row.substr(gap + 2));
  }
  return typed_unit_among(listed, typed);
}

// The TO unit as if picked on the unit menu, without a prefix.
void pick_to_unit(std::string_view unit) {
  UnitBarState& s = unit_bar_state();
  s.to_unit = std::string(unit);
  s.to_prefix = -1;
  if (const UnitRecord* u = find_unit(unit)) {
    s.to_quantity = std::string(u->marker());
  }
  if (scr::Object* bar = scr::object_find(names::unit_bar)) {
    if (scr::Field* to = scr::field_at(*bar, 1)) {
      scr::field_set_text(*to, unit);
    }
  }
  program().to_field_text = std::string(unit);
}

}  // namespace

scr::Next show_every_value(scr::Object*) {
  const scr::Field* result = calc_field(1);
  UnitBarState& s = unit_bar_state();
  const std::vector<UnitValue> values = result == nullptr || scr::field_get_text(*result).empty()
                                            ? std::vector<UnitValue>()
                                            : every_value(s.input_value, s);
  if (values.empty()) {
    error_beep();  // nothing converted yet
    return scr::Next::stay;
  }
  scr::PickList list;
  list.title = " " + unit_bar_text(0) + " in every unit ";
  int start = 0;
  for (const UnitValue& v : values) {
    if (v.unit == s.to_unit) {
      start = static_cast<int>(list.entries.size());
    }
    list.entries.push_back(value_row(v));
  }
  list.start = start;
  list.attr = 0x1F;  // the value form's
  list.keys = scr::KeyTable({{scr::key::enter, "Convert to It"}, {scr::key::esc, "Back"}});
  list.find_by_name = row_of_unit_named;
  const int taken = scr::pick_from_list(list);
  if (taken >= 0) {
    pick_to_unit(values[static_cast<std::size_t>(taken)].unit);
    ScreenValueForm screen;
    enter_value('\r', s, screen);
  }
  return scr::Next::stay;
}

}  // namespace kvx
