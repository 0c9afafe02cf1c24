// The main menu's own keys: Esc (clear units, or the exit question) and
// PgUp / PgDn.

#include <cstdint>

#include "fullscreen/routines.h"
#include "fullscreen/unit_fields.h"
#include "screen/forms/objects.h"
#include "screen/library.h"
#include "screen/windows/window.h"
#include "services/names.h"
#include "services/program.h"

namespace kvx {

namespace {

constexpr const char* exit_question = "Do you want to exit the program? (y / n)";

// Only the low byte counts, so an extended key whose low byte is a letter
// answers as that letter (Shift-F6, 0x159, is a 'Y').
std::uint8_t answer_key() {
  std::uint8_t c = scr::key::low_byte(scr::key_get());
  if (c >= 'a' && c <= 'z') {
    c = static_cast<std::uint8_t>(c - 'a' + 'A');
  }
  return c;
}

void hide_msgbar(Program& p) {
  if (p.msgbar_win) {
    scr::window_hide(*p.msgbar_win);
  }
}

void take_down(std::string_view name) {
  if (scr::Object* obj = scr::object_find(name)) {
    scr::object_down(*obj);
  }
}

}  // namespace

scr::Next confirm_exit(Program& p, scr::Object*) {
  scr::Object* bar = scr::object_find(names::unit_bar);
  scr::Field* from = bar == nullptr ? nullptr : scr::field_at(*bar, 0);
  std::string& from_text = p.from_field_text;
  from_text = from == nullptr ? std::string() : scr::field_get_text(*from);
  if (!from_text.empty()) {
    redisplay(nullptr);
    return scr::Next::stay;
  }
  put_msgbar(exit_question);
  for (;;) {
    const std::uint8_t answer = answer_key();
    if (answer == 'N') {
      hide_msgbar(p);
      redisplay(nullptr);
      return scr::Next::stay;
    }
    if (answer == 'Y') {
      hide_msgbar(p);
      scr::screen_clear();
      take_down(names::unit_bar);
      take_down(names::value_form);
      return scr::Next::leave;
    }
    error_beep();
  }
}

scr::Next menu_page(scr::Object* menu) {
  const std::uint8_t last_key = scr::key::low_byte(scr::last_key_code());
  if (menu == nullptr) {
    return scr::Next::stay;
  }
  if (last_key == scr::key::low_byte(scr::key::pgup)) {
    scr::page_up(*menu);
    scr::item_prev(*menu);
  } else {
    scr::page_down(*menu);
    scr::item_next(*menu);
  }
  return scr::Next::stay;
}

}  // namespace kvx
