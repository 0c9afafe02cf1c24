#include "cli/batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "history/file/history_file.h"

namespace kvx {

namespace {

constexpr std::string_view bad_line = "expected VALUE, FROM and TO separated by tabs";
constexpr std::string_view long_line = "line longer than 4096 bytes";
// A read takes what has come (a pipe gives at most what it holds); from a
// file, a piece this large, so that a recorded batch is a few blocks.
constexpr std::size_t chunk = 1 << 20;
// No request comes near it; a longer line is answered with its error
// without being kept.
constexpr std::size_t max_line = 4096;

bool write_all(std::FILE* out, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

Batch::Batch(BatchOptions options, std::function<void(std::string_view)> err)
    : options_(options), err_(std::move(err)), to_record_(history_limit) {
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
    if (options_.record) {
      // Only the newest lines of a block stay in the history: their input
      // is kept (a copy into a string already there), and their history
      // lines made when the block is recorded.
      to_record_[block_lines_ % to_record_.size()].assign(line);
      ++block_lines_;
    }
  }
  out += '\n';
}

void Batch::refuse_long_line(std::string& out) {
  ++failures_;
  out += "error: ";
  out += long_line;
  out += '\n';
}

bool Batch::record_block() {
  if (block_lines_ == 0) {
    return true;
  }
  const std::size_t kept = std::min(block_lines_, to_record_.size());
  std::vector<std::string> made;
  TypedConversion again;
  again.set_digits(options_.digits);
  for (std::size_t i = block_lines_ - kept; i < block_lines_; ++i) {
    std::string_view line = to_record_[i % to_record_.size()];
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    again.convert(line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1),
                  line.substr(tab2 + 1));
    made.push_back(again.history_line());
  }
  const std::vector<std::string_view> lines(made.begin(), made.end());
  const bool recorded = record_history_lines(lines, err_);
  if (!recorded) {
    failures_ += block_lines_;
  }
  block_lines_ = 0;
  return recorded;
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

namespace {

// Standard input read a piece at a time, each byte looked at once: the
// unfinished last line is kept (at most 4 KiB of it), and a longer one is
// skipped to its end.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next piece's complete lines into the batch; false at the end of
  // the input (or a read error, after its message).
  bool convert_next(Batch& batch, std::string& out, bool& failed,
                    const std::function<void(std::string_view)>& err) {
    ssize_t n = 0;
    do {
      n = ::read(fd_, buf_.get(), chunk);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      err(std::string("cannot read standard input: ") + std::strerror(errno));
      failed = true;
    }
    if (n <= 0) {
      finish(batch, out);
      return false;
    }
    std::string_view piece(buf_.get(), static_cast<std::size_t>(n));
    while (!piece.empty()) {
      const std::size_t nl = piece.find('\n');
      const std::string_view part = piece.substr(0, nl);
      if (skipping_) {
        // The rest of a line already answered as too long.
      } else if (pending_.size() + part.size() > max_line) {
        batch.refuse_long_line(out);
        pending_.clear();
        skipping_ = true;
      } else if (nl != std::string_view::npos && pending_.empty()) {
        batch.convert_line(part, out);
      } else {
        pending_ += part;
        if (nl != std::string_view::npos) {
          batch.convert_line(pending_, out);
          pending_.clear();
        }
      }
      if (nl == std::string_view::npos) {
        break;
      }
      skipping_ = false;
      piece.remove_prefix(nl + 1);
    }
    return true;
  }

 private:
  void finish(Batch& batch, std::string& out) {
    if (!pending_.empty()) {
      batch.convert_line(pending_, out);
      pending_.clear();
    }
  }

  int fd_;
  // Not filled beforehand: only the pages a read fills are ever touched,
  // so a short input costs a page, not a MiB.
  std::unique_ptr<char[]> buf_ = std::make_unique_for_overwrite<char[]>(chunk);
  std::string pending_;
  bool skipping_ = false;
};

}  // namespace

int run_batch(int in_fd, std::FILE* out, BatchOptions options,
              const std::function<void(std::string_view)>& err) {
  Batch batch(options, err);
  LineReader reader(in_fd);
  std::string output;
  bool failed = false;
  for (bool more = true; more;) {
    more = reader.convert_next(batch, output, failed, err);
    // A printed answer means a recorded line: the block's lines are on
    // the disk before its answers go out.
    batch.record_block();
    // Out with the answers to what has come in: a program that writes a
    // line and waits for its answer gets it.
    if (!write_all(out, output) || std::fflush(out) != 0) {
      // Nobody reads the answers any more: the batch stops.
      err(std::string("cannot write standard output: ") + std::strerror(errno));
      return 1;
    }
    output.clear();
  }
  return batch.failures() == 0 && !failed ? 0 : 1;
}

}  // namespace kvx
