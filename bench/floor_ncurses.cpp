// The floor of the pty benchmarks: the least a full-screen ncurses program
// does to put one whole screen of text on a terminal of any size and wait
// for a key. Every key but q and o draws the whole screen anew, each cell
// changed; o changes one cell (the first), the least a key can cost.
// kalvex_pty_bench measures KALVEX against it.

#include <curses.h>

#include <clocale>

namespace {

void draw_all(int keys) {
  for (int r = 0; r < LINES; ++r) {
    for (int c = 0; c < COLS; ++c) {
      mvaddch(r, c, static_cast<chtype>('A' + (r + c + keys) % 26));
    }
  }
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  int keys = 0;
  int ones = 0;
  draw_all(keys);
  for (;;) {
    refresh();
    const int key = getch();
    if (key == 'q') {
      break;
    }
    if (key == 'o') {
      ++ones;
      mvaddch(0, 0, static_cast<chtype>('a' + ones % 26));
    } else {
      draw_all(++keys);
    }
  }
  endwin();
  return 0;
}
