/*
 * Holds the shell's one Program object and writes the message bar from the text kept in
 * conv_state; it also sounds the beep.
 */
#include "shell/program.h"

#include <optional>

#include "screen/library.h"
#include "units/conv_state.h"

namespace kvx {

Program& program() {
  static Program the_program;
  return the_program;
}

namespace {

int write_msgbar(std::optional<std::string> text) {
  // The text is stored before the window is looked for, so it is kept even when there is no bar to
  // write on. No text leaves the bar shown but blank.
  conv_state->msgbar_text = std::move(text);
  scr::Window* bar = program().msgbar_win.get();
  if (bar == nullptr) {
    return 1;
  }
  if (!scr::window_displayed(*bar)) {
    scr::window_show(*bar);
  }
  scr::window_clear(*bar);
  if (conv_state->msgbar_text) {
    scr::window_write(*bar, *conv_state->msgbar_text);
  }
  return 1;
}

}  // namespace

int put_msgbar(const char* text) {
  return write_msgbar(text == nullptr ? std::nullopt : std::optional<std::string>(text));
}

int put_msgbar(std::string_view text) {
  return write_msgbar(std::string(text));
}

int beep(int frequency, int duration) {
  scr::tone(frequency, duration);
  return 0;
}

}  // namespace kvx
