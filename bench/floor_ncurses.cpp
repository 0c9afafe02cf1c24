// The floor of the start-up and memory benchmarks: the least a full-screen
// ncurses program does to put one whole screen of text on a terminal and
// wait for a key. kalvex_pty_bench measures KALVEX against it.

#include <curses.h>

#include <clocale>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  constexpr int rows = 25;
  constexpr int cols = 80;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      mvaddch(r, c, static_cast<chtype>('A' + (r + c) % 26));
    }
  }
  refresh();
  getch();
  endwin();
  return 0;
}
