// kalvex_pty_bench: KALVEX and the ncurses floor program side by side, each
// in a pseudo-terminal of 80 x 25 (or 250 x 80; TERM=xterm-256color,
// LANG=C.UTF-8) in a scratch directory of its own. The output is fed to
// libvterm, so "the frame is complete" means the virtual screen shows it,
// not a guess from the byte count.
//
// A frame counts as complete once the screen shows what it must and no more
// output follows for a quiet period; its time is that of its last byte.
// Measured per run, runs interleaved, medians reported (and for start-up
// and each key, the median, least and greatest of the paired ratios):
// - start-up: from just before the fork to the last byte of the first
//   complete frame (KALVEX: the About box with its message bar; the floor:
//   its full screen of text);
// - the bytes KALVEX writes for one Down key on the main menu, against the
//   bytes of the cells that actually change as a terminal must receive
//   them: every cell whose character, colours or attributes differ between
//   the screens before and after (the two menu items re-rendered, plus
//   anything else that changed), as its UTF-8 characters plus one cursor
//   address and one colour setting per run of changed cells; twice: from
//   the first item ("mps" to "mph") and between two long ones ("pounds
//   (avdp)" to "pounds (Troy)"). Also shown: the characters alone;
// - peak memory: the child's maximum resident set size from wait4;
// - start-up to the main menu ready for a key, in CPU time (the child's
//   process clock once the menu has settled) and in the time of its
//   frames, against the floor's start-up (at 80 x 25, and at each size
//   against the floor's start-up at that size);
// - each key of a walk (Down, Enter, a digit, a conversion, F1, F3) at
//   80 x 25 and at 250 x 80, in CPU time and from the key to its frame's
//   last byte, against the floor's full redraw at the same size. The
//   conversion records to a history of the run's own, full (50 lines),
//   so that it is trimmed and flushed as every conversion's is once the
//   history is full.
//
// Usage: kalvex_pty_bench [--runs N] [--show] [KALVEX FLOOR]
// --show prints the screens after the measured keys and the bytes they took.

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The terminal sizes measured: the smallest the program runs on, and a
// large one.
struct Size {
  int rows;
  int cols;
};
constexpr Size small_size{25, 80};
constexpr Size large_size{80, 250};
// Long enough that a frame split over several writes is never cut short,
// short enough to keep a run of the benchmark brief.
constexpr auto quiet = std::chrono::milliseconds(150);
constexpr auto phase_limit = std::chrono::seconds(10);

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string utf8(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// What one cell shows: its character (a blank when empty), colours and
// attributes, comparable.
struct CellLook {
  std::uint32_t ch = ' ';
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  unsigned attrs = 0;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

using ScreenLook = std::vector<CellLook>;

std::uint32_t colour_key(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c)) {
    return 0x1000000;
  }
  if (VTERM_COLOR_IS_DEFAULT_BG(&c)) {
    return 0x2000000;
  }
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    return 0x3000000u | c.indexed.idx;
  }
  return (static_cast<std::uint32_t>(c.rgb.red) << 16) |
         (static_cast<std::uint32_t>(c.rgb.green) << 8) | c.rgb.blue;
}

// The terminal the programs talk to.
class VirtualScreen {
 public:
  VirtualScreen(Size size, std::function<void(std::string_view)> reply)
      : size_(size), vt_(vterm_new(size.rows, size.cols)), reply_(std::move(reply)) {
    if (vt_ == nullptr) {
      throw std::runtime_error("libvterm: cannot create a terminal");
    }
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &VirtualScreen::on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  ~VirtualScreen() { vterm_free(vt_); }

  void feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  CellLook look(int row, int col) const {
    VTermScreenCell cell{};
    CellLook l;
    if (vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell) == 0) {
      return l;
    }
    l.ch = cell.chars[0] == 0 ? ' ' : cell.chars[0];
    l.fg = colour_key(cell.fg);
    l.bg = colour_key(cell.bg);
    l.attrs = cell.attrs.bold | (cell.attrs.underline << 1) | (cell.attrs.italic << 3) |
              (cell.attrs.blink << 4) | (cell.attrs.reverse << 5);
    return l;
  }

  ScreenLook snapshot() const {
    ScreenLook s;
    for (int r = 0; r < size_.rows; ++r) {
      for (int c = 0; c < size_.cols; ++c) {
        s.push_back(look(r, c));
      }
    }
    return s;
  }

  std::string row_text(int row) const {
    std::string s;
    for (int c = 0; c < size_.cols; ++c) {
      s += utf8(look(row, c).ch);
    }
    return s;
  }

  bool shows(std::string_view text) const {
    for (int r = 0; r < size_.rows; ++r) {
      if (row_text(r).find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  std::string dump() const {
    std::string s;
    for (int r = 0; r < size_.rows; ++r) {
      s += row_text(r) + "\n";
    }
    return s;
  }

  Size size() const { return size_; }

 private:
  static void on_output(const char* bytes, size_t len, void* user) {
    static_cast<VirtualScreen*>(user)->reply_(std::string_view(bytes, len));
  }

  Size size_;
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  std::function<void(std::string_view)> reply_;
};

// A scratch directory, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "kalvex_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch directory");
    }
    path_ = pattern;
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The history every run records to, in its own scratch directory: the
// state folder's history.sto (where a user's goes), full, so that each
// conversion trims it as every one does once 50 are there. Never the
// user's own history.
constexpr int full_history_lines = 50;

fs::path state_home(const fs::path& dir) {
  return dir / "state";
}

void make_full_history(const fs::path& dir) {
  const fs::path folder = state_home(dir) / "kalvex";
  fs::create_directories(folder);
  FILE* f = std::fopen((folder / "history.sto").c_str(), "wb");
  if (f == nullptr) {
    throw std::runtime_error("cannot make the scratch history");
  }
  for (int i = 0; i < full_history_lines; ++i) {
    std::fputs(i == 0 ? "1 mph = 0.44704 mps" : "\r\n1 mph = 0.44704 mps", f);
  }
  std::fclose(f);
}

// The driver's own anonymous resident memory in KiB. A forked child starts
// with these pages and wait4's maximum counts them, so both programs'
// figures are only sound while they stay above it.
long own_anon_kb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) {
    return 0;
  }
  long kb = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) {
      break;
    }
  }
  std::fclose(f);
  return kb;
}

long driver_anon_kb = 0;  // the most own_anon_kb() gave at a fork

// One program in a pseudo-terminal of its own.
class PtyRun {
 public:
  explicit PtyRun(const std::string& exe, Size size = small_size)
      : screen_(size, [this](std::string_view b) { send(b); }) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(size.rows);
    ws.ws_col = static_cast<unsigned short>(size.cols);
    // The heap the large screens left is handed back first: the child
    // starts with the driver's pages, and wait4's maximum counts them.
    make_full_history(dir_.path());
    malloc_trim(0);
    driver_anon_kb = std::max(driver_anon_kb, own_anon_kb());
    start_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
      throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
      exec_child(exe, dir_.path());
    }
    last_byte_ = start_;
  }
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;
  ~PtyRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
      close(master_);
    }
  }

  // Reads until `done` holds for the screen and then nothing more comes for
  // the quiet period. Returns the time of the last byte read.
  Clock::time_point settle(const std::function<bool(const VirtualScreen&)>& done,
                           const char* what) {
    const auto limit = Clock::now() + phase_limit;
    for (;;) {
      const auto now = Clock::now();
      if (now > limit) {
        throw std::runtime_error(std::string("timed out waiting for ") + what +
                                 "; the screen shows:\n" + screen_.dump());
      }
      const bool complete = done(screen_);
      auto wait = complete ? quiet - (now - last_byte_) : std::chrono::milliseconds(100);
      if (complete && wait <= Clock::duration::zero()) {
        return last_byte_;
      }
      if (!read_some(std::max<Clock::duration>(wait, std::chrono::milliseconds(1)))) {
        if (exited_or_closed_) {
          throw std::runtime_error(std::string("the program ended while waiting for ") + what +
                                   "; the screen shows:\n" + screen_.dump());
        }
      }
    }
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads the rest of the output until the program has ended; its
  // resource use.
  rusage finish() {
    const auto limit = Clock::now() + phase_limit;
    rusage usage{};
    for (;;) {
      int status = 0;
      const pid_t got = wait4(pid_, &status, WNOHANG, &usage);
      if (got == pid_) {
        exited_ = true;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
          throw std::runtime_error("the program did not end with exit code 0");
        }
        return usage;
      }
      if (Clock::now() > limit) {
        throw std::runtime_error("the program did not end; the screen shows:\n" + screen_.dump());
      }
      if (!read_some(std::chrono::milliseconds(20)) && exited_or_closed_) {
        usleep(1000);
      }
    }
  }

  // The CPU time the program has used so far (its process clock), in ms.
  double cpu_ms() const {
    clockid_t clock{};
    timespec t{};
    if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &t) != 0) {
      throw std::runtime_error("cannot read the program's CPU clock");
    }
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }

  Clock::time_point started() const { return start_; }
  std::size_t bytes_read() const { return bytes_; }
  std::string output_since(std::size_t offset) const { return output_.substr(offset); }
  const VirtualScreen& screen() const { return screen_; }

 private:
  [[noreturn]] static void exec_child(const std::string& exe, const fs::path& dir) {
    if (chdir(dir.c_str()) != 0) {
      _exit(126);
    }
    for (const char* v :
         {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LINES", "COLUMNS", "TERMINFO", "KALVEX_HISTORY"}) {
      unsetenv(v);
    }
    setenv("XDG_STATE_HOME", state_home(dir).c_str(), 1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  // One read within `wait`; false when nothing came.
  bool read_some(Clock::duration wait) {
    if (exited_or_closed_) {
      return false;
    }
    pollfd p{master_, POLLIN, 0};
    const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
    const int ready = poll(&p, 1, ms);
    if (ready <= 0) {
      return false;
    }
    std::array<char, 65536> buf{};
    const ssize_t n = read(master_, buf.data(), buf.size());
    if (n <= 0) {
      if (n < 0 && errno == EINTR) {
        return false;
      }
      exited_or_closed_ = true;  // EIO: the child closed its side
      return false;
    }
    last_byte_ = Clock::now();
    bytes_ += static_cast<std::size_t>(n);
    output_.append(buf.data(), static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    return true;
  }

  ScratchDir dir_;
  VirtualScreen screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool exited_or_closed_ = false;
  Clock::time_point start_;
  Clock::time_point last_byte_;
  std::size_t bytes_ = 0;
  std::string output_;
};

// The floor's screen after `keys` keys: row r, column c holds
// 'A' + (r + c + keys) % 26.
std::string floor_row(int r, int cols, int keys) {
  std::string s;
  for (int c = 0; c < cols; ++c) {
    s += static_cast<char>('A' + (r + c + keys) % 26);
  }
  return s;
}

bool floor_complete(const VirtualScreen& s, int keys = 0) {
  // The last cell of the last row is the one cell curses may leave out.
  const Size size = s.size();
  for (int r = 0; r < size.rows; ++r) {
    const int cols = r == size.rows - 1 ? size.cols - 1 : size.cols;
    if (s.row_text(r).compare(0, static_cast<std::size_t>(cols), floor_row(r, cols, keys)) != 0) {
      return false;
    }
  }
  return true;
}

bool about_box_complete(const VirtualScreen& s) {
  return s.shows("V e r s i o n   1.0") && s.shows("Press any key to continue...");
}

// The key codes of xterm in keypad-transmit mode, as curses sets it.
constexpr std::string_view down_key = "\x1bOB";
constexpr std::string_view up_key = "\x1bOA";
constexpr std::string_view right_key = "\x1bOC";
constexpr std::string_view esc_key = "\x1b";

// Control bytes as \e, \r, \xNN.
std::string escaped(std::string_view bytes) {
  std::string s;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0x1b) {
      s += "\\e";
    } else if (b < 0x20 || b == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      s += hex;
    } else {
      s += ch;
    }
  }
  return s;
}

struct FloorRun {
  double startup_ms = 0;
  double startup_cpu_ms = 0;
  long max_rss_kb = 0;
};

// What one key cost on the terminal: the bytes written for it, and what
// changed on the screen.
struct KeyCost {
  std::size_t bytes = 0;
  int changed_cells = 0;
  std::size_t changed_bytes = 0;  // UTF-8 bytes of the changed cells' characters
  // The least any terminal output can be: the characters, and for each run
  // of changed cells of one colour on a row one cursor address (ESC [ r ; c H)
  // and one colour setting (ESC [ 3f ; 4b m, 8 bytes).
  std::size_t least_bytes = 0;
  double ms = 0;      // key sent to the last byte of its frame
  double cpu_ms = 0;  // the program's CPU time for it
  std::string changed_text;
};

std::size_t digits(int n) {
  return std::to_string(n).size();
}

KeyCost press(PtyRun& run, std::string_view key, const char* what) {
  const ScreenLook before = run.screen().snapshot();
  const std::size_t bytes_before = run.bytes_read();
  const double cpu_before = run.cpu_ms();
  const auto sent = Clock::now();
  run.send(key);
  const auto done =
      run.settle([&](const VirtualScreen& s) { return s.snapshot() != before; }, what);
  KeyCost k;
  k.cpu_ms = run.cpu_ms() - cpu_before;
  k.ms = ms_between(sent, done);
  k.bytes = run.bytes_read() - bytes_before;
  const ScreenLook after = run.screen().snapshot();
  bool in_run = false;
  const Size size = run.screen().size();
  for (int r = 0; r < size.rows; ++r) {
    for (int c = 0; c < size.cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * size.cols + c);
      if (after[i] == before[i]) {
        in_run = false;
        continue;
      }
      const std::string ch = utf8(after[i].ch);
      ++k.changed_cells;
      k.changed_bytes += ch.size();
      k.least_bytes += ch.size();
      k.changed_text += ch;
      const bool same_colours = c > 0 && after[i - 1].fg == after[i].fg &&
                                after[i - 1].bg == after[i].bg &&
                                after[i - 1].attrs == after[i].attrs;
      if (!in_run || !same_colours) {
        k.least_bytes += 4 + digits(r + 1) + digits(c + 1) + 8;
        if (!k.changed_text.empty() && k.changed_text != ch) {
          k.changed_text.insert(k.changed_text.size() - ch.size(), "|");
        }
      }
      in_run = true;
    }
    in_run = false;
  }
  return k;
}

struct KalvexRun {
  double startup_ms = 0;
  long max_rss_kb = 0;
  KeyCost down;       // the first item to the second
  KeyCost long_down;  // "pounds (avdp)" to "pounds (Troy)"
};

void show_key(const char* what, const KeyCost& k, const PtyRun& run, std::size_t from) {
  std::printf("--- %s: %zu bytes, changed cells \"%s\"\n%s--- the bytes: %s\n", what, k.bytes,
              k.changed_text.c_str(), run.screen().dump().c_str(),
              escaped(run.output_since(from)).c_str());
}

FloorRun run_floor(const std::string& exe) {
  PtyRun run(exe);
  FloorRun r;
  r.startup_ms = ms_between(
      run.started(),
      run.settle([](const VirtualScreen& s) { return floor_complete(s); }, "the floor's screen"));
  r.startup_cpu_ms = run.cpu_ms();
  run.send("q");
  r.max_rss_kb = run.finish().ru_maxrss;
  return r;
}

KalvexRun run_kalvex(const std::string& exe, bool show) {
  PtyRun run(exe);
  KalvexRun r;
  r.startup_ms = ms_between(run.started(), run.settle(about_box_complete, "the About box"));
  if (show) {
    std::printf("--- the About box took %zu bytes\n", run.bytes_read());
  }
  run.send(" ");
  run.settle([](const VirtualScreen& s) { return !about_box_complete(s); }, "the main menu");
  std::size_t mark = run.bytes_read();
  r.down = press(run, down_key, "the highlight to move");
  if (show) {
    show_key("Down from the first item", r.down, run, mark);
  }
  // Up again, to the next column, and down to "pounds (avdp)".
  for (std::string_view k : {up_key, right_key, down_key, down_key, down_key}) {
    press(run, k, "the highlight to move");
  }
  mark = run.bytes_read();
  r.long_down = press(run, down_key, "the highlight to move");
  if (show) {
    show_key("Down between long items", r.long_down, run, mark);
  }
  press(run, esc_key, "the exit question");
  run.send("y");
  r.max_rss_kb = run.finish().ru_maxrss;
  return r;
}

// The keys of the walk, from the main menu to the history view; the ones
// measured have a name.
struct WalkKey {
  const char* name;  // null: not measured
  std::string_view bytes;
};
constexpr WalkKey walk_keys[] = {
    {"Down", down_key},
    {"Enter (FROM unit)", "\r"},
    {nullptr, up_key},
    {"Enter (TO unit)", "\r"},
    {"Enter (value form)", "\r"},
    {"a digit", "1"},
    {"Enter (a conversion)", "\r"},
    {"F1 (help)", "\x1bOP"},
    {nullptr, esc_key},
    {"F3 (history)", "\x1bOR"},
};
constexpr std::size_t walk_measured = 8;

// One walk of KALVEX at a size: start-up to the main menu ready for a key,
// then each key of the walk.
struct WalkRun {
  double menu_ms = 0;      // the About box, plus its key to the main menu
  double menu_cpu_ms = 0;  // the CPU time to the main menu ready
  std::array<KeyCost, walk_measured> keys{};
};

// The menu's bottom border (on a large terminal it has no page label: every
// unit is on one page) and the key bar below it.
bool main_menu_complete(const VirtualScreen& s) {
  return !about_box_complete(s) && s.shows("<F1> Help  <F2> Compatible") && s.shows("╚═");
}

WalkRun run_walk(const std::string& exe, Size size) {
  PtyRun run(exe, size);
  WalkRun r;
  r.menu_ms = ms_between(run.started(), run.settle(about_box_complete, "the About box"));
  const auto sent = Clock::now();
  run.send(" ");
  r.menu_ms += ms_between(sent, run.settle(main_menu_complete, "the main menu"));
  r.menu_cpu_ms = run.cpu_ms();
  std::size_t i = 0;
  for (const WalkKey& k : walk_keys) {
    const KeyCost cost = press(run, k.bytes, k.name != nullptr ? k.name : "the walk");
    if (k.name != nullptr) {
      r.keys.at(i++) = cost;
    }
  }
  for (const char* what : {"the value form", "the unit bar", "the TO unit cleared",
                           "the FROM unit cleared", "the exit question"}) {
    press(run, esc_key, what);
  }
  run.send("y");
  run.finish();
  return r;
}

// The floor at a size: its full redraw, as often as the walk has keys.
struct RedrawRun {
  double startup_ms = 0;  // to its first screen, as KALVEX's walk to the main menu
  double startup_cpu_ms = 0;
  double ms = 0;  // the mean of its redraws
  double cpu_ms = 0;
  double one_ms = 0;  // the mean of its one-cell keys
  double one_cpu_ms = 0;
};

RedrawRun run_redraws(const std::string& exe, Size size) {
  PtyRun run(exe, size);
  RedrawRun r;
  r.startup_ms = ms_between(
      run.started(),
      run.settle([](const VirtualScreen& s) { return floor_complete(s); }, "the floor's screen"));
  r.startup_cpu_ms = run.cpu_ms();
  constexpr int redraws = 4;
  for (int i = 1; i <= redraws; ++i) {
    const double cpu = run.cpu_ms();
    const auto sent = Clock::now();
    run.send("x");
    const auto done = run.settle([i](const VirtualScreen& s) { return floor_complete(s, i); },
                                 "the floor's redraw");
    r.ms += ms_between(sent, done) / redraws;
    r.cpu_ms += (run.cpu_ms() - cpu) / redraws;
  }
  // The least a key costs the floor: one cell changed.
  for (int i = 1; i <= redraws; ++i) {
    const double cpu = run.cpu_ms();
    const auto sent = Clock::now();
    run.send("o");
    const char shown = static_cast<char>('a' + i % 26);
    const auto done = run.settle(
        [shown](const VirtualScreen& s) {
          return !s.row_text(0).empty() && s.row_text(0)[0] == shown;
        },
        "the floor's one-cell key");
    r.one_ms += ms_between(sent, done) / redraws;
    r.one_cpu_ms += (run.cpu_ms() - cpu) / redraws;
  }
  run.send("q");
  run.finish();
  return r;
}

template <typename T, typename F>
double median_of(const std::vector<T>& runs, F field) {
  std::vector<double> v;
  for (const T& r : runs) {
    v.push_back(static_cast<double>(field(r)));
  }
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The ratio of each pair of runs (KALVEX's run and the floor's of the same
// round), so that a slow spell of the machine falls on both alike: median,
// least and greatest.
template <typename A, typename B, typename FA, typename FB>
void report_paired(const char* what, const std::vector<A>& floors, FA floor_field,
                   const std::vector<B>& kalvexes, FB kalvex_field, double goal) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < std::min(floors.size(), kalvexes.size()); ++i) {
    ratios.push_back(static_cast<double>(kalvex_field(kalvexes[i])) /
                     static_cast<double>(floor_field(floors[i])));
  }
  if (ratios.empty()) {
    return;
  }
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  const double median = n % 2 == 1 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  std::printf("%-40s paired ratio: median %5.2f, min %5.2f, max %5.2f  goal <= %.1f: %s\n", what,
              median, ratios.front(), ratios.back(), goal, median <= goal ? "met" : "MISSED");
}

void report(const char* what, double floor, double kalvex, const char* unit, double goal,
            const char* floor_name) {
  const double ratio = kalvex / floor;
  std::printf("%-40s %-10s %9.2f %-3s KALVEX %9.2f %-3s ratio %5.2f  goal <= %.1f: %s\n", what,
              floor_name, floor, unit, kalvex, unit, ratio, goal, ratio <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 15;
  bool show = false;
  std::vector<std::string> exes;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--show") {
      show = true;
    } else {
      exes.emplace_back(a);
    }
  }
#if defined(KALVEX_EXE) && defined(FLOOR_EXE)
  if (exes.empty()) {
    exes = {KALVEX_EXE, FLOOR_EXE};
  }
#endif
  if (exes.size() != 2) {
    std::cerr << "usage: kalvex_pty_bench [--runs N] [--show] [KALVEX FLOOR]\n";
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<FloorRun> floors;
  std::vector<KalvexRun> kalvexes;
  constexpr std::array<Size, 2> sizes{small_size, large_size};
  std::array<std::vector<WalkRun>, 2> walks;
  std::array<std::vector<RedrawRun>, 2> redraws;
  long memory_driver_kb = 0;
  try {
    // One of each first, unmeasured, so both start from a warm page cache.
    run_floor(exes[1]);
    run_kalvex(exes[0], show);
    for (int i = 0; i < runs; ++i) {
      floors.push_back(run_floor(exes[1]));
      kalvexes.push_back(run_kalvex(exes[0], false));
    }
    // Peak memory is measured before the large screens grow the driver.
    memory_driver_kb = driver_anon_kb;
    for (int i = 0; i < runs; ++i) {
      for (std::size_t s = 0; s < sizes.size(); ++s) {
        redraws[s].push_back(run_redraws(exes[1], sizes[s]));
        walks[s].push_back(run_walk(exes[0], sizes[s]));
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "kalvex_pty_bench: " << e.what() << "\n";
    return 1;
  }
  std::printf(
      "KALVEX and the ncurses floor in a %d x %d pty, TERM=xterm-256color LANG=C.UTF-8, "
      "median of %d runs each\n",
      small_size.cols, small_size.rows, runs);
  const auto f_start = median_of(floors, [](const FloorRun& r) { return r.startup_ms; });
  const auto k_start = median_of(kalvexes, [](const KalvexRun& r) { return r.startup_ms; });
  report("start-up to the first complete frame", f_start, k_start, "ms", 1.5, "floor");
  report_paired(
      "", floors, [](const FloorRun& r) { return r.startup_ms; }, kalvexes,
      [](const KalvexRun& r) { return r.startup_ms; }, 1.5);
  const auto f_rss = median_of(floors, [](const FloorRun& r) { return r.max_rss_kb; });
  const auto k_rss = median_of(kalvexes, [](const KalvexRun& r) { return r.max_rss_kb; });
  report("peak memory (max RSS)", f_rss / 1024, k_rss / 1024, "MiB", 1.5, "floor");
  std::printf("%-40s (the driver's own pages at a fork, which wait4 counts too: %.2f MiB)\n", "",
              static_cast<double>(memory_driver_kb) / 1024);
  for (const auto& [what, field] :
       {std::pair{"bytes for Down, first item", &KalvexRun::down},
        std::pair{"bytes for Down, long items", &KalvexRun::long_down}}) {
    const auto cost = [&](auto member) {
      return median_of(kalvexes, [&](const KalvexRun& r) { return (r.*field).*member; });
    };
    report(what, cost(&KeyCost::least_bytes), cost(&KeyCost::bytes), "B", 2.0, "changed");
    std::printf("%-40s %-10s %9.2f B   (KALVEX at %.2f times that); %g cells changed, %.2f ms\n",
                "", "chars only", cost(&KeyCost::changed_bytes),
                cost(&KeyCost::bytes) / cost(&KeyCost::changed_bytes),
                cost(&KeyCost::changed_cells), cost(&KeyCost::ms));
  }
  const auto f_cpu = median_of(floors, [](const FloorRun& r) { return r.startup_cpu_ms; });
  const auto k_menu_cpu = median_of(walks[0], [](const WalkRun& r) { return r.menu_cpu_ms; });
  const auto k_menu = median_of(walks[0], [](const WalkRun& r) { return r.menu_ms; });
  report("start-up to the main menu, CPU time", f_cpu, k_menu_cpu, "ms", 1.3, "floor");
  report_paired(
      "", floors, [](const FloorRun& r) { return r.startup_cpu_ms; }, walks[0],
      [](const WalkRun& r) { return r.menu_cpu_ms; }, 1.3);
  report("start-up to the main menu, its frames", f_start, k_menu, "ms", 1.5, "floor");
  for (std::size_t sz = 0; sz < sizes.size(); ++sz) {
    std::printf("Each key of the walk at %d x %d against the floor's full redraw at that size:\n",
                sizes[sz].cols, sizes[sz].rows);
    const auto redraw_cpu = median_of(redraws[sz], [](const RedrawRun& r) { return r.cpu_ms; });
    const auto redraw_ms = median_of(redraws[sz], [](const RedrawRun& r) { return r.ms; });
    const auto one_cpu = median_of(redraws[sz], [](const RedrawRun& r) { return r.one_cpu_ms; });
    const auto one_ms = median_of(redraws[sz], [](const RedrawRun& r) { return r.one_ms; });
    std::printf(
        "  the floor: full redraw %.3f ms CPU, %.3f ms to its frame; one cell %.3f ms CPU, "
        "%.3f ms to its frame\n",
        redraw_cpu, redraw_ms, one_cpu, one_ms);
    // Start-up to the main menu against the floor's start-up at this size.
    const auto f_up_cpu =
        median_of(redraws[sz], [](const RedrawRun& r) { return r.startup_cpu_ms; });
    const auto f_up = median_of(redraws[sz], [](const RedrawRun& r) { return r.startup_ms; });
    report("  start-up to the main menu, CPU time", f_up_cpu,
           median_of(walks[sz], [](const WalkRun& r) { return r.menu_cpu_ms; }), "ms", 1.5,
           "floor");
    report_paired(
        "", redraws[sz], [](const RedrawRun& r) { return r.startup_cpu_ms; }, walks[sz],
        [](const WalkRun& r) { return r.menu_cpu_ms; }, 1.5);
    report("  start-up to the main menu, its frames", f_up,
           median_of(walks[sz], [](const WalkRun& r) { return r.menu_ms; }), "ms", 1.5, "floor");
    report_paired(
        "", redraws[sz], [](const RedrawRun& r) { return r.startup_ms; }, walks[sz],
        [](const WalkRun& r) { return r.menu_ms; }, 1.5);
    std::size_t i = 0;
    for (const WalkKey& k : walk_keys) {
      if (k.name == nullptr) {
        continue;
      }
      const auto cpu = median_of(walks[sz], [i](const WalkRun& r) { return r.keys.at(i).cpu_ms; });
      const auto ms = median_of(walks[sz], [i](const WalkRun& r) { return r.keys.at(i).ms; });
      report((std::string("  ") + k.name + ", CPU time").c_str(), redraw_cpu, cpu, "ms", 1.5,
             "redraw");
      report((std::string("  ") + k.name + ", CPU time").c_str(), one_cpu, cpu, "ms", 1.5,
             "one cell");
      report_paired(
          "", redraws[sz], [](const RedrawRun& r) { return r.cpu_ms; }, walks[sz],
          [i](const WalkRun& r) { return r.keys.at(i).cpu_ms; }, 1.5);
      report((std::string("  ") + k.name + ", key to frame").c_str(), redraw_ms, ms, "ms", 1.5,
             "redraw");
      ++i;
    }
  }
  return 0;
}
