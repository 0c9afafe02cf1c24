/*
 * Message bar changes pass through write_msgbar, which stores the text in the conversion state
 * before it looks for the bar window. The stored text therefore survives a missing window and can
 * be drawn again when the screen changes size. Console messages borrow the bar for a short wait
 * and then restore what it showed.
 */
#include "screen/app/program.h"

#include <optional>
#include <string>

#include "screen/app/conv_state.h"
#include "screen/library.h"

namespace kvx {

Program& program() {
  static Program the_program;
  return the_program;
}

namespace {

constexpr int message_seconds = 2;

void draw_msgbar(scr::Window& bar) {
  scr::window_clear(bar);
  if (conv_state->msgbar_text) {
    scr::window_write(bar, *conv_state->msgbar_text);
  }
}

int write_msgbar(std::optional<std::string> text) {
  conv_state->msgbar_text = std::move(text);
  scr::Window* bar = program().msgbar_win.get();
  if (bar == nullptr) {
    return 1;
  }
  if (!scr::window_displayed(*bar)) {
    scr::window_show(*bar);
  }
  draw_msgbar(*bar);
  return 1;
}

}  // namespace

int put_msgbar(const char* text) {
  return write_msgbar(text == nullptr ? std::nullopt : std::optional<std::string>(text));
}

int put_msgbar(std::string_view text) {
  return write_msgbar(std::string(text));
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

const std::string& key_bar(KeyBar bar) {
  // The enum value is the array index, so KeyBar and key_bar_count must change together.
  return program().key_bars[static_cast<std::size_t>(bar)];
}

int put_key_bar(KeyBar bar) {
  return put_msgbar(std::string_view(key_bar(bar)));
}

void console_message(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c != '\a' && c != '\r' && c != '\n') {
      text.push_back(c);
    }
  }
  // A lone line end such as "\r\n" leaves no text and holds no BEL, so nothing happens.
  if (text.empty()) {
    if (bytes.find('\a') != std::string_view::npos) {
      scr::console_write("\a");
    }
    return;
  }
  // Taken before put_msgbar overwrites the stored text; no value here brings back a blank bar.
  std::optional<std::string> before = conv_state->msgbar_text;
  error_beep();
  put_msgbar(std::string_view(text));
  scr::wait_seconds(message_seconds);
  write_msgbar(std::move(before));
}

}  // namespace kvx
