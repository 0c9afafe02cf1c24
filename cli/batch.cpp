#include "cli/batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kvx {

namespace {

constexpr std::string_view bad_line = "expected VALUE, FROM and TO separated by tabs";
constexpr std::size_t chunk = 1 << 16;

bool write_all(std::FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

Batch::Batch(BatchOptions options, std::function<void(std::string_view)> err)
    : options_(options), err_(std::move(err)) {
  conversion_.set_digits(options.digits);
}

void Batch::convert_line(std::string_view line, std::string& out) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  const std::size_t tab1 = line.find('\t');
  const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
    ++failures_;
    out += "error: ";
    out += bad_line;
    out += '\n';
    return;
  }
  const TypedOutcome outcome = conversion_.convert(
      line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1));
  if (outcome != TypedOutcome::converted) {
    ++failures_;
    out += "error: ";
    out += conversion_.message();
  } else {
    if (options_.history_lines) {
      out += utf8_text(conversion_.history_line());
    } else {
      out += conversion_.result();
    }
    if (options_.record && !conversion_.record(err_)) {
      ++failures_;
    }
  }
  out += '\n';
}

std::size_t Batch::convert_lines(std::string_view text, std::string& out) {
  std::size_t start = 0;
  for (;;) {
    const void* nl = std::memchr(text.data() + start, '\n', text.size() - start);
    if (nl == nullptr) {
      return start;
    }
    const auto end = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data());
    convert_line(text.substr(start, end - start), out);
    start = end + 1;
  }
}

int run_batch(int in_fd, std::FILE* out, BatchOptions options,
              const std::function<void(std::string_view)>& err) {
  Batch batch(options, err);
  std::string input;
  std::string output;
  std::size_t pending = 0;  // bytes of input not yet converted
  bool written = true;
  for (;;) {
    input.resize(pending + chunk);
    const ssize_t n = ::read(in_fd, input.data() + pending, chunk);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n < 0) {
        err(std::string("cannot read standard input: ") + std::strerror(errno));
        written = false;
      }
      break;
    }
    const std::size_t filled = pending + static_cast<std::size_t>(n);
    const std::size_t done = batch.convert_lines(std::string_view(input.data(), filled), output);
    input.erase(0, done);
    pending = filled - done;
    // Out with the answers to what has come in: a program that writes a
    // line and waits for its answer gets it.
    written = write_all(out, output) && std::fflush(out) == 0 && written;
    output.clear();
  }
  if (pending > 0) {
    batch.convert_line(std::string_view(input.data(), pending), output);
  }
  written = write_all(out, output) && std::fflush(out) == 0 && written;
  return batch.failures() == 0 && written ? 0 : 1;
}

}  // namespace kvx
