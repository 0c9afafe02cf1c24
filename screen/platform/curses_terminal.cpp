// The terminal on curses, the only file that draws with it. The keyboard
// is read here as bytes and decoded by the key decoder, so that every
// sequence a terminal sends is taken whole, whatever its entry knows.

#define NCURSES_WIDECHAR 1
#include "screen/platform/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string_view>
#include <vector>

#include "screen/platform/colours.h"
#include "screen/platform/cp437.h"
#include "screen/platform/key_decoder.h"
#include "screen/platform/stop_signals.h"
#include "screen/platform/too_small.h"

namespace scr {

namespace {

class CursesTerminal;
CursesTerminal* live_terminal = nullptr;

// --- resizes ----------------------------------------------------------------

// Set by SIGWINCH; the wait for a key then reads the new size. Installed
// before curses starts, so that curses leaves SIGWINCH to it.
volatile std::sig_atomic_t size_changed = 0;

extern "C" void on_winch(int) {
  size_changed = 1;
  wake_from_signal_handler();
}

void catch_winch() {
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

std::string named(const char* term, const char* what) {
  return std::string("This terminal (TERM=") + term + ") " + what;
}

// The terminal entry has cursor addressing (TERM=dumb has none).
bool can_place_cursor() {
  const char* cup = tigetstr("cup");
  return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

// How the locale's characters come in: UTF-8, or a byte each.
Charset locale_charset(bool utf8) {
  Charset c;
  c.utf8 = utf8;
  if (!utf8) {
    for (std::size_t b = 0; b < c.byte_to_unicode.size(); ++b) {
      const wint_t w = std::btowc(static_cast<int>(b));
      c.byte_to_unicode[b] = w == WEOF ? 0 : static_cast<char32_t>(w);
    }
  }
  return c;
}

// The terminal entry's strings that end full-screen mode, padding
// removed: what endwin would send, for the last resort.
std::string leave_full_screen() {
  std::string out;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* s = tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) {
      continue;
    }
    for (std::string_view rest = s; !rest.empty();) {
      if (rest.starts_with("$<")) {
        const std::size_t end = rest.find('>');
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        continue;
      }
      out += rest.front();
      rest.remove_prefix(1);
    }
  }
  return out;
}

// The terminal reports the mouse when its entry has a mouse key (kmous).
// Whatever encoding the entry names, the program asks for presses and
// releases (1000) in the SGR form (1006), which has no limit on rows and
// columns; a terminal that knows only the older form sends that, and the
// decoder reads both.
bool reports_mouse() {
  const char* kmous = tigetstr("kmous");
  return kmous != nullptr && kmous != reinterpret_cast<char*>(-1) && *kmous != '\0';
}
constexpr const char* mouse_on = "\x1b[?1000h\x1b[?1006h";
constexpr const char* mouse_off = "\x1b[?1006l\x1b[?1000l";

// A mode switch, at once: curses keeps its own buffer and stdio's is not
// flushed until exit.
void send_now(const char* s) {
  std::fputs(s, stdout);
  std::fflush(stdout);
}

// --- characters -----------------------------------------------------------------

chtype acs_of(LineGlyph g) {
  switch (g) {
    case LineGlyph::none:
      return 0;
    case LineGlyph::hline:
      return ACS_HLINE;
    case LineGlyph::vline:
      return ACS_VLINE;
    case LineGlyph::ulcorner:
      return ACS_ULCORNER;
    case LineGlyph::urcorner:
      return ACS_URCORNER;
    case LineGlyph::llcorner:
      return ACS_LLCORNER;
    case LineGlyph::lrcorner:
      return ACS_LRCORNER;
    case LineGlyph::ltee:
      return ACS_LTEE;
    case LineGlyph::rtee:
      return ACS_RTEE;
    case LineGlyph::ttee:
      return ACS_TTEE;
    case LineGlyph::btee:
      return ACS_BTEE;
    case LineGlyph::plus:
      return ACS_PLUS;
    case LineGlyph::block:
      return ACS_BLOCK;
    case LineGlyph::ckboard:
      return ACS_CKBOARD;
    case LineGlyph::degree:
      return ACS_DEGREE;
    case LineGlyph::plminus:
      return ACS_PLMINUS;
    case LineGlyph::bullet:
      return ACS_BULLET;
    case LineGlyph::uarrow:
      return ACS_UARROW;
    case LineGlyph::darrow:
      return ACS_DARROW;
    case LineGlyph::larrow:
      return ACS_LARROW;
    case LineGlyph::rarrow:
      return ACS_RARROW;
    case LineGlyph::lequal:
      return ACS_LEQUAL;
    case LineGlyph::gequal:
      return ACS_GEQUAL;
    case LineGlyph::pi:
      return ACS_PI;
    case LineGlyph::sterling:
      return ACS_STERLING;
    case LineGlyph::diamond:
      return ACS_DIAMOND;
  }
  return 0;
}

// How one code page 437 byte is drawn: as its Unicode character where the
// locale has it, else with the terminal's line-drawing set, else as an
// ASCII stand-in; never as bytes the locale does not have.
struct Glyph {
  wchar_t wide = 0;  // the character, when the locale has it
  chtype narrow = 0;
};

std::array<Glyph, 256> glyphs_for_locale(bool utf8) {
  std::array<Glyph, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    const char32_t u = cp437_to_unicode(b);
    Glyph& g = table[i];
    if (u >= 0x20 && u < 0x7F) {
      g.narrow = static_cast<chtype>(u);  // plain ASCII: no wide-character work per cell
    } else if (utf8 || u < 0x80 || std::wctob(static_cast<wint_t>(u)) != EOF) {
      g.wide = static_cast<wchar_t>(u);
    } else if (const chtype acs = acs_of(cp437_line_glyph(b)); acs != 0) {
      g.narrow = acs;
    } else {
      g.narrow = static_cast<unsigned char>(cp437_to_ascii(b));
    }
  }
  return table;
}

// --- the terminal ---------------------------------------------------------------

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
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      set(error, "KALVEX needs a terminal on standard input and output.");
      return false;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
      set(error,
          "TERM is not set: KALVEX needs to know the terminal's type (for example "
          "TERM=xterm-256color).");
      return false;
    }
    catch_winch();
    termios before{};
    const bool have_modes = ::tcgetattr(STDOUT_FILENO, &before) == 0;
    // Nothing is drawn before the first refresh: a terminal refused here
    // only needs its settings back.
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      set(error, named(term, "is not known to the terminal database."));
      return false;
    }
    if (!can_place_cursor()) {
      delscreen(screen_);
      screen_ = nullptr;
      if (have_modes) {
        ::tcsetattr(STDOUT_FILENO, TCSANOW, &before);  // as newterm found them
      }
      set(error, named(term, "cannot place the cursor, which KALVEX needs to draw its screen."));
      return false;
    }
    // Until curses has once left the screen and come back, it flushes its
    // output after every cursor move: a frame would reach the terminal in
    // dozens of writes, and over a slow line partly drawn. Leaving at once,
    // before anything is drawn, makes the first refresh come back, and
    // every frame from then on one write.
    endwin();
    active_ = true;
    live_terminal = this;
    mouse_ = reports_mouse();
    if (have_modes) {
      arm_last_resort(STDOUT_FILENO, before,
                      std::string(mouse_ ? mouse_off : "") + leave_full_screen());
    }
    if (mouse_) {
      send_now(mouse_on);
    }
    raw();
    noecho();
    nonl();
    // Only for the terminal's keypad mode (its Enter then differs from
    // Ctrl-J): curses never reads a key here.
    keypad(stdscr, TRUE);
    decoder_ = KeyDecoder(locale_charset(utf8));
    glyphs_ = glyphs_for_locale(utf8);
    const char* no_color = std::getenv("NO_COLOR");
    setup_colours(no_color != nullptr && *no_color != '\0');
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
      // Blank what curses keeps and take that as shown: a blank in the
      // commonest attribute (pair 0, no attributes) is what an erased
      // screen holds, so only the other cells are drawn, half of a first
      // frame.
      werase(stdscr);
      shown_ = CellGrid(screen.rows(), screen.cols());
      clearok(stdscr, TRUE);
      shown_valid_ = true;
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
        continue;  // woken without a key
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

  MouseEvent mouse_event() const override { return mouse_event_; }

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

  // The error tone drops the input already waiting: a paste on a screen
  // that refuses it sounds once, not once a character, and a key pressed
  // after it acts at once.
  void tone(int hz, int ms) override {
    (void)hz;
    bell();
    discard_waiting_input();
    sleep_ms(ms);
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
    if (mouse_) {
      send_now(mouse_off);
    }
    curs_set(1);
    endwin();
    disarm_last_resort();
  }

 private:
  static void set(std::string* error, std::string text) {
    if (error) {
      *error = std::move(text);
    }
  }

  void setup_colours(bool no_color) {
    mode_ = ColourMode::none;
    if (!no_color && has_colors() && start_color() != ERR) {
      // Pair 0 is light grey on black (see cell_look).
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      mode_ = colour_mode(true, COLORS, COLOR_PAIRS, false);
      paired_.fill(false);
    }
    // Worked out once: every cell drawn needs its attribute's look.
    for (std::size_t a = 0; a < looks_.size(); ++a) {
      looks_[a] = cell_look(static_cast<std::uint8_t>(a), mode_);
    }
  }

  void draw(int r, int c, const Cell& cell) {
    const CellLook& look = looks_[cell.attr];
    if (look.pair != 0 && !paired_[static_cast<std::size_t>(look.pair)]) {
      init_pair(look.pair, look.fg, look.bg);
      paired_[static_cast<std::size_t>(look.pair)] = true;
    }
    const attr_t a = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
    const Glyph& g = glyphs_[cell.ch];
    if (g.wide != 0) {
      const wchar_t text[2] = {g.wide, L'\0'};
      cchar_t cc;
      setcchar(&cc, text, a, look.pair, nullptr);
      mvwadd_wch(stdscr, r, c, &cc);
    } else {
      mvwaddch(stdscr, r, c, g.narrow | a | static_cast<chtype>(COLOR_PAIR(look.pair)));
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

  // --- the keyboard ---

  // The next key as a DOS key code; key::resize when the size changed;
  // key::none when nothing came within `timeout` or a signal woke the
  // wait. Throws Stopped once a stop signal has arrived or the terminal
  // has gone. The wait is a poll on the terminal and the signal pipe, so
  // that a signal arriving just before it still wakes it.
  KeyCode next_key(int timeout) {
    for (;;) {
      throw_if_stopped();
      if (size_changed != 0) {
        size_changed = 0;
        adopt_size();
        return key::resize;
      }
      while (!events_.empty()) {
        const InputEvent e = events_.front();
        events_.pop_front();
        if (e.kind == InputEvent::Kind::key) {
          return e.key;
        }
        mouse_event_ = e.mouse;
        return key::mouse;
      }
      // The rest of a sequence or a character follows at once; an ESC
      // alone waits only the short while that tells it from a sequence.
      int wait = timeout;
      if (decoder_.pending()) {
        wait = decoder_.lone_escape() ? escape_wait_ms : sequence_wait_ms;
      }
      switch (wait_for_input(wait)) {
        case Input::bytes:
          continue;
        case Input::nothing:
          if (decoder_.pending()) {
            std::vector<InputEvent> out;
            decoder_.flush(out);
            events_.insert(events_.end(), out.begin(), out.end());
            continue;
          }
          return key::none;
        case Input::woken:
          if (decoder_.pending() || size_changed != 0 || caught_stop_signal() != 0) {
            continue;
          }
          return key::none;
      }
    }
  }

  enum class Input { bytes, nothing, woken };

  Input wait_for_input(int timeout) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
    const int n = ::poll(fds, wake_fd() >= 0 ? 2 : 1, timeout);
    if (n == 0) {
      return Input::nothing;
    }
    if (n < 0) {
      return Input::woken;
    }
    if (fds[1].revents != 0) {
      drain_wake_fd();
    }
    if ((fds[0].revents & POLLIN) != 0) {
      read_bytes();
      return Input::bytes;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      throw Stopped::hung_up();
    }
    return Input::woken;
  }

  // What the terminal has sent, through the decoder. Throws Stopped when
  // the terminal has gone (readable, but nothing to read).
  void read_bytes() {
    char buf[4096];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      throw Stopped::hung_up();
    }
    if (n > 0) {
      std::vector<InputEvent> out;
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), out);
      events_.insert(events_.end(), out.begin(), out.end());
    }
  }

  // Drops the keys already there, decoded so that a sequence cut in two
  // is still read whole.
  void discard_waiting_input() {
    events_.clear();
    for (std::size_t taken = 0; taken < longest_discard;) {
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) {
        break;
      }
      char buf[4096];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        break;  // the next read says what happened
      }
      std::vector<InputEvent> dropped;
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), dropped);
      taken += static_cast<std::size_t>(n);
    }
  }

  void adopt_size() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      resizeterm(ws.ws_row, ws.ws_col);
    }
    shown_valid_ = false;
  }

  bool too_small() const { return rows() < min_rows || cols() < min_cols; }

  // Said in plain words, instead of a broken screen.
  void show_too_small() {
    werase(stdscr);
    const std::vector<std::string> lines = too_small_message(cols(), rows());
    const int top = std::max(0, (rows() - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int len = static_cast<int>(lines[i].size());
      mvwaddnstr(stdscr, top + static_cast<int>(i), std::max(0, (cols() - len) / 2),
                 lines[i].c_str(), cols());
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

  // How long an ESC waits for the rest of a sequence before it is Esc.
  static constexpr int escape_wait_ms = 25;
  // How long the rest of a sequence may take once it has begun.
  static constexpr int sequence_wait_ms = 100;
  // A paste larger than this is dropped in more than one go.
  static constexpr std::size_t longest_discard = 1 << 20;

  SCREEN* screen_ = nullptr;
  bool active_ = false;
  KeyDecoder decoder_;
  std::deque<InputEvent> events_;
  std::array<Glyph, 256> glyphs_{};
  ColourMode mode_ = ColourMode::none;
  std::array<CellLook, 256> looks_{};  // by attribute, for mode_
  std::array<bool, 256> paired_{};
  bool mouse_ = false;  // mouse reporting is on
  MouseEvent mouse_event_;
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
