#include "screen/text/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace scr::detail {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
  // Non-blocking, so that opening a named pipe cannot wait for a writer.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  // Read straight into the string, sized for the file as it stands (and
  // one byte more, for the read that finds the end): no copy, and no
  // buffer of its own. A file that grows meanwhile is read on to its end.
  const auto size_now = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
  if (size_now > max_bytes) {
    return std::nullopt;
  }
  std::string bytes(size_now + 1, '\0');
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      bytes.resize(std::max<std::size_t>(2 * bytes.size(), 4096));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::nullopt;
    }
    if (n == 0) {
      bytes.resize(have);
      return bytes;
    }
    have += static_cast<std::size_t>(n);
    if (have > max_bytes) {
      return std::nullopt;
    }
  }
}

}  // namespace scr::detail

namespace scr {

std::optional<long> line_past_limit(const std::string& path, std::size_t max_bytes) {
  const detail::FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) <= max_bytes) {
    return std::nullopt;
  }
  long line = 1;
  std::size_t left = max_bytes;
  char buf[65536];
  while (left > 0) {
    const ssize_t n = ::read(fd.get(), buf, std::min(sizeof buf, left));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    line += static_cast<long>(std::count(buf, buf + n, '\n'));
    left -= static_cast<std::size_t>(n);
  }
  return line;
}

std::string too_large_message(const std::string& path, long line, std::size_t max_bytes) {
  return path + ":" + std::to_string(line) + ": the file is larger than " +
         std::to_string(max_bytes / 1024) + " KiB, the most it may be";
}

}  // namespace scr
