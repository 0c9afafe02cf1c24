// The only file that includes curses.

#define NCURSES_WIDECHAR 1
#include "screen/platform/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "screen/platform/cp437.h"
#include "screen/platform/stop_signals.h"

namespace scr {

namespace {

// --- keys -----------------------------------------------------------------

// Curses codes given to the sequences that terminfo entries disagree on:
// Shift-, Ctrl- and Alt-F1..F10 as xterm numbers them.
constexpr int curses_shift_f(int n) {
  return KEY_F(12 + n);
}
constexpr int curses_ctrl_f(int n) {
  return KEY_F(24 + n);
}
constexpr int curses_alt_f(int n) {
  return KEY_F(48 + n);
}

// Curses codes given to the numeric keypad's characters as a terminal in
// application keypad mode sends them (ESC O p for 0 and so on): the code
// for a character is this base plus the character. Far above KEY_MAX,
// where curses numbers the extended keys of a terminfo entry.
constexpr int curses_keypad_base = 0x2000;
constexpr int curses_keypad(char c) {
  return curses_keypad_base + static_cast<unsigned char>(c);
}

struct KeyMap {
  int curses;
  KeyCode dos;
};

// The one table from curses keys to DOS key codes.
const std::array key_table = [] {
  std::array<KeyMap, 64> t{};
  std::size_t i = 0;
  for (int n = 1; n <= 10; ++n) {
    t[i++] = {KEY_F(n), key::f(n)};
    t[i++] = {curses_shift_f(n), key::shift_f(n)};
    t[i++] = {curses_ctrl_f(n), key::ctrl_f(n)};
    t[i++] = {curses_alt_f(n), key::alt_f(n)};
  }
  const KeyMap rest[] = {
      {KEY_HOME, key::home},      {KEY_A1, key::home},
      {KEY_END, key::end},        {KEY_C1, key::end},
      {KEY_UP, key::up},          {KEY_DOWN, key::down},
      {KEY_LEFT, key::left},      {KEY_RIGHT, key::right},
      {KEY_PPAGE, key::pgup},     {KEY_A3, key::pgup},
      {KEY_NPAGE, key::pgdn},     {KEY_C3, key::pgdn},
      {KEY_IC, key::ins},         {KEY_DC, key::del},
      {KEY_BTAB, key::shift_tab}, {KEY_BACKSPACE, key::backspace},
      {KEY_ENTER, key::enter},    {KEY_RESIZE, key::resize},
  };
  for (const KeyMap& m : rest) {
    t[i++] = m;
  }
  return t;
}();

KeyCode dos_key(int curses_key) {
  if (curses_key > curses_keypad_base && curses_key < curses_keypad(0x7F)) {
    return static_cast<KeyCode>(curses_key - curses_keypad_base);
  }
  for (const KeyMap& m : key_table) {
    if (m.curses == curses_key && m.dos != 0) {
      return m.dos;
    }
  }
  return key::none;
}

// Sequences curses must know whatever TERM says: tmux sends Home, End and
// the modified function keys as xterm does, and under TERM=screen the
// modified function keys would otherwise arrive as loose characters.
void define_keys() {
  // The editing and cursor keys as xterm and tmux send them, for terminal
  // entries (vt100 and the like) that lack them.
  const struct {
    const char* seq;
    int code;
  } editing[] = {
      {"\x1b[2~", KEY_IC},  {"\x1b[3~", KEY_DC}, {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
      {"\x1b[Z", KEY_BTAB}, {"\x1b[A", KEY_UP},  {"\x1b[B", KEY_DOWN},   {"\x1b[C", KEY_RIGHT},
      {"\x1b[D", KEY_LEFT}, {"\x1bOA", KEY_UP},  {"\x1bOB", KEY_DOWN},   {"\x1bOC", KEY_RIGHT},
      {"\x1bOD", KEY_LEFT},
  };
  for (const auto& e : editing) {
    define_key(e.seq, e.code);
  }
  define_key("\x1b[1~", KEY_HOME);
  define_key("\x1b[7~", KEY_HOME);
  define_key("\x1b[H", KEY_HOME);
  define_key("\x1bOH", KEY_HOME);
  define_key("\x1b[4~", KEY_END);
  define_key("\x1b[8~", KEY_END);
  define_key("\x1b[F", KEY_END);
  define_key("\x1bOF", KEY_END);
  // The numeric keypad in application mode, which keypad() turns on, where
  // the terminal's entry does not name them (tmux and screen entries name
  // none): ESC O M would be read as Esc (the exit question) and two letters.
  const auto keypad_key = [](const char* seq, int code) {
    if (key_defined(seq) == 0) {
      define_key(seq, code);
    }
  };
  keypad_key("\x1bOM", KEY_ENTER);
  for (char c = '0'; c <= '9'; ++c) {
    const char seq[] = {'\x1b', 'O', static_cast<char>('p' + (c - '0')), '\0'};
    keypad_key(seq, curses_keypad(c));
  }
  const struct {
    const char* seq;
    char ch;
  } keypad_signs[] = {{"\x1bOj", '*'}, {"\x1bOk", '+'}, {"\x1bOl", ','}, {"\x1bOm", '-'},
                      {"\x1bOn", '.'}, {"\x1bOo", '/'}, {"\x1bOX", '='}};
  for (const auto& k : keypad_signs) {
    keypad_key(k.seq, curses_keypad(k.ch));
  }
  const char* pfkeys = "PQRS";
  const int tilde[] = {15, 17, 18, 19, 20, 21};  // F5..F10
  char plain[16];
  for (int n = 1; n <= 4; ++n) {
    std::snprintf(plain, sizeof plain, "\x1b[%d~", 10 + n);
    define_key(plain, KEY_F(n));
    std::snprintf(plain, sizeof plain, "\x1bO%c", pfkeys[n - 1]);
    define_key(plain, KEY_F(n));
  }
  for (int n = 5; n <= 10; ++n) {
    std::snprintf(plain, sizeof plain, "\x1b[%d~", tilde[n - 5]);
    define_key(plain, KEY_F(n));
  }
  const struct {
    int mod;
    int (*code)(int);
  } mods[] = {{2, +[](int n) { return curses_shift_f(n); }},
              {5, +[](int n) { return curses_ctrl_f(n); }},
              {3, +[](int n) { return curses_alt_f(n); }}};
  char seq[16];
  for (const auto& m : mods) {
    for (int n = 1; n <= 4; ++n) {
      std::snprintf(seq, sizeof seq, "\x1b[1;%d%c", m.mod, pfkeys[n - 1]);
      define_key(seq, m.code(n));
      std::snprintf(seq, sizeof seq, "\x1bO%d%c", m.mod, pfkeys[n - 1]);
      define_key(seq, m.code(n));
    }
    for (int n = 5; n <= 10; ++n) {
      std::snprintf(seq, sizeof seq, "\x1b[%d;%d~", tilde[n - 5], m.mod);
      define_key(seq, m.code(n));
    }
  }
}

// --- colours --------------------------------------------------------------

// DOS colour numbers (blue = 1, red = 4) to curses's (red = 1, blue = 4).
constexpr short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How bright a CGA colour looks, to decide the highlight without colour.
int brightness(int c) {
  static constexpr int base[8] = {0, 11, 59, 70, 30, 41, 60, 85};
  return base[c & 7] + ((c & 8) ? 40 : 0);
}

enum class ColourMode { none, eight, sixteen };

// The smallest screen the program can be drawn on.
constexpr int min_rows = 25;
constexpr int min_cols = 80;

// --- the terminal ---------------------------------------------------------

class CursesTerminal;
CursesTerminal* live_terminal = nullptr;

void restore_live();

// Curses notes a resize in its own SIGWINCH handler; ours calls that one
// and wakes the wait for a key, which then asks curses for KEY_RESIZE.
struct sigaction curses_winch {};

extern "C" void on_winch(int sig) {
  if (curses_winch.sa_handler != SIG_DFL && curses_winch.sa_handler != SIG_IGN &&
      (curses_winch.sa_flags & SA_SIGINFO) == 0) {
    curses_winch.sa_handler(sig);
  }
  wake_from_signal_handler();
}

void chain_winch() {
  struct sigaction now {};
  if (::sigaction(SIGWINCH, nullptr, &now) != 0 || now.sa_handler == on_winch) {
    return;
  }
  curses_winch = now;
  struct sigaction sa {};
  sa.sa_handler = on_winch;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, nullptr);
}

// Milliseconds from now to `deadline`, never below 0.
int ms_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

class CursesTerminal : public Terminal {
 public:
  CursesTerminal() = default;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;
  ~CursesTerminal() override {
    restore();
    if (screen_) {
      delscreen(screen_);
    }
    if (live_terminal == this) {
      live_terminal = nullptr;
    }
  }

  bool start(std::string* error) {
    std::setlocale(LC_ALL, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      set(error, "KALVEX needs a terminal on standard input and output.");
      return false;
    }
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      const char* term = std::getenv("TERM");
      set(error, std::string("This terminal (TERM=") + (term ? term : "") +
                     ") is not known to the terminal database.");
      return false;
    }
    active_ = true;
    live_terminal = this;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(25);
    chain_winch();
    define_keys();
    setup_colours();
    shown_valid_ = false;
    return wait_for_room(error);
  }

  int rows() const override { return getmaxy(stdscr); }
  int cols() const override { return getmaxx(stdscr); }

  void present(const CellGrid& screen, const CursorState& cursor) override {
    if (!active_) {
      return;
    }
    if (too_small()) {
      show_too_small();
      return;
    }
    if (!shown_valid_ || shown_.rows() != screen.rows() || shown_.cols() != screen.cols()) {
      shown_ = CellGrid(screen.rows(), screen.cols());
      clearok(stdscr, TRUE);
      shown_valid_ = false;
    }
    const int rows_now = std::min(screen.rows(), rows());
    const int cols_now = std::min(screen.cols(), cols());
    for (int r = 0; r < rows_now; ++r) {
      for (int c = 0; c < cols_now; ++c) {
        const Cell& cell = screen.at(r, c);
        if (!shown_valid_ || cell != shown_.at(r, c)) {
          draw(r, c, cell);
          shown_.at(r, c) = cell;
        }
      }
    }
    shown_valid_ = true;
    place_cursor(cursor);
    wrefresh(stdscr);
  }

  KeyCode read_key(int timeout_ms) override {
    if (!active_) {
      return key::esc;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (bool first = true;; first = false) {
      const int left = timeout_ms < 0 ? -1 : ms_until(deadline);
      if (timeout_ms >= 0 && left <= 0 && !first) {
        return key::none;
      }
      const KeyCode k = next_key(left);
      if (k == key::none) {
        continue;  // woken without a key, or a key without a DOS code
      }
      if (k == key::resize) {
        shown_valid_ = false;
        if (!too_small()) {
          return k;
        }
      }
      if (too_small()) {
        show_too_small();  // keys wait until the screen can be drawn
        continue;
      }
      return k;
    }
  }

  void console_write(std::string_view bytes) override {
    if (!active_) {
      return;
    }
    int r = cursor_.row;
    int c = cursor_.col;
    for (char ch : bytes) {
      const auto b = static_cast<unsigned char>(ch);
      if (b == 7) {
        bell();
      } else if (b == '\r') {
        c = 0;
      } else if (b == '\n') {
        c = 0;
        r = std::min(r + 1, rows() - 1);
      } else {
        Cell cell{b, 0x07};
        if (shown_valid_ && shown_.contains(r, c)) {
          cell.attr = shown_.at(r, c).attr;
        }
        draw(r, c, cell);
        if (++c >= cols()) {
          c = 0;
          r = std::min(r + 1, rows() - 1);
        }
      }
    }
    // What the terminal shows there is no longer what was presented; the
    // copy keeps the presented cells, so the text stays until the screen
    // there changes.
    cursor_.row = r;
    cursor_.col = c;
    place_cursor(cursor_);
    wrefresh(stdscr);
  }

  void bell() override {
    if (active_) {
      beep();
    }
  }

  // A stop signal cuts the pause short.
  void sleep_ms(int ms) override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      throw_if_stopped();
      const int left = ms_until(deadline);
      if (left <= 0) {
        return;
      }
      pollfd wake{wake_fd(), POLLIN, 0};
      if (::poll(&wake, wake.fd >= 0 ? 1 : 0, left) > 0) {
        drain_wake_fd();
      }
    }
  }

  std::int64_t now_ms() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void restore() override {
    if (!active_) {
      return;
    }
    active_ = false;
    curs_set(1);
    endwin();
  }

 private:
  static void set(std::string* error, std::string text) {
    if (error) {
      *error = std::move(text);
    }
  }

  void setup_colours() {
    mode_ = ColourMode::none;
    if (!has_colors() || start_color() == ERR) {
      return;
    }
    // Pair 0 cannot be defined: it is made light grey on black, the
    // commonest attribute, and black on black takes that pair's number.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    if (COLORS >= 16 && COLOR_PAIRS >= 256) {
      mode_ = ColourMode::sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      mode_ = ColourMode::eight;
    }
    paired_.fill(false);
  }

  // The pair of a DOS attribute, made when first used.
  short pair_for(std::uint8_t attr, attr_t* extra) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x0F;
    int number = 0;
    int light_grey = 0x07;
    short cfg = 0;
    short cbg = 0;
    if (mode_ == ColourMode::sixteen) {
      number = attr;
      cfg = static_cast<short>(curses_colour[fg & 7] + ((fg & 8) ? 8 : 0));
      cbg = static_cast<short>(curses_colour[bg & 7] + ((bg & 8) ? 8 : 0));
    } else {
      // Eight colours: a bright foreground becomes bold, the background
      // loses its brightness.
      if (fg & 8) {
        *extra |= A_BOLD;
      }
      number = (fg & 7) + 8 * (bg & 7);
      cfg = curses_colour[fg & 7];
      cbg = curses_colour[bg & 7];
    }
    if (number == light_grey) {
      return 0;
    }
    if (number == 0) {
      number = light_grey;
    }
    auto& made = paired_[static_cast<std::size_t>(number)];
    if (!made) {
      init_pair(static_cast<short>(number), cfg, cbg);
      made = true;
    }
    return static_cast<short>(number);
  }

  attr_t mono_attr(std::uint8_t attr) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x0F;
    if (brightness(bg) > brightness(fg)) {
      return A_REVERSE;  // a highlight stays visible
    }
    return (fg & 8) ? A_BOLD : A_NORMAL;
  }

  void draw(int r, int c, const Cell& cell) {
    attr_t a = A_NORMAL;
    short pair = 0;
    if (mode_ == ColourMode::none) {
      a = mono_attr(cell.attr);
    } else {
      pair = pair_for(cell.attr, &a);
    }
    if (utf8_) {
      wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
      cchar_t cc;
      setcchar(&cc, text, a, pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cc);
    } else {
      const auto ch = static_cast<chtype>(static_cast<unsigned char>(cp437_to_ascii(cell.ch)));
      mvwaddch(stdscr, r, c, ch | a | static_cast<chtype>(COLOR_PAIR(pair)));
    }
  }

  void place_cursor(const CursorState& cursor) {
    cursor_ = cursor;
    if (cursor.shape == CursorShape::hidden) {
      curs_set(0);
    } else {
      curs_set(1);
    }
    wmove(stdscr, std::clamp(cursor.row, 0, std::max(0, rows() - 1)),
          std::clamp(cursor.col, 0, std::max(0, cols() - 1)));
  }

  // A typed character as a DOS key: DEL is Backspace on most terminals;
  // a character outside code page 437 is not a key.
  static KeyCode plain_key(wint_t ch) {
    if (ch == 127) {
      return key::backspace;
    }
    if (ch < 0x80) {
      return static_cast<KeyCode>(ch);
    }
    if (auto b = unicode_to_cp437(static_cast<char32_t>(ch))) {
      return *b;
    }
    return key::none;
  }

  // One key from curses as a DOS key code; key::none when nothing came in
  // time, a signal woke the wait, or the key has no DOS code. Throws
  // Stopped once a stop signal has arrived or the terminal has gone.
  //
  // Curses is asked only for what is already there; the wait itself is a
  // poll on the terminal and the signal pipe, so that a signal arriving
  // just before it still wakes it.
  KeyCode next_key(int timeout) {
    throw_if_stopped();
    wint_t ch = 0;
    int got = ready_key(0, &ch);
    if (got == ERR) {
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
      const int n = ::poll(fds, wake_fd() >= 0 ? 2 : 1, timeout);
      if (n == 0) {
        return key::none;
      }
      if (n < 0) {
        got = ready_key(0, &ch);  // a resize (an interrupted poll) is taken at once
        return key_of(got, ch);
      }
      if (fds[1].revents != 0) {
        drain_wake_fd();
        throw_if_stopped();
      }
      if ((fds[0].revents & POLLIN) != 0) {
        // The key has begun to arrive: the rest of a sequence or a
        // character follows at once.
        got = ready_key(escape_wait_ms, &ch);
        if (got == ERR && ((fds[0].revents & POLLHUP) != 0 || ++empty_reads_ > max_empty_reads)) {
          throw Stopped::hung_up();  // readable for ever, but nothing to read
        }
      } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        throw Stopped::hung_up();
      } else {
        got = ready_key(0, &ch);  // woken by a resize
      }
    }
    if (got != ERR) {
      empty_reads_ = 0;
    }
    if (got == OK && ch == 27) {
      return escape_key();
    }
    return key_of(got, ch);
  }

  // Esc alone is Esc. Bytes that came in with it are one key the terminal
  // entry does not know: an Alt chord (ESC and a character) or a control
  // sequence (ESC [ ... final byte, ESC O and a byte). Taken whole and
  // dropped, so that such a key neither leaves the screen as Esc nor types
  // its characters (Alt-y at the main menu was Esc, then yes to the exit).
  static KeyCode escape_key() {
    wint_t next = 0;
    const int got = ready_key(0, &next);
    if (got == ERR) {
      return key::esc;
    }
    if (got == KEY_CODE_YES || next == 27) {
      give_back(got, next);  // a key of its own follows the Esc
      return key::esc;
    }
    if (next == '[') {
      skip_control_sequence();
    } else if (next == 'O') {
      ready_key(0, &next);
    }
    return key::none;
  }

  // The rest of ESC [: parameter and intermediate bytes up to the final one.
  static void skip_control_sequence() {
    constexpr int longest = 32;
    for (int i = 0; i < longest; ++i) {
      wint_t b = 0;
      const int got = ready_key(0, &b);
      if (got == ERR) {
        return;
      }
      if (got == KEY_CODE_YES || b < 0x20 || b > 0x7E) {
        give_back(got, b);
        return;
      }
      if (b >= 0x40) {
        return;  // the final byte
      }
    }
  }

  static void give_back(int got, wint_t ch) {
    if (got == KEY_CODE_YES) {
      ungetch(static_cast<int>(ch));
    } else {
      unget_wch(static_cast<wchar_t>(ch));
    }
  }

  static int ready_key(int timeout, wint_t* ch) {
    wtimeout(stdscr, timeout);
    return wget_wch(stdscr, ch);
  }

  static KeyCode key_of(int got, wint_t ch) {
    if (got == ERR) {
      return key::none;
    }
    return got == KEY_CODE_YES ? dos_key(static_cast<int>(ch)) : plain_key(ch);
  }

  bool too_small() const { return rows() < min_rows || cols() < min_cols; }

  // Said in plain words, instead of a broken screen.
  void show_too_small() {
    werase(stdscr);
    char size[64];
    std::snprintf(size, sizeof size, "This one has %d x %d.", cols(), rows());
    const std::string lines[] = {"KALVEX needs a terminal of at least 80 columns and 25 rows.",
                                 size, "Please enlarge the window."};
    for (int i = 0; i < 3; ++i) {
      int r = rows() / 2 - 1 + i;
      const int len = static_cast<int>(lines[i].size());
      mvwaddnstr(stdscr, std::max(0, r), std::max(0, (cols() - len) / 2), lines[i].c_str(), cols());
    }
    curs_set(0);
    wrefresh(stdscr);
    shown_valid_ = false;
  }

  // At start-up a terminal too small waits until it is enlarged; Esc or
  // Ctrl-C gives up.
  bool wait_for_room(std::string* error) {
    while (too_small()) {
      show_too_small();
      const KeyCode k = next_key(-1);
      if (k == key::esc || k == 3) {
        restore();
        set(error, "The terminal is smaller than 80 columns and 25 rows.");
        return false;
      }
    }
    return true;
  }

  // How long the rest of a key may take once its first byte is there.
  static constexpr int escape_wait_ms = 100;
  // A terminal that keeps saying "readable" but gives nothing has gone.
  static constexpr int max_empty_reads = 100;

  SCREEN* screen_ = nullptr;
  int empty_reads_ = 0;
  bool active_ = false;
  bool utf8_ = false;
  ColourMode mode_ = ColourMode::none;
  std::array<bool, 256> paired_{};
  CellGrid shown_;  // what the terminal shows, as last presented
  bool shown_valid_ = false;
  CursorState cursor_;
};

void restore_live() {
  if (live_terminal) {
    live_terminal->restore();
  }
}

void install_exit_handlers() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  std::atexit(restore_live);
  catch_stop_signals();
}

}  // namespace

std::unique_ptr<Terminal> make_curses_terminal(std::string* error) {
  install_exit_handlers();
  auto t = std::make_unique<CursesTerminal>();
  if (!t->start(error)) {
    return nullptr;
  }
  return t;
}

}  // namespace scr
