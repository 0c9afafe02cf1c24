/*
 * Moves the unit picked on the menu into the FROM or TO field of the unit bar, and runs the bar
 * once both are filled with compatible units. getunitname notes the pick in conv_state;
 * putunitname has split_pick and resolve_alias turn it into a name and a quantity, for FROM while
 * that field is empty and for TO otherwise. redisplay takes choices back, and take_prefix joins a
 * chosen prefix to the unit already stored. unit_flag carries two signals in turn: an alias was
 * found, or the units do not match.
 */
#include "shell/unit_fields.h"

#include <cstdint>
#include <string>

#include "screen/app/conv_state.h"
#include "screen/app/names.h"
#include "screen/app/program.h"
#include "screen/forms/objects.h"
#include "screen/library.h"
#include "units/base/catalogue.h"

namespace kvx {

namespace {

scr::Object* unit_bar_form() {
  return scr::object_find(names::unit_bar);
}

// A field's text, empty when the form or the field is not there.
std::string text_of(scr::Object* form, int pos) {
  scr::Field* f = form == nullptr ? nullptr : scr::field_at(*form, pos);
  return f == nullptr ? std::string() : scr::field_get_text(*f);
}

void set_text(scr::Object* form, int pos, const std::string& text) {
  if (scr::Field* f = form == nullptr ? nullptr : scr::field_at(*form, pos)) {
    scr::field_set_text(*f, text);
  }
}

void clear_named(scr::Object* form, const char* name) {
  if (scr::Field* f = form == nullptr ? nullptr : scr::field_find(*form, name)) {
    scr::field_clear(*f);
  }
}

std::uint8_t last_key_low() {
  return scr::key::low_byte(scr::last_key_code());
}

// Name before the first underscore, code from it on. A name without an
// underscore has no code.
void split_name(const std::string& picked, std::string& name, std::string& code) {
  // The code keeps its underscore and any later ones: "a_b_c" gives the name "a" and the code
  // "_b_c".
  const std::size_t underscore = picked.find('_');
  if (underscore == std::string::npos) {
    name = picked;
    code.clear();
  } else {
    name = picked.substr(0, underscore);
    code = picked.substr(underscore);
  }
}

}  // namespace

scr::Next getunitname(scr::Object*) {
  if (scr::Object* menu = scr::object_find("mainmen1")) {
    conv_state->pick_index = scr::object_current(*menu);
    conv_state->picked_name = scr::field_name_at(*menu, conv_state->pick_index);
  }
  return scr::Next::stay;
}

// The side is judged from from_field_text, so split_pick refreshes that first. With no alias,
// picked_name stays empty and unit_flag 0, and split_pick falls back to the plain name.
void resolve_alias() {
  ConvState& s = *conv_state;
  const bool from_side = s.from_field_text.empty();
  s.unit_flag = 0;
  s.picked_name.clear();
  if (const auto alias = find_alias(from_side ? s.from_code : s.to_code)) {
    s.picked_name = alias->unit;
    (from_side ? s.from_quantity : s.to_quantity) = alias->marker;
    s.unit_flag = 1;
  }
}

int split_pick() {
  ConvState& s = *conv_state;
  s.from_field_text = text_of(unit_bar_form(), 0);
  const bool from_side = s.from_field_text.empty();
  if (from_side) {
    split_name(s.picked_name, s.from_name, s.from_code);
    // The code serves as the quantity unless resolve_alias finds an alias, whose marker then
    // replaces it.
    s.from_quantity = s.from_code;
  } else {
    split_name(s.picked_name, s.to_name, s.to_code);
    s.to_quantity = s.to_code;
  }
  resolve_alias();
  if (s.unit_flag == 1) {
    // Cleared at once, since redisplay reads a 1 in this flag as incompatible units.
    s.unit_flag = 0;
  } else {
    s.picked_name = from_side ? s.from_name : s.to_name;
  }
  return 1;
}

scr::Next putunitname(scr::Object*) {
  ConvState& s = *conv_state;
  s.last_key = last_key_low();
  scr::Object* bar = unit_bar_form();
  if (bar == nullptr) {
    return scr::Next::stay;
  }
  if (s.last_key == scr::key::enter) {
    s.from_field_text = text_of(bar, 0);
    if (s.from_field_text.empty()) {
      split_pick();
      s.from_unit = s.picked_name;
      set_text(bar, 0, s.picked_name);
      // split_pick has replaced picked_name with the name to show; this reads the menu's own name
      // back.
      getunitname(nullptr);
    } else {
      split_pick();
      s.to_unit = s.picked_name;
      set_text(bar, 1, s.picked_name);
      put_key_bar(KeyBar::units);
    }
  }
  s.to_field_text = text_of(bar, 1);
  if (s.to_field_text.empty()) {
    // Only FROM is chosen: the focus goes back to the unit menu for TO.
    scr::form_set_next(*bar, scr::leave_normal);
    return scr::Next::stay;
  }
  if (compatible(s.from_quantity, s.to_quantity)) {
    s.unit_flag = 0;
    put_key_bar(KeyBar::units);
    s.from_field_text = text_of(bar, 0);
    s.to_field_text = text_of(bar, 1);
    scr::object_run(*bar, 0);
    return scr::Next::stay;
  }
  // With the flag at 1, redisplay acts even though the key was not Esc. TO is cleared before that
  // call, so redisplay finds it empty, keeps FROM because of the flag, and sets the flag back to
  // 0.
  s.unit_flag = 1;
  error_beep();
  put_msgbar(incompatible_message);
  scr::wait_ms(incompatible_pause_ms);
  clear_named(bar, "to");
  scr::form_set_next(*bar, scr::leave_escape);
  redisplay(nullptr);
  return scr::Next::stay;
}

scr::Next redisplay(scr::Object*) {
  ConvState& s = *conv_state;
  s.last_key = last_key_low();
  if (s.last_key == scr::key::esc || s.unit_flag == 1) {
    scr::Object* bar = unit_bar_form();
    s.to_field_text = text_of(bar, 1);
    // Esc takes back one choice at a time: the first clears TO and leaves FROM, the next finds TO
    // empty and clears FROM and both prefixes.
    if (!s.to_field_text.empty()) {
      clear_named(bar, "to");
      s.to_prefix = no_prefix;
      getunitname(nullptr);
    } else {
      if (s.unit_flag != 1) {
        clear_named(bar, "from");
        s.prefix_flag = no_prefix;
        s.from_prefix = no_prefix;
        s.to_prefix = no_prefix;
      }
      clear_named(bar, "to");
      s.unit_flag = 0;
      getunitname(nullptr);
    }
  }
  put_key_bar(KeyBar::unit_menu);
  return scr::Next::stay;
}

int read_choice(scr::Field& field, scr::Object&) {
  ConvState& s = *conv_state;
  s.choice_text = scr::choice_get(field);
  // The prefix is the first word within six characters: "kilo   x" is cut to "kilo  " and then to
  // "kilo".
  s.prefix_text = s.choice_text.substr(0, 6);
  if (const std::size_t blank = s.prefix_text.find(' '); blank != std::string::npos) {
    s.prefix_text.resize(blank);
  }
  s.choice_text.clear();
  scr::field_clear(field);
  return 1;
}

scr::Next take_prefix(scr::Object*) {
  ConvState& s = *conv_state;
  scr::Object* bar = unit_bar_form();
  if (bar == nullptr) {
    return scr::Next::stay;
  }
  s.pick_index = scr::object_current(*bar);
  if (s.pick_index == 0 || s.pick_index == 1) {
    const bool from_side = s.pick_index == 0;
    if (scr::Field* field = scr::field_find(*bar, from_side ? "from" : "to")) {
      read_choice(*field, *bar);
      (from_side ? s.from_prefix : s.to_prefix) = s.prefix_text;
      // The side's prefix has its copy before the unit is appended: "kilo" stays there while
      // prefix_text grows to "kilometer" for the unit "meter". read_choice has emptied the field,
      // so the joined text is written back below.
      s.prefix_text += from_side ? s.from_unit : s.to_unit;
      std::string& label = from_side ? s.from_label : s.to_label;
      label = s.prefix_text;
      set_text(bar, s.pick_index, label);
    }
  }
  s.prefix_flag = "TRUE";
  return scr::Next::stay;
}

}  // namespace kvx
