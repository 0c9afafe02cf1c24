#include "history/file/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kvx {

namespace {

namespace fs = std::filesystem;

constexpr char ctrl_z = 0x1A;
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view msg_cannot_open = "Cannot open HISTORY.STO file.\r\n";
constexpr std::string_view msg_cannot_open_tmp = "Cannot open HISTORY.TMP file.\r\n";
constexpr std::string_view msg_cannot_delete = "Error opening file";
// Reads while looking for lines are small (the lines of a history are short,
// and only 61 of them are ever needed); a copy moves larger blocks.
constexpr std::size_t scan_bytes = 4 * 1024;
constexpr std::size_t copy_bytes = 64 * 1024;
constexpr int lock_poll_ms = 10;

// A file descriptor, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  // Close and report whether the kernel took every write.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_ = -1;
};

// Messages of one operation, given to the console once its files are let
// go: a message that waits for the user must not hold the lock meanwhile.
using Messages = std::vector<std::string>;

void tell(const ConsoleSink& console, const Messages& said) {
  if (console) {
    for (const std::string& m : said) {
      console(m);
    }
  }
}

bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}
bool is_separator(char c) {
  return is_line_end(c) || c == ctrl_z;
}

// The start of every line, fed the text's bytes in order: the lines the
// memory files' line reader gives (CR LF and LF CR are one line end, CR CR
// and LF LF two; a Ctrl-Z ends a line and a line end right after it is its
// own). A line has begun with its first byte, even a line end.
class LineScanner {
 public:
  explicit LineScanner(std::size_t want = std::numeric_limits<std::size_t>::max()) : want_(want) {}

  // Bytes at offset `at`, following those fed before. False once `want`
  // lines have begun: the rest is not needed.
  bool feed(std::string_view bytes, off_t at) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (state_ == State::after_line_end) {
        state_ = State::line_start;
        if (is_line_end(c) && c != pending_) {
          continue;  // the second half of CR LF or LF CR
        }
      } else if (state_ == State::after_ctrl_z) {
        state_ = State::line_start;
        if (is_line_end(c)) {
          pending_ = c;
          state_ = State::after_line_end;
          continue;
        }
      }
      if (state_ == State::line_start) {
        starts_.push_back(at + static_cast<off_t>(i));
        state_ = State::in_line;
        if (starts_.size() >= want_) {
          return false;
        }
      }
      if (is_line_end(c)) {
        pending_ = c;
        state_ = State::after_line_end;
      } else if (c == ctrl_z) {
        state_ = State::after_ctrl_z;
      }
    }
    return true;
  }
  int lines() const { return static_cast<int>(starts_.size()); }
  const std::vector<off_t>& starts() const { return starts_; }

 private:
  enum class State { line_start, in_line, after_line_end, after_ctrl_z };
  std::size_t want_;
  State state_ = State::line_start;
  char pending_ = 0;
  std::vector<off_t> starts_;
};

// Where the text of these bytes ends: at the first Ctrl-Z of a final run
// of Ctrl-Z and line ends (DOS's end mark), else at their end.
std::size_t text_end(std::string_view bytes) {
  std::size_t run = bytes.size();
  while (run > 0 && is_separator(bytes[run - 1])) {
    --run;
  }
  const std::size_t mark = bytes.find(ctrl_z, run);
  return mark == std::string_view::npos ? bytes.size() : mark;
}

bool read_range(int fd, off_t from, off_t to, std::string& out) {
  out.resize(static_cast<std::size_t>(to - from));
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + got, out.size() - got, from + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;  // an error, or the file is shorter than it was
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file's text end (text_end above), read backwards from its end: only
// the final run of Ctrl-Z and line ends is read.
std::optional<off_t> file_text_end(int fd, off_t size) {
  off_t mark = size;
  off_t run = size;
  std::string buf;
  // The run is mostly a byte or two: a small read first.
  for (off_t piece = 512; run > 0; piece = static_cast<off_t>(scan_bytes)) {
    const off_t from = std::max<off_t>(0, run - piece);
    if (!read_range(fd, from, run, buf)) {
      return std::nullopt;
    }
    std::size_t i = buf.size();
    while (i > 0 && is_separator(buf[i - 1])) {
      --i;
      if (buf[i] == ctrl_z) {
        mark = from + static_cast<off_t>(i);
      }
    }
    if (i > 0) {
      break;
    }
    run = from;
  }
  return mark;
}

// The lines from the start of the text until `want` have begun.
std::optional<LineScanner> scan_head(int fd, off_t end, std::size_t want) {
  LineScanner scan(want);
  std::string buf;
  for (off_t at = 0; at < end;) {
    const off_t to = std::min(end, at + static_cast<off_t>(scan_bytes));
    if (!read_range(fd, at, to, buf)) {
      return std::nullopt;
    }
    if (!scan.feed(buf, at)) {
      break;
    }
    at = to;
  }
  return scan;
}

// The last `lines` lines of the text, found from its end: a piece of
// `span` bytes first (the caller's guess), twice as many each time it holds
// too few. A piece read from the middle of the file is scanned from a byte
// that is surely a line's first: one that is not a separator, after one
// that is.
std::optional<std::string> tail_text(int fd, off_t end, int lines, off_t span) {
  std::string buf;
  for (span = std::max<off_t>(span, 256);; span *= 2) {
    const off_t from = std::max<off_t>(0, end - span);
    const off_t read_from = from == 0 ? 0 : from - 1;  // with the byte before
    if (!read_range(fd, read_from, end, buf)) {
      return std::nullopt;
    }
    std::size_t sync = 0;
    if (from > 0) {
      sync = 1;
      while (sync < buf.size() && !(is_separator(buf[sync - 1]) && !is_separator(buf[sync]))) {
        ++sync;
      }
    }
    if (sync == buf.size() && from > 0) {
      continue;
    }
    LineScanner scan;
    scan.feed(std::string_view(buf).substr(sync), read_from + static_cast<off_t>(sync));
    if (scan.lines() > lines || from == 0) {
      const auto& s = scan.starts();
      const off_t start =
          s.empty() ? end : s[s.size() - static_cast<std::size_t>(std::min(scan.lines(), lines))];
      return buf.substr(static_cast<std::size_t>(start - read_from));
    }
  }
}

// Stream bytes [at, end) of one file into another.
bool copy_range(int from_fd, off_t at, off_t end, int to_fd) {
  while (at < end) {
    const ssize_t n =
        ::copy_file_range(from_fd, &at, to_fd, nullptr, static_cast<std::size_t>(end - at), 0);
    if (n > 0) {
      continue;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n == 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)) {
      return false;
    }
    // No copy in the kernel between these files: through a buffer.
    std::string buf;
    while (at < end) {
      const off_t to = std::min(end, at + static_cast<off_t>(copy_bytes));
      if (!read_range(from_fd, at, to, buf) || !write_all(to_fd, buf)) {
        return false;
      }
      at = to;
    }
  }
  return true;
}

void sync_directory(const fs::path& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d) {
    ::fsync(d.get());
  }
}

fs::path directory_of(const fs::path& file) {
  const fs::path dir = file.parent_path();
  return dir.empty() ? fs::path(".") : dir;
}

// The history's file, open: the name itself, or the file a link there
// names. Never a file that would block (a named pipe, a device) and never
// one made for a dangling link.
struct Opened {
  Fd fd;
  fs::path path;  // the file itself, links resolved
  bool via_link = false;
};

std::optional<Opened> open_history(const fs::path& dir, int access, bool create) {
  Opened o;
  o.path = dir / history_file_name;
  const int flags = access | O_NONBLOCK | O_CLOEXEC;
  o.fd = Fd(::open(o.path.c_str(), flags | O_NOFOLLOW | (create ? O_CREAT : 0), 0666));
  if (!o.fd && errno == ELOOP) {
    // A link (or a loop of them): what it names, which must exist.
    char* real = ::realpath(o.path.c_str(), nullptr);
    if (real == nullptr) {
      return std::nullopt;
    }
    o.path = real;
    std::free(real);
    o.via_link = true;
    o.fd = Fd(::open(o.path.c_str(), flags));
  }
  struct stat st {};
  if (!o.fd || ::fstat(o.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return o;
}

void pause_ms(const LockWait& wait, int ms) {
  if (wait.pause) {
    wait.pause(ms);
    return;
  }
  const timespec t{0, static_cast<long>(ms) * 1'000'000L};
  ::nanosleep(&t, nullptr);
}

// An exclusive lock, waited for as `wait` says.
bool lock(int fd, const LockWait& wait) {
  const bool bounded = wait.limit_ms >= 0 || wait.pause;
  int waited = 0;
  for (;;) {
    if (::flock(fd, bounded ? LOCK_EX | LOCK_NB : LOCK_EX) == 0) {
      return true;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK || (wait.limit_ms >= 0 && waited >= wait.limit_ms)) {
      return false;
    }
    pause_ms(wait, lock_poll_ms);
    waited += lock_poll_ms;
  }
}

// The history's file, open and locked. A trim or an erase by another
// process may replace or remove the file while we wait for the lock; then
// the lock is on a file that no longer has the name, and we start again on
// the one that has.
std::optional<Opened> open_locked(const fs::path& dir, int access, bool create,
                                  const LockWait& wait) {
  for (;;) {
    auto o = open_history(dir, access, create);
    if (!o || !lock(o->fd.get(), wait)) {
      return std::nullopt;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(o->fd.get(), &held) != 0) {
      return std::nullopt;
    }
    const bool named_now = ::stat(o->path.c_str(), &named) == 0;
    if (named_now && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      return o;
    }
    if (!named_now && !create) {
      return std::nullopt;  // erased meanwhile, and not ours to create
    }
  }
}

// Write bytes [keep_from, end) of the history to history.tmp beside it,
// flush it and rename it over the history. Any failure leaves the history
// as it is and says so.
bool replace_history(const Opened& sto, off_t keep_from, off_t end, Messages& said) {
  const fs::path dir = directory_of(sto.path);
  const fs::path tmp_path = dir / history_tmp_name;
  // A fresh file, never one that is already there: in a shared directory
  // the name may be a link to someone's file, which emptying it would
  // overwrite. A name that cannot be removed (a directory) stays and fails.
  ::unlink(tmp_path.c_str());
  Fd tmp(::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!tmp) {
    said.emplace_back(msg_cannot_open_tmp);
    return false;
  }
  struct stat st {};
  if (::fstat(sto.fd.get(), &st) == 0) {
    ::fchmod(tmp.get(), st.st_mode & 07777);  // the history keeps its permissions
  }
  if (!copy_range(sto.fd.get(), keep_from, end, tmp.get()) || ::fsync(tmp.get()) != 0 ||
      !tmp.close()) {
    // A scratch file that was not written whole must never become the history.
    ::unlink(tmp_path.c_str());
    said.emplace_back(msg_cannot_open_tmp);
    return false;
  }
  if (::rename(tmp_path.c_str(), sto.path.c_str()) != 0) {
    said.push_back(std::string("rename: ") + std::strerror(errno) + "\r\n");
    return false;
  }
  sync_directory(dir);
  return true;
}

AppendOutcome append_locked(const fs::path& dir, std::string_view line, const LockWait& wait,
                            Messages& said) {
  AppendOutcome out;
  auto sto = open_locked(dir, O_RDWR | O_APPEND, true, wait);
  struct stat st {};
  if (!sto || ::fstat(sto->fd.get(), &st) != 0) {
    said.emplace_back(msg_cannot_open);
    return out;
  }
  const int fd = sto->fd.get();
  const auto end = file_text_end(fd, st.st_size);
  // DOS's end mark gives way to the new line, as appending in DOS text mode
  // removed it: a line written after it would never be counted or shown.
  if (!end || (*end < st.st_size && ::ftruncate(fd, *end) != 0)) {
    said.emplace_back(msg_cannot_open);
    return out;
  }
  // One line more than are ever counted tells a history made longer by hand.
  const auto head = scan_head(fd, *end, history_max_count + 1);
  if (!head) {
    said.emplace_back(msg_cannot_open);
    return out;
  }
  const int lines = head->lines();
  out.count_before = std::min(lines, history_max_count);

  std::string entry;
  if (lines != 0) {
    entry = line_end;
  }
  entry += line;
  // One write, so that a crash leaves the line either whole or absent; a
  // short write (full disk) is taken back for the same reason; either way
  // the user is told that this conversion is not recorded.
  if (!write_all(fd, entry)) {
    const bool taken_back = ::ftruncate(fd, *end) == 0;
    static_cast<void>(taken_back);  // nothing more can be done when it is not
    said.emplace_back(msg_cannot_open);
    return out;
  }
  out.recorded = true;
  if (lines < history_limit) {
    return out;
  }
  // Back to the 50 newest, also after trims that could not be done; a
  // longer history loses only its oldest line.
  const int drop = lines > history_max_count ? 1 : lines + 1 - history_limit;
  const off_t keep_from = head->starts()[static_cast<std::size_t>(drop)];
  out.trimmed = replace_history(*sto, keep_from, *end + static_cast<off_t>(entry.size()), said);
  return out;
}

bool erase_locked(const fs::path& dir, const LockWait& wait, Messages& said) {
  // Under the lock, so that an append in another process is not half done.
  const auto sto = open_locked(dir, O_RDONLY, false, wait);
  // The file a link names is emptied: the link stays, and so does the
  // history's place.
  const bool done = sto && (sto->via_link ? ::truncate(sto->path.c_str(), 0) == 0
                                          : ::unlink(sto->path.c_str()) == 0);
  if (!done) {
    said.emplace_back(msg_cannot_delete);
  }
  return done;
}

}  // namespace

std::size_t skip_history_lines(std::string_view bytes, int lines) {
  bytes = bytes.substr(0, text_end(bytes));
  if (lines <= 0) {
    return 0;
  }
  LineScanner scan(static_cast<std::size_t>(lines) + 1);
  scan.feed(bytes, 0);
  return scan.lines() > lines
             ? static_cast<std::size_t>(scan.starts()[static_cast<std::size_t>(lines)])
             : bytes.size();
}

int count_history_lines(std::string_view bytes) {
  LineScanner scan(history_max_count);
  scan.feed(bytes.substr(0, text_end(bytes)), 0);
  return scan.lines();
}

AppendOutcome append_history_line(const fs::path& dir, std::string_view line,
                                  const ConsoleSink& console, const LockWait& wait) {
  Messages said;
  const AppendOutcome out = append_locked(dir, line, wait, said);
  tell(console, said);
  return out;
}

bool ensure_history_file(const fs::path& dir, const ConsoleSink& console) {
  if (open_history(dir, O_RDWR | O_APPEND, true)) {
    return true;
  }
  tell(console, {std::string(msg_cannot_open)});
  return false;
}

std::optional<std::string> read_history_view(const fs::path& dir) {
  const auto sto = open_history(dir, O_RDONLY, false);
  struct stat st {};
  if (!sto || ::fstat(sto->fd.get(), &st) != 0) {
    return std::nullopt;
  }
  const int fd = sto->fd.get();
  const auto end = file_text_end(fd, st.st_size);
  const auto head = end ? scan_head(fd, *end, history_max_count + 1) : std::nullopt;
  if (!head) {
    return std::nullopt;
  }
  std::string bytes;
  if (head->lines() <= history_max_count) {
    return read_range(fd, 0, *end, bytes) ? std::optional<std::string>(std::move(bytes))
                                          : std::nullopt;
  }
  // What was converted last is always in view: a longer history shows its
  // newest lines. Its first ones tell about how long they are.
  return tail_text(fd, *end, history_max_count, 2 * head->starts().back());
}

bool erase_history_file(const fs::path& dir, const ConsoleSink& console, const LockWait& wait) {
  Messages said;
  const bool done = erase_locked(dir, wait, said);
  tell(console, said);
  return done;
}

}  // namespace kvx
