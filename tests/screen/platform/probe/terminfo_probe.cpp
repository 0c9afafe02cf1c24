// A tiny program for the real-terminal test: draws a window through the
// terminfo backend, then shows the code of every key it reads until 'q'.
// After each screen it signals the tmux channel named by PROBE_CHANNEL, so
// the test knows when to look.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/library.h"
#include "screen/platform/terminfo_terminal.h"
#include "screen/windows/window.h"

namespace {

void signal_ready() {
  if (const char* channel = std::getenv("PROBE_CHANNEL")) {
    std::string cmd = std::string("tmux wait-for -S ") + channel;
    if (std::system(cmd.c_str()) != 0) {
      std::exit(2);
    }
  }
}

}  // namespace

int main() {
  using namespace scr;
  std::string error;
  auto term = make_terminfo_terminal(&error);
  if (!term) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  lib_start(std::move(term));
  cursor_set_shape(CursorShape::hidden);
  // A dotted background, so that the shadow shows over characters.
  auto back = window_create(0, 0, screen_rows(), screen_cols(), 0x07, nullptr);
  for (int r = 0; r < screen_rows(); ++r) {
    window_write_at(*back, r, 0, std::string(static_cast<std::size_t>(screen_cols()), '.'));
  }
  window_show(*back);
  auto w = window_create(2, centred, 15, 68, 0x0C, &border_block);
  window_set_border_attr(*w, 0x18);
  window_set_shadow(*w, true);
  window_set_title(*w, " P R O B E ", TitlePos::top_center, 0x18);
  window_open(*w);
  window_write_at(*w, 0, 0, "meters\xFD");
  window_write_attr(*w, 2, 0, "HIGHLIGHT", 0x70);
  window_write_at(*w, 1, 0, "\xC9\xCD\xBB\xBA\xC8\xBC\xB0\xB1\xB2\xDB\xDC\xDF");
  for (int n = 0;; ++n) {
    refresh();
    signal_ready();
    KeyCode k = key_get();
    if (k == 'q') {
      break;
    }
    char line[40];
    std::snprintf(line, sizeof line, "key %d: 0x%X", n, static_cast<unsigned>(k));
    window_write_at(*w, 3, 0, std::string(line) + "      ");
  }
  lib_end();
  return 0;
}
