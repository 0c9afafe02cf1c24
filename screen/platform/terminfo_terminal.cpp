// The terminal as its terminfo entry describes it. Only the entry is taken
// from terminfo: frames are written by the frame writer, a run of changed
// cells at a time with the colours worked out once, in one write each;
// the keyboard is read as bytes and decoded by the key decoder, so that
// every sequence a terminal sends is taken whole, whatever its entry knows.

#include "screen/platform/terminfo_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/platform/colours.h"
#include "screen/platform/cp437.h"
#include "screen/platform/frame_writer.h"
#include "screen/platform/key_decoder.h"
#include "screen/platform/stop_signals.h"
#include "screen/platform/too_small.h"

// term.h names its capabilities as macros; these would stand for words
// of this file.
#undef bell
#undef lines
#undef columns
#undef tone

namespace scr {

namespace {

class TerminfoTerminal;
TerminfoTerminal* live_terminal = nullptr;

// --- signals of the terminal --------------------------------------------------

// Set by SIGWINCH; the wait for a key then reads the new size.
volatile std::sig_atomic_t size_changed = 0;
// Set by SIGTSTP (a stop asked from outside: in raw mode Ctrl-Z is a key)
// and by SIGCONT (the program goes on, perhaps after a stop no handler
// saw): the wait for a key then gives the terminal back and stops, or
// takes it again and has the screen drawn anew.
volatile std::sig_atomic_t stop_asked = 0;
volatile std::sig_atomic_t continued = 0;

extern "C" void on_winch(int) {
  size_changed = 1;
  wake_from_signal_handler();
}
extern "C" void on_tstp(int) {
  stop_asked = 1;
  wake_from_signal_handler();
}
extern "C" void on_cont(int) {
  continued = 1;
  wake_from_signal_handler();
}

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

// A stop ignored when the program started (no job control) stays ignored.
void catch_terminal_signals() {
  catch_signal(SIGWINCH, on_winch);
  struct sigaction now {};
  if (::sigaction(SIGTSTP, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
    catch_signal(SIGTSTP, on_tstp);
  }
  catch_signal(SIGCONT, on_cont);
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

// --- the terminal entry ---------------------------------------------------------

bool present_string(const char* s) {
  return s != nullptr && s != reinterpret_cast<char*>(-1);
}

// A string of the entry as it is sent: padding ("$<5>") is for terminals
// that need delays, which no terminal of today does.
std::string without_padding(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    if (s.starts_with("$<")) {
      const std::size_t end = s.find('>');
      s.remove_prefix(end == std::string_view::npos ? s.size() : end + 1);
      continue;
    }
    out += s.front();
    s.remove_prefix(1);
  }
  return out;
}

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  return present_string(s) ? without_padding(s) : std::string();
}

bool flag(const char* name) {
  return tigetflag(name) > 0;
}

// The terminal entry's strings that start full-screen mode: the other
// screen, the line-drawing set made ready for the shift into it, the
// keypad.
std::string enter_full_screen() {
  std::string out;
  for (const char* cap : {"smcup", "enacs", "smkx"}) {
    out += capability(cap);
  }
  return out;
}

// The terminal entry's strings that end full-screen mode: the normal
// character set and attribute, the cursor, the keypad, the main screen.
std::string leave_full_screen() {
  std::string out;
  for (const char* cap : {"rmacs", "sgr0", "cnorm", "rmkx", "rmcup"}) {
    out += capability(cap);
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
  return present_string(kmous) && *kmous != '\0';
}
constexpr const char* mouse_on = "\x1b[?1000h\x1b[?1006h";
constexpr const char* mouse_off = "\x1b[?1006l\x1b[?1000l";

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

// --- characters -----------------------------------------------------------------

// A line-drawing character by the letter that names it in the VT100's
// set (as terminfo's acsc pairs name them), and what stands in for it on
// a terminal without it.
struct LineLetter {
  char vt100;
  char stand_in;
};

LineLetter line_letter(LineGlyph g) {
  switch (g) {
    case LineGlyph::none:
      return {0, 0};
    case LineGlyph::hline:
      return {'q', '-'};
    case LineGlyph::vline:
      return {'x', '|'};
    case LineGlyph::ulcorner:
      return {'l', '+'};
    case LineGlyph::urcorner:
      return {'k', '+'};
    case LineGlyph::llcorner:
      return {'m', '+'};
    case LineGlyph::lrcorner:
      return {'j', '+'};
    case LineGlyph::ltee:
      return {'t', '+'};
    case LineGlyph::rtee:
      return {'u', '+'};
    case LineGlyph::ttee:
      return {'w', '+'};
    case LineGlyph::btee:
      return {'v', '+'};
    case LineGlyph::plus:
      return {'n', '+'};
    case LineGlyph::block:
      return {'0', '#'};
    case LineGlyph::ckboard:
      return {'a', ':'};
    case LineGlyph::degree:
      return {'f', '\''};
    case LineGlyph::plminus:
      return {'g', '#'};
    case LineGlyph::bullet:
      return {'~', 'o'};
    case LineGlyph::uarrow:
      return {'-', '^'};
    case LineGlyph::darrow:
      return {'.', 'v'};
    case LineGlyph::larrow:
      return {',', '<'};
    case LineGlyph::rarrow:
      return {'+', '>'};
    case LineGlyph::lequal:
      return {'y', '<'};
    case LineGlyph::gequal:
      return {'z', '>'};
    case LineGlyph::pi:
      return {'{', '*'};
    case LineGlyph::sterling:
      return {'}', 'f'};
    case LineGlyph::diamond:
      return {'`', '+'};
  }
  return {0, 0};
}

// The character the terminal's line-drawing set draws for `letter`
// (acsc: pairs of a VT100 letter and the terminal's own), 0 if none. The
// VT100's own set has only the letters from ` to ~; the others (arrows,
// the block) are drawn by terminals that name a character of their own
// for them, and shown as their letters by the rest.
char line_drawing_char(std::string_view acsc, char letter) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == letter) {
      const bool vt100_set = letter >= '`' && letter <= '~';
      return vt100_set || acsc[i + 1] != letter ? acsc[i + 1] : 0;
    }
  }
  return 0;
}

// How each code page 437 byte is sent: as its Unicode character where the
// locale has it, else with the terminal's line-drawing set, else as an
// ASCII stand-in; never as bytes the locale does not have.
void set_glyphs_for_locale(std::array<GlyphCode, 256>& table, bool utf8) {
  const char* acsc_raw = tigetstr("acsc");
  const std::string_view acsc = present_string(acsc_raw) ? acsc_raw : "";
  const bool can_draw_lines = !capability("smacs").empty();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(i);
    const char32_t u = cp437_to_unicode(b);
    GlyphCode& g = table[i];
    if (u < 0x20 || u == 0x7F) {
      g = GlyphCode(" ");
    } else if (u < 0x7F || utf8) {
      g = GlyphCode(cp437_to_utf8(std::string_view(reinterpret_cast<const char*>(&b), 1)));
    } else if (const int byte = std::wctob(static_cast<wint_t>(u)); byte != EOF) {
      g = GlyphCode(std::string(1, static_cast<char>(byte)));
    } else if (const LineLetter l = line_letter(cp437_line_glyph(b)); l.vt100 != 0) {
      const char drawn = can_draw_lines ? line_drawing_char(acsc, l.vt100) : 0;
      g = GlyphCode(std::string(1, drawn != 0 ? drawn : l.stand_in), drawn != 0);
    } else {
      g = GlyphCode(std::string(1, cp437_to_ascii(b)));
    }
  }
}

// --- output -------------------------------------------------------------------------

// Everything, in one write where the terminal takes it; a terminal that
// has gone takes nothing, which the next read of a key reports.
void send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else {
      return;
    }
  }
}

// The cursor's move: the ANSI form every terminal of today has is written
// here; any other goes through the entry.
std::function<void(std::string&, int, int)> cursor_move() {
  const char* cup = tigetstr("cup");
  if (std::strcmp(cup, "\x1b[%i%p1%d;%p2%dH") == 0) {
    return [](std::string& out, int row, int col) {
      const auto number = [&out](int n) {
        char digits[12];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
      };
      out += "\x1b[";
      number(row + 1);
      out += ';';
      number(col + 1);
      out += 'H';
    };
  }
  std::string form = cup;
  return [form](std::string& out, int row, int col) {
    out += without_padding(tiparm(form.c_str(), row, col));
  };
}

// Blanking cells from the cursor on, where erased cells take the colour
// set (bce).
std::function<void(std::string&, int)> erase_cells() {
  const char* ech = tigetstr("ech");
  if (!flag("bce") || !present_string(ech)) {
    return nullptr;
  }
  if (std::strcmp(ech, "\x1b[%p1%dX") == 0) {
    return [](std::string& out, int count) {
      char buf[16];
      const int n = std::snprintf(buf, sizeof buf, "\x1b[%dX", count);
      out.append(buf, static_cast<std::size_t>(n));
    };
  }
  std::string form = ech;
  return
      [form](std::string& out, int count) { out += without_padding(tiparm(form.c_str(), count)); };
}

// What marks text without colours: underline, else standout, else reverse.
std::string underline_or_standout() {
  for (const char* cap : {"smul", "smso", "rev"}) {
    if (std::string s = capability(cap); !s.empty()) {
      return s;
    }
  }
  return {};
}

// How each DOS attribute is set: the normal attribute first, so that
// nothing of the one before stays, then bold, reverse and the colours;
// after an attribute drawn with the same bold and reverse, its colours
// alone. Light grey on black is the terminal's own colours, as
// an erased screen shows them.
void set_colour_codes(TerminalCodes& codes, ColourMode mode) {
  const std::string normal = capability("sgr0");
  const std::string own_colours = capability("op");
  const std::string bold = capability("bold");
  const std::string reverse = capability("rev");
  const std::string underline = underline_or_standout();
  const char* setaf = tigetstr("setaf");
  const char* setab = tigetstr("setab");
  // Each colour's setting is made once: 256 attributes use 16 foreground
  // and 16 background colours, and tiparm is most of start-up's work.
  std::array<std::string, 16> fg_codes;
  std::array<std::string, 16> bg_codes;
  const auto colour_code = [](std::array<std::string, 16>& made, const char* form, int colour) {
    if (colour < 0 || colour >= static_cast<int>(made.size())) {
      return without_padding(tiparm(form, colour));
    }
    std::string& code = made[static_cast<std::size_t>(colour)];
    if (code.empty()) {
      code = without_padding(tiparm(form, colour));
    }
    return code;
  };
  std::string colours;
  std::string s;
  for (std::size_t a = 0; a < 256; ++a) {
    const CellLook look = cell_look(static_cast<std::uint8_t>(a), mode);
    colours.clear();
    if (mode != ColourMode::none && look.own_colours) {
      colours = own_colours;
    } else if (mode != ColourMode::none) {
      colours = colour_code(fg_codes, setaf, look.fg);
      colours += colour_code(bg_codes, setab, look.bg);
    }
    s = normal;
    if (look.bold) {
      s += bold;
    }
    if (look.reverse) {
      s += reverse;
    }
    if (look.underline) {
      s += underline;
    }
    s += colours;
    codes.colour.set(a, s);
    codes.video[a] = static_cast<std::uint8_t>((look.bold ? 1 : 0) | (look.reverse ? 2 : 0) |
                                               (look.underline ? 4 : 0));
    codes.recolour.set(a, colours);
    if (colours.empty() && mode != ColourMode::none) {
      // No op in the entry: the own colours are set by the reset alone, and a video
      // attribute of its own has the writer always send the whole setting.
      codes.video[a] = static_cast<std::uint8_t>(0x80 | a);
    }
  }
}

ColourMode colour_mode_of_entry(bool no_color) {
  const bool has = present_string(tigetstr("setaf")) && present_string(tigetstr("setab"));
  return colour_mode(has, tigetnum("colors"), tigetnum("pairs"), no_color);
}

void set_last_cell_codes(TerminalCodes& codes);

TerminalCodes terminal_codes(bool utf8, ColourMode mode) {
  TerminalCodes codes;
  set_colour_codes(codes, mode);
  set_glyphs_for_locale(codes.glyph, utf8);
  codes.line_drawing_on = capability("smacs");
  codes.line_drawing_off = capability("rmacs");
  const std::string normal = capability("sgr0");
  codes.colour_ends_line_drawing =
      !codes.line_drawing_off.empty() && normal.find(codes.line_drawing_off) != std::string::npos;
  codes.erase = capability("clear");
  codes.cursor_hidden = capability("civis");
  codes.cursor_shown = capability("cnorm");
  set_last_cell_codes(codes);
  codes.move = cursor_move();
  codes.erase_cells = erase_cells();
  return codes;
}

// How the bottom-right cell is written where writing it would scroll:
// one blank inserted (ich1, or ich for one), or insert mode.
void set_last_cell_codes(TerminalCodes& codes) {
  codes.last_cell_scrolls = flag("am") && !flag("xenl");
  if (!codes.last_cell_scrolls) {
    return;
  }
  codes.insert_one = capability("ich1");
  if (const char* ich = tigetstr("ich"); codes.insert_one.empty() && present_string(ich)) {
    codes.insert_one = without_padding(tiparm(ich, 1));
  }
  codes.insert_on = capability("smir");
  codes.insert_off = capability("rmir");
}

TerminalSetup setup_of_entry(bool utf8, bool no_color) {
  TerminalSetup setup;
  setup.codes = terminal_codes(utf8, colour_mode_of_entry(no_color));
  setup.mouse = reports_mouse();
  setup.enter = enter_full_screen() + (setup.mouse ? mouse_on : "");
  setup.leave = std::string(setup.mouse ? mouse_off : "") + leave_full_screen();
  setup.own_screen = !capability("smcup").empty();
  return setup;
}

// The terminal's settings for the program: every key as it comes (Ctrl-C,
// Ctrl-Z and Ctrl-S too), nothing echoed, Enter as CR, eight bits.
termios program_modes(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR | ISTRIP);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

// --- the terminal ---------------------------------------------------------------

class TerminfoTerminal : public Terminal {
 public:
  TerminfoTerminal() = default;
  TerminfoTerminal(const TerminfoTerminal&) = delete;
  TerminfoTerminal& operator=(const TerminfoTerminal&) = delete;
  ~TerminfoTerminal() override {
    restore();
    if (entry_ != nullptr) {
      del_curterm(entry_);
    }
    if (live_terminal == this) {
      live_terminal = nullptr;
    }
  }

  bool start(std::string* error) {
    // Only the character set is the locale's: it is all the screen uses,
    // and each further category is files to find and map at every start.
    std::setlocale(LC_CTYPE, "");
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
    int found = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &found) != 0) {  // OK: 0, ERR: -1
      set(error, named(term, "is not known to the terminal database."));
      return false;
    }
    entry_ = cur_term;
    if (!present_string(tigetstr("cup"))) {
      set(error, named(term, "cannot place the cursor, which KALVEX needs to draw its screen."));
      return false;
    }
    if (::tcgetattr(STDOUT_FILENO, &before_) != 0) {
      set(error, "KALVEX cannot set the terminal's modes.");
      return false;
    }
    catch_terminal_signals();
    const char* no_color = std::getenv("NO_COLOR");
    TerminalSetup setup = setup_of_entry(utf8, no_color != nullptr && *no_color != '\0');
    mouse_ = setup.mouse;
    writer_ = FrameWriter(setup.codes);
    enter_ = setup.enter;
    setup_ = std::move(setup);
    bell_ = capability("bel");
    if (bell_.empty()) {
      bell_ = "\a";
    }
    decoder_ = KeyDecoder(locale_charset(utf8));
    program_ = program_modes(before_);
    adopt_size();
    take_terminal();
    live_terminal = this;
    return wait_for_room(error);
  }

  int rows() const override { return rows_; }
  int cols() const override { return cols_; }

  void present(const CellGrid& screen, const CursorState& cursor) override {
    if (!active_) {
      return;
    }
    if (too_small()) {
      show_too_small();
      return;
    }
    // The part the terminal has room for (the program lays itself out for
    // the size it reads, so that is all of it but in a resize's race).
    const CellGrid* frame = &screen;
    CellGrid fitted;
    if (screen.rows() != rows() || screen.cols() != cols()) {
      fitted = CellGrid(rows(), cols());
      for (int r = 0; r < std::min(rows(), screen.rows()); ++r) {
        for (int c = 0; c < std::min(cols(), screen.cols()); ++c) {
          fitted.at(r, c) = screen.at(r, c);
        }
      }
      frame = &fitted;
    }
    cursor_ = cursor;
    std::string out = take_pending();
    writer_.frame(*frame, cursor, out);
    send(out);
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
    const CellGrid& shown = writer_.shown();
    int r = cursor_.row;
    int c = cursor_.col;
    std::string out = take_pending();
    std::vector<Cell> run;
    int run_row = r;
    int run_col = c;
    const auto write_run = [&] {
      writer_.text(run_row, run_col, run, out);
      run.clear();
    };
    for (char ch : bytes) {
      const auto b = static_cast<unsigned char>(ch);
      if (b == 7 || b == '\r' || b == '\n') {
        write_run();
        if (b == 7) {
          out += bell_;
        } else {
          c = 0;
          if (b == '\n') {
            r = std::min(r + 1, rows() - 1);
          }
        }
        run_row = r;
        run_col = c;
        continue;
      }
      Cell cell{b, 0x07};
      if (shown.contains(r, c)) {
        cell.attr = shown.at(r, c).attr;
      }
      run.push_back(cell);
      if (++c >= cols()) {
        c = 0;
        r = std::min(r + 1, rows() - 1);
      }
    }
    write_run();
    // What the terminal shows there is no longer what was presented; the
    // writer keeps the presented cells, so the text stays until the
    // screen there changes.
    cursor_.row = r;
    cursor_.col = c;
    send(out);
  }

  void bell() override {
    if (active_) {
      send(bell_);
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
    give_terminal_back();
    disarm_last_resort();
  }

 private:
  static void set(std::string* error, std::string text) {
    if (error) {
      *error = std::move(text);
    }
  }

  // The program's modes at once; the full-screen mode with the first
  // output, so that a frame still goes in one write.
  void take_terminal() {
    ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &program_);
    arm_last_resort(STDOUT_FILENO, before_, leaving());
    pending_ = enter_;
    entered_ = false;
    writer_.forget();
    active_ = true;
  }

  void give_terminal_back() {
    active_ = false;
    if (entered_) {
      send(leaving());
    }
    pending_.clear();
    ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &before_);
  }

  // What ends full-screen mode at the terminal's present size.
  std::string leaving() const { return setup_.leaving(rows_); }

  std::string take_pending() {
    entered_ = true;
    return std::exchange(pending_, std::string());
  }

  // A stop asked from outside: the terminal is given back as it was, the
  // program stops, and once it goes on the terminal is taken again and
  // the screen drawn anew.
  void stop_for_now() {
    give_terminal_back();
    disarm_last_resort();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    std::raise(SIGTSTP);
    catch_signal(SIGTSTP, on_tstp);
    go_on();
  }

  void go_on() {
    continued = 0;
    // The shell's modes stay those saved at start: a continue signal may
    // come with no stop before it, and the modes now are the program's.
    adopt_size();
    take_terminal();
  }

  void adopt_size() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
      rows_ = ws.ws_row;
      cols_ = ws.ws_col;
    } else {
      rows_ = std::max(tigetnum("lines"), 1);
      cols_ = std::max(tigetnum("cols"), 1);
    }
    writer_.forget();
  }

  // --- the keyboard ---

  // The next key as a DOS key code; key::resize when the size changed or
  // the screen must be drawn anew; key::none when nothing came within
  // `timeout` or a signal woke the wait. Throws Stopped once a stop signal
  // has arrived or the terminal has gone. The wait is a poll on the
  // terminal and the signal pipe, so that a signal arriving just before it
  // still wakes it.
  KeyCode next_key(int timeout) {
    for (;;) {
      throw_if_stopped();
      if (stop_asked != 0) {
        stop_asked = 0;
        stop_for_now();
        return key::resize;
      }
      if (continued != 0) {
        go_on();
        return key::resize;
      }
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
          if (decoder_.pending() || size_changed != 0 || stop_asked != 0 || continued != 0 ||
              caught_stop_signal() != 0) {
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

  bool too_small() const { return rows() < min_rows || cols() < min_cols; }

  // Said in plain words, instead of a broken screen.
  void show_too_small() {
    CellGrid message(rows(), cols());
    const std::vector<std::string> lines = too_small_message(cols(), rows());
    const int top = std::max(0, (rows() - static_cast<int>(lines.size())) / 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int r = top + static_cast<int>(i);
      const int len = static_cast<int>(lines[i].size());
      const int left = std::max(0, (cols() - len) / 2);
      for (int k = 0; k < len && left + k < cols() && r < rows(); ++k) {
        message.at(r, left + k).ch =
            static_cast<std::uint8_t>(lines[i][static_cast<std::size_t>(k)]);
      }
    }
    std::string out = take_pending();
    writer_.frame(message, CursorState{0, 0, CursorShape::hidden}, out);
    send(out);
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

  TERMINAL* entry_ = nullptr;
  termios before_{};   // the terminal's modes as the program found them
  termios program_{};  // and as the program uses it
  bool active_ = false;
  bool entered_ = false;  // the full-screen mode has been sent
  std::string enter_;     // the bytes that start full-screen mode
  TerminalSetup setup_;   // and end it
  std::string pending_;   // to go out before the next frame
  std::string bell_;
  int rows_ = 0;
  int cols_ = 0;
  FrameWriter writer_;
  KeyDecoder decoder_;
  std::deque<InputEvent> events_;
  bool mouse_ = false;  // mouse reporting is asked for
  MouseEvent mouse_event_;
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

std::string TerminalSetup::leaving(int rows) const {
  std::string out;
  if (!own_screen && rows > 0 && codes.move) {
    codes.move(out, rows - 1, 0);
  }
  return out + leave;
}

std::optional<TerminalSetup> terminal_setup(const char* term, bool no_color) {
  TERMINAL* const before = cur_term;
  int found = 0;
  if (setupterm(term, STDOUT_FILENO, &found) != 0) {
    return std::nullopt;
  }
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  TerminalSetup setup = setup_of_entry(utf8, no_color);
  del_curterm(cur_term);
  set_curterm(before);
  return setup;
}

std::unique_ptr<Terminal> make_terminfo_terminal(std::string* error) {
  install_exit_handlers();
  auto t = std::make_unique<TerminfoTerminal>();
  if (!t->start(error)) {
    return nullptr;
  }
  return t;
}

}  // namespace scr
