/*
 * Measures and loads text into memory files, looks up their keyword blocks and turns lines back
 * into printer text. Loading keeps for a block either the place of its lines in lines() or, when
 * it is deferred, its byte range in the file. mf_block copies the first kind from lines() and
 * reads the second through the descriptor mf_rd_text left open, holding the last one read. Indexes
 * and offsets tie these together, so changing lines() or blocks() after loading can make a lookup
 * return wrong lines.
 */
#include "screen/text/memfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "screen/text/file_bytes.h"
#include "screen/text/line_reader.h"

namespace scr {

namespace {

// Lines are cut at this many characters while a file is measured.
constexpr std::size_t measure_limit = 255;

}  // namespace

FileMeasure file_measure(const std::string& path) {
  auto bytes = detail::read_regular_file(path);
  return bytes ? text_measure(*bytes) : FileMeasure{};
}

FileMeasure text_measure(std::string_view bytes) {
  FileMeasure m;
  const std::string_view text = bytes.substr(0, detail::text_end(bytes));
  int keywords = 0;
  int plain = 0;
  int deferred = 0;
  int largest_deferred = 0;
  bool under_deferred = false;
  std::size_t pos = 0;
  std::string line;  // one for all: a measure keeps none of them
  while (detail::read_line_into(text, pos, measure_limit, line)) {
    m.longest = std::max(m.longest, static_cast<int>(line.size()));
    if (detail::is_keyword(line)) {
      ++keywords;
      under_deferred = detail::keyword_kind(line) == BlockKind::deferred;
      deferred = 0;
    } else if (under_deferred) {
      // Only one deferred block is held at a time, so the longest counts, not their sum: one line
      // before two deferred blocks of 3 and 5 lines measures 2 + 1 + 5 = 8.
      largest_deferred = std::max(largest_deferred, ++deferred);
    } else {
      ++plain;
    }
  }
  m.lines = keywords + plain + largest_deferred;
  return m;
}

// Takes ownership of fd and closes the descriptor held before; -1 only closes. The descriptor
// already held must not be passed in, as it would be closed and then kept.
void MemFile::Source::reset(int fd) {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
}

std::unique_ptr<MemFile> mf_create(int lines, int width) {
  return std::make_unique<MemFile>(std::max(lines, 0), std::max(width, 0));
}

int mf_rd(MemFile& mf, const std::string& path) {
  auto bytes = detail::read_regular_file(path);
  if (!bytes) {
    mf.clear();
    return -1;
  }
  return mf_rd_text(mf, *bytes, path);
}

int mf_rd_text(MemFile& mf, std::string_view bytes, const std::string& path) {
  mf.clear();
  const std::string_view text = bytes.substr(0, detail::text_end(bytes));
  const auto limit = static_cast<std::size_t>(mf.width());
  const auto capacity = static_cast<std::size_t>(mf.capacity());
  std::vector<std::string>& lines = mf.lines();
  std::vector<MfBlock>& blocks = mf.blocks();
  bool any_deferred = false;
  std::size_t pos = 0;
  std::size_t at = 0;  // where the line being read starts
  // Keyword lines use up capacity too; lines of deferred and skipped blocks do not, so reading
  // goes on past them.
  while (lines.size() < capacity) {
    at = pos;
    auto line = detail::read_line(text, pos, limit);
    if (!line) {
      break;
    }
    // The line is already cut at the width, so a suffix counts only if it lies within it: at width
    // 10, "*LONGTOPIC,A" is read as the loaded block "*LONGTOPIC".
    if (detail::is_keyword(*line)) {
      // A deferred block ends where the next keyword line starts. In "*A,A", LF, "xy", LF, "*B"
      // its begin is 5 and its end 8.
      if (!blocks.empty() && blocks.back().kind == BlockKind::deferred) {
        blocks.back().end = at;
      }
      MfBlock b;
      b.name = std::string(detail::keyword_name(*line));
      b.kind = detail::keyword_kind(*line);
      b.keyword_line = static_cast<int>(lines.size());
      b.begin = pos;
      any_deferred = any_deferred || b.kind == BlockKind::deferred;
      blocks.push_back(std::move(b));
      lines.push_back(std::move(*line));
      continue;
    }
    if (!blocks.empty() && blocks.back().kind != BlockKind::loaded) {
      continue;  // read when asked for, or never
    }
    if (!blocks.empty()) {
      ++blocks.back().count;
    }
    lines.push_back(std::move(*line));
  }
  if (!blocks.empty() && blocks.back().kind == BlockKind::deferred) {
    // Loading may have stopped inside it (the memory file is full): it
    // still runs up to the next keyword line.
    std::size_t end = pos;
    // end trails pos by one line, which leaves the next keyword line out of the block. If the text
    // has run out, nothing is read here and the block ends at pos.
    while (auto line = detail::read_line(text, pos, limit)) {
      if (detail::is_keyword(*line)) {
        break;
      }
      end = pos;
    }
    blocks.back().end = end;
  }
  // The offsets were counted in the bytes passed in, so path must name the file they came from,
  // unchanged. If opening fails the source stays -1 and deferred blocks come back empty.
  if (any_deferred) {
    // Deferred blocks are read from the file when first asked for.
    mf.set_source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  }
  return static_cast<int>(lines.size());
}

int mf_set_text(MemFile& mf, std::string_view bytes) {
  // This drops the old blocks as well, so mf_block finds nothing after this call.
  mf.clear();
  bytes = bytes.substr(0, detail::text_end(bytes));
  const auto limit = static_cast<std::size_t>(mf.width());
  const auto capacity = static_cast<std::size_t>(mf.capacity());
  std::size_t pos = 0;
  while (mf.lines().size() < capacity) {
    auto line = detail::read_line(bytes, pos, limit);
    if (!line) {
      break;
    }
    mf.lines().push_back(std::move(*line));
  }
  return mf_line_count(mf);
}

int mf_line_count(const MemFile& mf) {
  return static_cast<int>(mf.lines().size());
}

int mf_width(const MemFile& mf) {
  return mf.width();
}

const std::string& mf_line(const MemFile& mf, int index) {
  // Static, so that the reference returned for an index out of range stays valid; the viewer
  // relies on this when it draws rows below the last line.
  static const std::string none;
  if (index < 0 || index >= mf_line_count(mf)) {
    return none;
  }
  return mf.lines()[static_cast<std::size_t>(index)];
}

namespace {

std::vector<std::string> read_deferred(MemFile& mf, const MfBlock& b) {
  const int fd = mf.source();
  if (fd < 0 || b.end <= b.begin) {
    return {};
  }
  std::string bytes(b.end - b.begin, '\0');
  std::size_t got = 0;
  // pread may give fewer bytes than asked for, so it is repeated. At an error or an early end of
  // the file, the bytes read so far are used.
  while (got < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(b.begin + got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  // The block lies before the file's end mark: every Ctrl-Z in it only ends
  // a line.
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (auto line = detail::read_line(bytes, pos, static_cast<std::size_t>(mf.width()))) {
    lines.push_back(std::move(*line));
  }
  return lines;
}

}  // namespace

// The first block of that name that is not skipped wins; the search goes on past skipped ones. The
// lines are returned as a copy, so they outlast a later load or hold.
std::optional<std::vector<std::string>> mf_block(MemFile& mf, std::string_view name) {
  const std::vector<MfBlock>& blocks = mf.blocks();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const MfBlock& b = blocks[i];
    if (b.name != name) {
      continue;
    }
    switch (b.kind) {
      case BlockKind::loaded: {
        auto first = mf.lines().begin() + b.keyword_line + 1;
        return std::vector<std::string>(first, first + b.count);
      }
      case BlockKind::skipped:
        continue;  // never shown: asked for, it is as if it were not there
      case BlockKind::deferred:
        // The held block is known by its index, not its name, so asking for it again does not read
        // the file.
        if (mf.held_block() != static_cast<int>(i)) {
          mf.hold(static_cast<int>(i), read_deferred(mf, b));
        }
        return mf.held_lines();
    }
  }
  return std::nullopt;
}

std::string mf_print_text(const MemFile& mf) {
  constexpr std::size_t tab_stop = 8;
  std::string out;
  for (const std::string& line : mf.lines()) {
    std::size_t i = 0;
    while (i < line.size()) {
      if (line[i] != ' ') {
        out.push_back(line[i++]);
        continue;
      }
      std::size_t run_end = line.find_first_not_of(' ', i);
      if (run_end == std::string::npos) {
        run_end = line.size();
      }
      // Each piece of the run up to a tab stop it reaches becomes a TAB when
      // it is two blanks or more; the rest stays blanks.
      while (i < run_end) {
        // i serves as the column, since loading has turned TABs into blanks. For blanks in columns
        // 2 to 9, the six up to 8 become a TAB; the next stop, 16, lies beyond the run, so the
        // last two stay blanks.
        const std::size_t stop = (i / tab_stop + 1) * tab_stop;
        if (stop <= run_end && stop - i >= 2) {
          out.push_back('\t');
          i = stop;
        } else {
          out.push_back(' ');
          ++i;
        }
      }
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace scr
