/*
 * Moves a highlighted menu item through the shared unit-bar state into the FROM or TO field, and
 * starts the unit bar once both units are chosen and compatible. getunitname stores the raw item
 * name, split_pick breaks it into name and code, resolve_alias may replace the name and quantity,
 * and putunitname writes the result to the screen. There is no mode flag for the side being
 * picked: an empty FROM text means FROM, otherwise TO. The prefix functions work on the same state
 * afterwards, rebuilding a field's text from its stored unit.
 */
#include "fullscreen/unit_fields.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/forms/objects.h"
#include "screen/help/choice_list.h"
#include "screen/library.h"
#include "services/names.h"
#include "services/program.h"
#include "units/base/catalogue.h"
#include "units/conversion.h"
#include "units/unit_lookup.h"
#include "valueform/unit_bar_state.h"

namespace kvx {

namespace {

scr::Object* unit_bar_form() {
  return scr::object_find(names::unit_bar);
}

// A field's text, empty when the form or the field is not there.
std::string text_of(scr::Object* form, int pos) {
  // A missing form or field reads as empty, so callers can't tell it from an unfilled field.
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
  // For example, "metre_L" gives the name "metre" and the code "_L"; the underscore stays with the
  // code.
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
  // Without the menu the previous pick stays as it was. The object argument is unused, which is
  // why callers here may pass nullptr.
  if (scr::Object* menu = scr::object_find(names::unit_menu)) {
    UnitBarState& s = unit_bar_state();
    s.pick_index = scr::object_current(*menu);
    s.picked_name = scr::field_name_at(*menu, s.pick_index);
  }
  return scr::Next::stay;
}

bool resolve_alias() {
  UnitBarState& s = unit_bar_state();
  // Relies on split_pick having just refreshed from_field_text and stored this side's code.
  const bool from_side = program().from_field_text.empty();
  // On a failed lookup the name stays empty, and split_pick then fills in the plain one.
  s.picked_name.clear();
  if (const auto alias = find_alias(from_side ? s.from_code : s.to_code)) {
    s.picked_name = alias->unit;
    (from_side ? s.from_quantity : s.to_quantity) = alias->marker;
    return true;
  }
  return false;
}

int split_pick() {
  UnitBarState& s = unit_bar_state();
  Program& p = program();
  // Must be read before FROM is written: once that field has text, the pick counts as TO.
  p.from_field_text = text_of(unit_bar_form(), 0);
  const bool from_side = p.from_field_text.empty();
  if (from_side) {
    split_name(s.picked_name, s.from_name, s.from_code);
    // The code itself serves as the quantity unless resolve_alias replaces it with the alias's
    // marker.
    s.from_quantity = s.from_code;
  } else {
    split_name(s.picked_name, s.to_name, s.to_code);
    s.to_quantity = s.to_code;
  }
  if (!resolve_alias()) {
    s.picked_name = from_side ? s.from_name : s.to_name;
  }
  return 1;
}

namespace {

// Esc clears TO, else FROM and the prefixes; after a refused TO unit it
// clears that alone, and the key bar of the unit menu comes back.
scr::Next clear_units(bool refused_to) {
  UnitBarState& s = unit_bar_state();
  Program& p = program();
  // With any other key and no refusal, nothing is cleared and only the key bar is shown.
  if (last_key_low() == scr::key::esc || refused_to) {
    scr::Object* bar = unit_bar_form();
    p.to_field_text = text_of(bar, 1);
    // TO goes first, so a second Esc is needed to reach FROM.
    if (!p.to_field_text.empty()) {
      clear_named(bar, "to");
      s.to_prefix = -1;
      getunitname(nullptr);
    } else {
      if (!refused_to) {
        clear_named(bar, "from");
        s.prefixed = false;
        s.from_prefix = -1;
        s.to_prefix = -1;
      }
      clear_named(bar, "to");
      getunitname(nullptr);
    }
  }
  show_key_bar();
  return scr::Next::stay;
}

}  // namespace

scr::Next putunitname(scr::Object*) {
  UnitBarState& s = unit_bar_state();
  Program& p = program();
  scr::Object* bar = unit_bar_form();
  if (bar == nullptr) {
    return scr::Next::stay;
  }
  if (last_key_low() == scr::key::enter) {
    p.from_field_text = text_of(bar, 0);
    if (p.from_field_text.empty()) {
      split_pick();
      s.from_unit = s.picked_name;
      set_text(bar, 0, s.picked_name);
      // split_pick has replaced picked_name with the bare unit name. Reading the menu again
      // restores the full item name, so that a following Enter can split off its code for TO.
      getunitname(nullptr);
    } else {
      split_pick();
      s.to_unit = s.picked_name;
      set_text(bar, 1, s.picked_name);
      show_key_bar();
    }
  }
  // Reached after other keys too, so a bar that already holds both units is checked and run
  // without a new pick.
  p.to_field_text = text_of(bar, 1);
  if (p.to_field_text.empty()) {
    // Only FROM is chosen: the focus goes back to the unit menu for TO.
    scr::form_set_next(*bar, scr::leave_normal);
    return scr::Next::stay;
  }
  if (compatible(s.from_quantity, s.to_quantity)) {
    show_key_bar();
    p.from_field_text = text_of(bar, 0);
    p.to_field_text = text_of(bar, 1);
    scr::object_run(*bar, 0);
    return scr::Next::stay;
  }
  error_beep();
  put_msgbar(error_text(ConvError::incompatible_units).screen);
  scr::message_pause_ms(incompatible_pause_ms);
  clear_named(bar, "to");
  scr::form_set_next(*bar, scr::leave_escape);
  // TO is already empty here, so this takes the branch that keeps FROM and reads the highlighted
  // item again, ready for another TO.
  clear_units(true);
  return scr::Next::stay;
}

scr::Next redisplay(scr::Object*) {
  return clear_units(false);
}

std::string read_choice(scr::Field& field, scr::Object&) {
  // The text is taken before the field is cleared below. An entry starting "kilo  " is cut to
  // "kilo"; one that starts with a blank gives an empty prefix.
  std::string prefix = scr::choice_get(field).substr(0, 6);
  if (const std::size_t blank = prefix.find(' '); blank != std::string::npos) {
    prefix.resize(blank);
  }
  scr::field_clear(field);
  return prefix;
}

// What the prefix list says of a unit that takes no prefix.
constexpr std::string_view no_prefix_message = "No SI prefix applies to a fuel economy.";

scr::Next take_prefix(scr::Object*) {
  UnitBarState& s = unit_bar_state();
  scr::Object* bar = unit_bar_form();
  if (bar == nullptr) {
    return scr::Next::stay;
  }
  // pick_index now holds a position in the unit bar, not in the unit menu: 0 is FROM, 1 is TO.
  s.pick_index = scr::object_current(*bar);
  if (s.pick_index == 0 || s.pick_index == 1) {
    const bool from_side = s.pick_index == 0;
    if (scr::Field* field = scr::field_find(*bar, from_side ? "from" : "to")) {
      // The stored unit carries no prefix, so a new choice replaces the old one: "kilometre"
      // becomes "millimetre", not "millikilometre".
      const std::string& unit = from_side ? s.from_unit : s.to_unit;
      std::string prefix;
      if (scr::choice_get(*field).starts_with(no_prefix_entry)) {
        scr::field_clear(*field);  // the entry that takes the prefix away
      } else if (const int u = unit_index(unit);
                 u >= 0 && prefix_exponent(static_cast<std::size_t>(u)) == 0) {
        // The field keeps its unit as it was; the pick is no prefix.
        read_choice(*field, *bar);
        set_text(bar, s.pick_index, unit);
        error_beep();
        put_msgbar(no_prefix_message);
        return scr::Next::stay;
      } else {
        prefix = read_choice(*field, *bar);
      }
      // A prefix that find_prefix doesn't know is stored as -1, the same value Esc leaves.
      const std::optional<std::size_t> known = find_prefix(prefix);
      (from_side ? s.from_prefix : s.to_prefix) =
          known ? static_cast<std::int8_t>(*known) : std::int8_t{-1};
      // The field shows the entry as chosen, whatever it is.
      set_text(bar, s.pick_index, prefix + (from_side ? s.from_unit : s.to_unit));
    }
  }
  s.prefixed = true;
  return scr::Next::stay;
}

// The list opens at the field's prefix, or at the entry that takes it
// away when the field has none.
scr::Next open_prefix_list(scr::Object* obj) {
  UnitBarState& s = unit_bar_state();
  scr::Object* bar = unit_bar_form();
  if (bar != nullptr) {
    const int pos = scr::object_current(*bar);
    if (scr::Field* field = scr::field_at(*bar, pos); field != nullptr && (pos == 0 || pos == 1)) {
      const std::int8_t prefix = pos == 0 ? s.from_prefix : s.to_prefix;
      // Entry 0 takes the prefix away, so stored indexes are shifted by one: -1 opens at 0, 0 at
      // 1, 3 at 4.
      scr::choice_set_current(*field, prefix < 0 ? 0 : prefix + 1);
    }
  }
  return scr::lib_choice_list(obj);
}

int unit_item_named(const std::vector<std::string>& items, std::string_view typed) {
  std::vector<std::string_view> listed;
  listed.reserve(items.size());
  for (std::string_view text : items) {
    // An all-blank item has no first non-blank, so min limits the cut to its whole length. It
    // stays in the list as an empty text, which keeps positions equal to those in items.
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(' ')));
    // For " km/h " the last non-blank is now at 3, so four characters remain. With none, npos + 1
    // wraps to 0 and the text is empty.
    listed.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  return typed_unit_among(listed, typed);
}

}  // namespace kvx
