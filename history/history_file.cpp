#include "history/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace kvx {

namespace {

constexpr char ctrl_z = 0x1A;
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view msg_cannot_open = "Cannot open HISTORY.STO file.\r\n";
constexpr std::string_view msg_cannot_open_tmp = "Cannot open HISTORY.TMP file.\r\n";
constexpr std::string_view msg_cannot_delete = "Error opening file";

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

bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}

// Open `path` and hold an exclusive lock on it. A trim or an erase by
// another process may replace or remove the file while we wait for the
// lock; then the lock is on a file that no longer has the name, and we
// start again on the one that has.
Fd open_locked(const std::filesystem::path& path, int flags) {
  for (;;) {
    Fd fd(::open(path.c_str(), flags | O_CLOEXEC, 0666));
    if (!fd) {
      return fd;
    }
    int rc;
    do {
      rc = ::flock(fd.get(), LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      return Fd{};
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) {
      return Fd{};  // a pipe or a device under the name is no history
    }
    const bool named_now = ::stat(path.c_str(), &named) == 0;
    if (named_now && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      return fd;
    }
    if (!named_now && (flags & O_CREAT) == 0) {
      return Fd{};  // erased meanwhile, and not ours to create
    }
  }
}

bool read_all(int fd, std::string& out) {
  out.clear();
  char buf[8192];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return true;
    }
    out.append(buf, static_cast<std::size_t>(n));
    at += n;
  }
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

void sync_directory(const std::filesystem::path& dir) {
  Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d) {
    ::fsync(d.get());
  }
}

// Write the trimmed history to history.tmp, flush it and rename it over
// history.sto. Any failure leaves history.sto as it is.
bool replace_history(const std::filesystem::path& dir, int sto_fd, std::string_view kept,
                     const ConsoleSink& console) {
  const auto tmp_path = dir / history_tmp_name;
  // A fresh file, never one that is already there: in a shared directory
  // the name may be a link to someone's file, which emptying it would
  // overwrite. A name that cannot be removed (a directory) stays and fails.
  ::unlink(tmp_path.c_str());
  Fd tmp(::open(tmp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!tmp) {
    console(msg_cannot_open_tmp);
    return false;
  }
  struct stat st {};
  if (::fstat(sto_fd, &st) == 0) {
    ::fchmod(tmp.get(), st.st_mode & 07777);  // the history keeps its permissions
  }
  if (!write_all(tmp.get(), kept) || ::fsync(tmp.get()) != 0 || !tmp.close()) {
    // A scratch file that was not written whole must never become the history.
    ::unlink(tmp_path.c_str());
    return false;
  }
  if (::rename(tmp_path.c_str(), (dir / history_file_name).c_str()) != 0) {
    console(std::string("rename: ") + std::strerror(errno) + "\r\n");
    return false;
  }
  sync_directory(dir);
  return true;
}

}  // namespace

std::size_t skip_history_lines(std::string_view bytes, int lines) {
  std::size_t i = 0;
  for (int n = 0; n < lines && i < bytes.size(); ++n) {
    while (i < bytes.size() && !is_line_end(bytes[i])) {
      ++i;
    }
    if (i == bytes.size()) {
      break;
    }
    const char first = bytes[i++];
    // CR LF and LF CR are one line end; CR CR and LF LF are two.
    if (i < bytes.size() && is_line_end(bytes[i]) && bytes[i] != first) {
      ++i;
    }
  }
  return i;
}

int count_history_lines(std::string_view bytes) {
  const auto z = bytes.find(ctrl_z);
  if (z != std::string_view::npos) {
    bytes = bytes.substr(0, z);  // Ctrl-Z ends the input
  }
  int n = 0;
  std::size_t i = 0;
  while (i < bytes.size() && n < history_max_count) {
    i += skip_history_lines(bytes.substr(i), 1);
    ++n;
  }
  return n;
}

AppendOutcome append_history_line(const std::filesystem::path& dir, std::string_view line,
                                  const ConsoleSink& console) {
  AppendOutcome out;
  Fd sto = open_locked(dir / history_file_name, O_RDWR | O_CREAT | O_APPEND);
  std::string bytes;
  if (!sto || !read_all(sto.get(), bytes)) {
    console(msg_cannot_open);
    return out;
  }
  // A history that DOS closed with its end mark (one brought from the old
  // program) loses the mark, as appending in DOS text mode did: a line
  // written after it would never be counted or shown.
  if (!bytes.empty() && bytes.back() == ctrl_z &&
      ::ftruncate(sto.get(), static_cast<off_t>(bytes.size() - 1)) == 0) {
    bytes.pop_back();
  }
  out.count_before = count_history_lines(bytes);

  std::string entry;
  if (out.count_before != 0) {
    entry = line_end;
  }
  entry += line;
  // One write, so that a crash leaves the line either whole or absent; a
  // short write (full disk) is taken back for the same reason; either way
  // the user is told that this conversion is not recorded.
  if (!write_all(sto.get(), entry)) {
    const bool taken_back = ::ftruncate(sto.get(), static_cast<off_t>(bytes.size())) == 0;
    static_cast<void>(taken_back);  // nothing more can be done when it is not
    console(msg_cannot_open);
    return out;
  }
  out.recorded = true;
  if (out.count_before < history_limit) {
    return out;
  }

  // Drop the oldest line. A file left one line over by a trim that could not
  // be done loses two, so it is back at the limit after this append.
  bytes += entry;
  const int drop = out.count_before == history_limit + 1 ? 2 : 1;
  const std::string_view kept = std::string_view(bytes).substr(skip_history_lines(bytes, drop));
  out.trimmed = replace_history(dir, sto.get(), kept, console);
  return out;
}

bool ensure_history_file(const std::filesystem::path& dir, const ConsoleSink& console) {
  Fd sto(::open((dir / history_file_name).c_str(),
                O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666));
  struct stat st {};
  if (!sto || ::fstat(sto.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    console(msg_cannot_open);
    return false;
  }
  return true;
}

bool erase_history_file(const std::filesystem::path& dir, const ConsoleSink& console) {
  const auto path = dir / history_file_name;
  // Under the lock, so that an append in another process is not half done.
  Fd sto = open_locked(path, O_RDONLY);
  if (::unlink(path.c_str()) != 0) {
    console(msg_cannot_delete);
    return false;
  }
  return true;
}

}  // namespace kvx
