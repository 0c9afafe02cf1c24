#include "history/file/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <span>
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
constexpr std::string_view msg_cannot_open_old = "Cannot open HISTORY.OLD file.\r\n";
constexpr std::string_view msg_foreign_link =
    "HISTORY.STO is a link another user made: not followed.\r\n";
constexpr std::string_view msg_disk_full = "No room on the disk for HISTORY.STO.\r\n";
constexpr std::string_view msg_lock_held = "HISTORY.STO is in use by another KALVEX.\r\n";
constexpr std::string_view msg_cannot_delete = "Error opening file";
// Reads while looking for lines are small (the lines of a history are short,
// and only 61 of them are ever needed); a copy moves larger blocks.
constexpr std::size_t scan_bytes = 4 * 1024;
constexpr std::size_t copy_bytes = 64 * 1024;
// What the kernel copies between two looks at a stop: a few milliseconds.
constexpr off_t copy_piece_bytes = 8 * 1024 * 1024;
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

// Stream bytes [at, end) of one file into another, a piece at a time:
// between pieces `stopped` may give the copy up (a stop signal must not
// wait for a long file to be copied whole).
bool copy_range(int from_fd, off_t at, off_t end, int to_fd, const std::function<bool()>& stopped) {
  while (at < end) {
    if (stopped && stopped()) {
      return false;
    }
    const auto piece = static_cast<std::size_t>(std::min<off_t>(end - at, copy_piece_bytes));
    const ssize_t n = ::copy_file_range(from_fd, &at, to_fd, nullptr, piece, 0);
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
      if (stopped && stopped()) {
        return false;
      }
      const off_t to = std::min(end, at + static_cast<off_t>(copy_bytes));
      if (!read_range(from_fd, at, to, buf) || !write_all(to_fd, buf)) {
        return false;
      }
      at = to;
    }
  }
  return true;
}

// The scratch file and the file of older lines of a history: beside it and
// named after it, so that two histories in one directory never share them.
// The usual history.sto has history.tmp and history.old.
std::string sibling_name(std::string_view name, std::string_view suffix) {
  const std::string_view usual = history_file_name;
  const std::string_view stem = name == usual ? usual.substr(0, usual.rfind('.')) : name;
  return std::string(stem) + std::string(suffix);
}

void sync_directory(int dir) {
  Fd d(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d) {
    ::fsync(d.get());
  }
}

// Why a history could not be used, each with its own message.
enum class Refusal { cannot_open, foreign_link, disk_full, lock_held };

std::string_view message_of(Refusal why) {
  switch (why) {
    case Refusal::cannot_open:
      break;
    case Refusal::foreign_link:
      return msg_foreign_link;
    case Refusal::disk_full:
      return msg_disk_full;
    case Refusal::lock_held:
      return msg_lock_held;
  }
  return msg_cannot_open;
}

// Where the history's file is: its directory open, and its own name there.
// Links under the history's name are followed one step at a time, each
// only when it belongs to the user running the program (as the kernel's
// protected_symlinks has it in shared directories): another user's link
// would let them point the history at one of our files. Every step reads
// the link it checked, through a descriptor of the link itself, so no
// swap between the check and the use is possible.
struct Place {
  Fd dir;
  std::string name;
  bool via_link = false;
  bool exists = false;
};

constexpr int max_links = 40;  // as the kernel's own limit

Fd open_directory(int at, const fs::path& dir) {
  return Fd(::openat(at, dir.empty() ? "." : dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

std::optional<Place> locate(const fs::path& file, Refusal& why) {
  why = Refusal::cannot_open;
  Place p;
  p.dir = open_directory(AT_FDCWD, file.parent_path());
  p.name = file.filename().string();
  for (int links = 0; p.dir && !p.name.empty() && links <= max_links; ++links) {
    const Fd named(::openat(p.dir.get(), p.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!named) {
      p.exists = false;
      return errno == ENOENT ? std::optional<Place>(std::move(p)) : std::nullopt;
    }
    if (::fstat(named.get(), &st) != 0) {
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) {
      p.exists = true;
      return p;
    }
    if (st.st_uid != ::geteuid()) {
      why = Refusal::foreign_link;
      return std::nullopt;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(named.get(), "", target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
      return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(n));
    const fs::path next = target;
    p.dir = open_directory(p.dir.get(), next.parent_path());
    p.name = next.filename().string();
    p.via_link = true;
  }
  return std::nullopt;
}

// The history's file, open: the name itself, or the file a link there
// names. Never a file that would block (a named pipe, a device), never one
// made for a dangling link, and never through another user's link.
struct Opened {
  Place place;
  Fd fd;
};

std::optional<Opened> open_history(const fs::path& file, int access, bool create, Refusal& why) {
  auto place = locate(file, why);
  if (!place || (place->via_link && !place->exists)) {
    return std::nullopt;
  }
  Opened o{std::move(*place), {}};
  const int flags = access | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  o.fd = Fd(::openat(o.place.dir.get(), o.place.name.c_str(), flags, 0666));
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
std::optional<Opened> open_locked(const fs::path& file, int access, bool create,
                                  const LockWait& wait, Refusal& why) {
  for (;;) {
    auto o = open_history(file, access, create, why);
    if (!o) {
      return std::nullopt;
    }
    if (!lock(o->fd.get(), wait)) {
      why = Refusal::lock_held;
      return std::nullopt;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(o->fd.get(), &held) != 0) {
      return std::nullopt;
    }
    const bool named_now =
        ::fstatat(o->place.dir.get(), o->place.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0;
    if (named_now && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      return o;
    }
    if (!named_now && !create) {
      return std::nullopt;  // erased meanwhile, and not ours to create
    }
  }
}

Refusal refusal_of_write(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? Refusal::disk_full
                                                              : Refusal::cannot_open;
}

// The file of older lines beside a history, open for an append that can be
// taken back.
struct OlderLines {
  Fd fd;
  off_t size_before = 0;
  void take_back() const {
    const bool taken_back = ::ftruncate(fd.get(), size_before) == 0;
    static_cast<void>(taken_back);  // nothing more can be done when it is not
  }
};

// Bytes [0, until) of the history, whole lines, appended to the file of
// older lines beside it and flushed: lines that someone wrote by hand are
// never dropped. Taken back when the trim then fails, so that no line is
// ever in both files.
std::optional<OlderLines> keep_older_lines(const Opened& sto, off_t until, const LockWait& wait,
                                           Messages& said) {
  const int dir = sto.place.dir.get();
  const std::string name = sibling_name(sto.place.name, ".old");
  OlderLines old{Fd(::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)),
                 0};
  struct stat st {};
  if (!old.fd || ::fstat(old.fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ::lseek(old.fd.get(), 0, SEEK_END) != st.st_size) {
    said.emplace_back(msg_cannot_open_old);
    return std::nullopt;
  }
  old.size_before = st.st_size;
  std::string last;
  const bool needs_line_end = st.st_size > 0 &&
                              read_range(old.fd.get(), st.st_size - 1, st.st_size, last) &&
                              !is_line_end(last[0]);
  if ((needs_line_end && !write_all(old.fd.get(), line_end)) ||
      !copy_range(sto.fd.get(), 0, until, old.fd.get(), wait.stopped) ||
      ::fsync(old.fd.get()) != 0) {
    old.take_back();
    said.emplace_back(msg_cannot_open_old);
    return std::nullopt;
  }
  return old;
}

// Write bytes [keep_from, end) of the history to its scratch file, flush
// it and rename it over the history. Any failure leaves the history as it
// is, removes the scratch file and says so.
bool replace_history(const Opened& sto, off_t keep_from, off_t end, const LockWait& wait,
                     Messages& said) {
  const int dir = sto.place.dir.get();
  const std::string tmp_name = sibling_name(sto.place.name, ".tmp");
  // A fresh file, never one that is already there: in a shared directory
  // the name may be a link to someone's file, which emptying it would
  // overwrite. A name that cannot be removed (a directory) stays and fails.
  // Only we may write it while it is made; it takes the history's
  // permissions just before it becomes the history.
  ::unlinkat(dir, tmp_name.c_str(), 0);
  Fd tmp(
      ::openat(dir, tmp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!tmp) {
    said.emplace_back(msg_cannot_open_tmp);
    return false;
  }
  const auto fail = [&](std::string message) {
    ::unlinkat(dir, tmp_name.c_str(), 0);
    said.push_back(std::move(message));
    return false;
  };
  struct stat st {};
  if (!copy_range(sto.fd.get(), keep_from, end, tmp.get(), wait.stopped) ||
      ::fstat(sto.fd.get(), &st) != 0 || ::fchmod(tmp.get(), st.st_mode & 07777) != 0 ||
      ::fsync(tmp.get()) != 0 || !tmp.close()) {
    // A scratch file that was not written whole must never become the history.
    return fail(std::string(msg_cannot_open_tmp));
  }
  if (::renameat(dir, tmp_name.c_str(), dir, sto.place.name.c_str()) != 0) {
    return fail(std::string("rename: ") + std::strerror(errno) + "\r\n");
  }
  sync_directory(dir);
  return true;
}

bool pwrite_all(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
  return true;
}

// The history cut down to its bytes [keep_from, end) within the file
// itself, when no scratch file can be made. The kept bytes are written
// over the file's start, in one write from its first byte, and the file is
// then cut to them. A kill ends a write to a file only where a page
// (4096 bytes, or a multiple) ends, so until the cut the file is the kept
// bytes' first x bytes followed by the old file from byte x on, which ends
// with the kept bytes: every kept line is whole in one of the two as long
// as, before each such x, the last line end lies among the x bytes before
// it that the old file's dropped lines take. Where that fails the trim
// waits: the next append drops one more line. The appended lines are made
// durable in their place first.
enum class InPlace {
  not_done,     // the file is as it was
  done,         // the file is the kept bytes
  left_copies,  // a write failed half way: the kept lines, some twice
};

constexpr off_t page_bytes = 4096;
constexpr std::size_t most_kept_in_place = 1024 * 1024;

bool kill_leaves_every_kept_line(std::string_view kept, off_t dropped) {
  for (off_t x = page_bytes; x < static_cast<off_t>(kept.size()); x += page_bytes) {
    const std::size_t last_end =
        kept.rfind(line_end, static_cast<std::size_t>(x) - line_end.size());
    if (last_end == std::string_view::npos || static_cast<off_t>(last_end) < x - dropped) {
      return false;
    }
  }
  return true;
}

InPlace trim_in_place(int fd, off_t keep_from, off_t end, const LockWait& wait) {
  std::string kept;
  if ((wait.stopped && wait.stopped()) ||
      end - keep_from > static_cast<off_t>(most_kept_in_place) ||
      !read_range(fd, keep_from, end, kept) || !kill_leaves_every_kept_line(kept, keep_from) ||
      ::fdatasync(fd) != 0) {
    return InPlace::not_done;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_APPEND) != 0) {
    return InPlace::not_done;
  }
  if (!pwrite_all(fd, kept, 0)) {
    return InPlace::left_copies;
  }
  const bool done = ::fdatasync(fd) == 0 && ::ftruncate(fd, static_cast<off_t>(kept.size())) == 0 &&
                    ::fdatasync(fd) == 0;
  return done ? InPlace::done : InPlace::left_copies;
}

// Where the last `lines` lines of the text begin.
std::optional<off_t> tail_start(int fd, off_t end, int lines, off_t span) {
  const auto tail = tail_text(fd, end, lines, span);
  return tail ? std::optional<off_t>(end - static_cast<off_t>(tail->size())) : std::nullopt;
}

// A scratch file that a trim killed half way left behind. With the lock
// held no trim is under way, so one that is there now is stray; only a
// plain file of ours is removed. True when there was one: the history
// then may hold the few lines more that the trim was to drop.
bool remove_stray_scratch(const Opened& sto) {
  const int dir = sto.place.dir.get();
  const std::string name = sibling_name(sto.place.name, ".tmp");
  struct stat st {};
  return ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         st.st_uid == ::geteuid() && ::unlinkat(dir, name.c_str(), 0) == 0;
}

// What a trim killed half way left, mended when the history is viewed: the
// stray scratch file removed and the history back to its newest 50 lines,
// those before them appended to the file of older lines. Only when the
// lock is free at once (another KALVEX holding it mends it itself), and
// nothing is said: the view shows what there is either way.
void mend_killed_trim(const fs::path& file, const std::function<bool()>& stopped) {
  Refusal why = Refusal::cannot_open;
  const LockWait wait{0, {}, stopped};
  const auto sto = open_locked(file, O_RDWR, false, wait, why);
  struct stat st {};
  if (!sto || !remove_stray_scratch(*sto) || ::fstat(sto->fd.get(), &st) != 0) {
    return;
  }
  const int fd = sto->fd.get();
  const auto end = file_text_end(fd, st.st_size);
  const auto head = end ? scan_head(fd, *end, history_limit + 1) : std::nullopt;
  if (!head || head->lines() <= history_limit) {
    return;
  }
  const auto keep_from = tail_start(fd, *end, history_limit, 2 * head->starts().back());
  Messages unsaid;
  const auto older = keep_from ? keep_older_lines(*sto, *keep_from, wait, unsaid) : std::nullopt;
  if (older && !replace_history(*sto, *keep_from, *end, wait, unsaid)) {
    older->take_back();
  }
}

AppendOutcome append_locked(const fs::path& file, const std::vector<std::string_view>& entries,
                            const LockWait& wait, Messages& said) {
  AppendOutcome out;
  Refusal why = Refusal::cannot_open;
  auto sto = open_locked(file, O_RDWR | O_APPEND, true, wait, why);
  struct stat st {};
  if (!sto || ::fstat(sto->fd.get(), &st) != 0) {
    said.emplace_back(message_of(why));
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
  // A history longer than ever kept was made or joined by hand, and one
  // longer than kept beside a stray scratch file was left so by a trim
  // killed half way: all but its newest lines move to the file of older
  // lines, as the first of these appends would leave them.
  const bool after_killed_trim = remove_stray_scratch(*sto);
  std::optional<off_t> older_until;
  if (lines > history_max_count || (after_killed_trim && lines > history_limit)) {
    older_until = tail_start(fd, *end, history_limit - 1, 2 * head->starts().back());
    if (!older_until) {
      said.emplace_back(msg_cannot_open);
      return out;
    }
  }

  // Of a block longer than the history keeps, the lines before its newest
  // 50 would be trimmed at once, one by one as together: only those are
  // written.
  const std::size_t skipped =
      entries.size() > static_cast<std::size_t>(history_limit) ? entries.size() - history_limit : 0;
  std::string block;
  for (const std::string_view entry : std::span(entries).subspan(skipped)) {
    if (lines != 0 || !block.empty()) {
      block += line_end;
    }
    block += entry;
  }
  // One write, so that a crash leaves the lines either whole or absent; a
  // short write (full disk) is taken back for the same reason; either way
  // the user is told that this conversion is not recorded.
  if (!write_all(fd, block)) {
    why = refusal_of_write(errno);
    const bool taken_back = ::ftruncate(fd, *end) == 0;
    static_cast<void>(taken_back);  // nothing more can be done when it is not
    said.emplace_back(message_of(why));
    return out;
  }
  const off_t new_end = *end + static_cast<off_t>(block.size());
  const std::size_t total = static_cast<std::size_t>(lines) + entries.size();
  if (total > static_cast<std::size_t>(history_limit)) {
    // The trim's flushes make the appended lines durable too: a history
    // that is replaced needs no flush of its own.
    const auto keep_from =
        tail_start(fd, new_end, history_limit, 2 * static_cast<off_t>(block.size()));
    std::optional<OlderLines> older;
    if (keep_from && older_until) {
      older = keep_older_lines(*sto, *older_until, wait, said);
    }
    const bool stopped = wait.stopped && wait.stopped();
    // Lines someone wrote are never dropped; those a killed trim was to
    // drop may be, when the file of older lines cannot have them.
    const bool older_needed = older_until && lines > history_max_count;
    if (older_needed && !older && !stopped) {
      // So no trim can be done, and the history is already past its bound:
      // it does not grow further.
      const bool taken_back = ::ftruncate(fd, *end) == 0;
      static_cast<void>(taken_back);
      return out;
    }
    const bool can_trim = keep_from && (!older_needed || older);
    out.trimmed = can_trim && replace_history(*sto, *keep_from, new_end, wait, said);
    // No scratch file can be had (a directory that cannot be written, a
    // directory under its name): the trim is done in place, so that the
    // history never grows without bound. The message about the scratch
    // file stays, for the user to mend the directory.
    InPlace in_place = InPlace::not_done;
    if (!out.trimmed && can_trim && !stopped) {
      in_place = trim_in_place(fd, *keep_from, new_end, wait);
      out.trimmed = in_place == InPlace::done;
    }
    // The older lines stay in their file once the history's start may have
    // been written over.
    if (older && !out.trimmed && in_place == InPlace::not_done) {
      older->take_back();
    }
    if (in_place == InPlace::left_copies) {
      out.recorded = true;  // flushed before the write
      return out;
    }
    if (out.trimmed) {
      out.recorded = true;
      return out;
    }
  }
  // Acknowledged only once on the disk.
  if (::fdatasync(fd) != 0) {
    why = refusal_of_write(errno);
    const bool taken_back = ::ftruncate(fd, *end) == 0;
    static_cast<void>(taken_back);
    said.emplace_back(message_of(why));
    return out;
  }
  out.recorded = true;
  return out;
}

bool erase_locked(const fs::path& file, const LockWait& wait, Messages& said) {
  // Under the lock, so that an append in another process is not half done.
  Refusal why = Refusal::cannot_open;
  auto place = locate(file, why);
  // The file a link names is emptied: the link stays, and so does the
  // history's place.
  const bool via_link = place && place->via_link;
  const auto sto =
      place ? open_locked(file, via_link ? O_RDWR : O_RDONLY, false, wait, why) : std::nullopt;
  const bool done =
      sto && (via_link ? ::ftruncate(sto->fd.get(), 0) == 0 && ::fdatasync(sto->fd.get()) == 0
                       : ::unlinkat(sto->place.dir.get(), sto->place.name.c_str(), 0) == 0);
  if (!done) {
    said.emplace_back(why == Refusal::foreign_link ? msg_foreign_link : msg_cannot_delete);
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

std::vector<std::string> split_history_lines(std::string_view bytes) {
  bytes = bytes.substr(0, text_end(bytes));
  LineScanner scan;
  scan.feed(bytes, 0);
  std::vector<std::string> out;
  const auto& starts = scan.starts();
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const auto from = static_cast<std::size_t>(starts[i]);
    const std::size_t to =
        i + 1 < starts.size() ? static_cast<std::size_t>(starts[i + 1]) : bytes.size();
    std::string_view line = bytes.substr(from, to - from);
    // Its end: a line end (CR LF or LF CR as one), or a Ctrl-Z.
    if (!line.empty() && line.back() == ctrl_z) {
      line.remove_suffix(1);
    } else {
      std::size_t ends = 0;
      while (ends < line.size() && ends < 2 && is_line_end(line[line.size() - 1 - ends])) {
        ++ends;
      }
      if (ends == 2 && line[line.size() - 1] == line[line.size() - 2]) {
        ends = 1;  // CR CR or LF LF: the second begins the next line
      }
      line.remove_suffix(ends);
    }
    out.emplace_back(line);
  }
  return out;
}

int count_history_lines(std::string_view bytes) {
  LineScanner scan(history_max_count);
  scan.feed(bytes.substr(0, text_end(bytes)), 0);
  return scan.lines();
}

AppendOutcome append_history_line(const fs::path& file, std::string_view line,
                                  const ConsoleSink& console, const LockWait& wait) {
  return append_history_lines(file, {line}, console, wait);
}

AppendOutcome append_history_lines(const fs::path& file, const std::vector<std::string_view>& lines,
                                   const ConsoleSink& console, const LockWait& wait) {
  Messages said;
  const AppendOutcome out =
      lines.empty() ? AppendOutcome{true, 0, false} : append_locked(file, lines, wait, said);
  tell(console, said);
  return out;
}

bool ensure_history_file(const fs::path& file, const ConsoleSink& console) {
  Refusal why = Refusal::cannot_open;
  if (open_history(file, O_RDWR | O_APPEND, true, why)) {
    return true;
  }
  tell(console, {std::string(message_of(why))});
  return false;
}

std::optional<std::string> read_history_view(const fs::path& file,
                                             const std::function<bool()>& stopped) {
  mend_killed_trim(file, stopped);
  Refusal why = Refusal::cannot_open;
  const auto sto = open_history(file, O_RDONLY, false, why);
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

bool erase_history_file(const fs::path& file, const ConsoleSink& console, const LockWait& wait) {
  Messages said;
  const bool done = erase_locked(file, wait, said);
  tell(console, said);
  return done;
}

}  // namespace kvx
