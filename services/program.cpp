/*
 * Runs the message bar from two records kept together: what the bar shows and the text made from
 * it. Messages, the key bar and restores all pass through write_msgbar, which updates both and
 * redraws the window when there is one. A refresh rebuilds the text only for the key bar, and a
 * console message borrows the bar and puts it back.
 */
#include "services/program.h"

#include <optional>
#include <string>

#include "screen/library.h"
#include "screen/windows/keytable.h"

namespace kvx {

Program& program() {
  static Program the_program;
  return the_program;
}

namespace {

constexpr int message_seconds = 2;

// The text the bar shows for `shows`, the key bar from the focused
// screen's table; none: blank.
std::optional<std::string> bar_text(const MsgbarShows& shows) {
  switch (shows.what) {
    case MsgbarShows::What::message:
      return shows.message;
    case MsgbarShows::What::keys:
      if (const scr::KeyTable* keys = scr::focused_keys()) {
        return keys->bar_text();
      }
      return std::string();
    case MsgbarShows::What::nothing:
      break;
  }
  return std::nullopt;
}

void draw_msgbar(scr::Window& bar) {
  scr::window_clear(bar);
  if (const auto& text = program().msgbar_text) {
    scr::window_write(bar, *text);
  }
}

void write_msgbar(MsgbarShows shows) {
  // The text is made before shows is moved from. Both records are kept even without a bar window,
  // so msgbar_now still answers.
  program().msgbar_text = bar_text(shows);
  program().msgbar = std::move(shows);
  scr::Window* bar = program().msgbar_win.get();
  if (bar == nullptr) {
    return;
  }
  if (!scr::window_displayed(*bar)) {
    scr::window_show(*bar);
  }
  draw_msgbar(*bar);
}

}  // namespace

int put_msgbar(const char* text) {
  if (text == nullptr) {
    write_msgbar({});
  } else {
    write_msgbar({MsgbarShows::What::message, text});
  }
  return 1;
}

int put_msgbar(std::string_view text) {
  write_msgbar({MsgbarShows::What::message, std::string(text)});
  return 1;
}

void show_key_bar() {
  write_msgbar({MsgbarShows::What::keys, {}});
}

MsgbarShows msgbar_now() {
  return program().msgbar;
}

void msgbar_restore(const MsgbarShows& shows) {
  write_msgbar(shows);
}

void msgbar_follow_focus() {
  scr::Window* bar = program().msgbar_win.get();
  if (bar == nullptr || program().msgbar.what != MsgbarShows::What::keys) {
    return;
  }
  std::optional<std::string> text = bar_text(program().msgbar);
  // Redraws only on a change, so a refresh that yields the same labels costs no drawing.
  if (text != program().msgbar_text) {
    program().msgbar_text = std::move(text);
    draw_msgbar(*bar);
  }
}

void msgbar_follow_screen() {
  if (scr::Window* bar = program().msgbar_win.get()) {
    scr::window_reshape(*bar, scr::screen_rows() - 1, 0, 1, scr::screen_cols());
    draw_msgbar(*bar);
  }
}

int beep(int frequency, int duration) {
  scr::tone(frequency, duration);
  return 0;
}

void error_beep() {
  beep(scr::error_tone_hz, scr::error_tone_ms);
}

void console_message(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c != '\a' && c != '\r' && c != '\n') {
      text.push_back(c);
    }
  }
  // Bytes that held no text, such as "\r\n", leave the bar alone; a BEL among them still rings.
  if (text.empty()) {
    if (bytes.find('\a') != std::string_view::npos) {
      scr::console_write("\a");
    }
    return;
  }
  // A copy, since put_msgbar overwrites the record. If the key bar was up, restoring it reads the
  // focused screen's table afresh.
  const MsgbarShows before = msgbar_now();
  error_beep();
  put_msgbar(std::string_view(text));
  scr::message_pause_ms(message_seconds * 1000);
  msgbar_restore(before);
}

}  // namespace kvx
