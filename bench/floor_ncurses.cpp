// The floor of the pty benchmarks: the least a full-screen ncurses program
// does to put one whole screen of text on a terminal of any size and wait
// for a key; every key but q draws the whole screen anew, each cell
// changed. kalvex_pty_bench measures KALVEX against it.

#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  for (int keys = 0;; ++keys) {
    for (int r = 0; r < LINES; ++r) {
      for (int c = 0; c < COLS; ++c) {
        mvaddch(r, c, static_cast<chtype>('A' + (r + c + keys) % 26));
      }
    }
    refresh();
    if (getch() == 'q') {
      break;
    }
  }
  endwin();
  return 0;
}
