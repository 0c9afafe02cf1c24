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
  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return std::nullopt;
    }
    if (n == 0) {
      return bytes;
    }
    if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
      return std::nullopt;
    }
    bytes.append(buf, static_cast<std::size_t>(n));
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
