#pragma once
// Memory files: arrays of text lines read from text files with the line
// rules below, divided into blocks by keyword lines. Windows show them
// (windows/window.h), the viewer scrolls and prints them (viewer/viewer.h).
//
// Line rules (bytes are code page 437): a line ends at CR, at LF, or at CR
// LF / LF CR (one line end); CR CR and LF LF end two lines. TAB becomes
// blanks up to the next multiple of 8. A line longer than the limit is cut
// and the rest of it skipped. A Ctrl-Z (0x1A) ends the current line (a
// line end right after it is its own); the text ends at the end of the file
// or at its end mark, a Ctrl-Z followed by nothing but Ctrl-Z and line
// ends. A last line without a line end is a line.
//
// Blocks: a line starting with '*' is a keyword line, named by the whole
// line without a final ",A" or ",M". ",A" blocks are read from the file
// when first asked for (one held at a time); ",M" blocks are skipped and
// never found.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scr {

struct FileMeasure {
  int lines = 0;    // keyword lines + lines not under ",A" + largest ",A" block
  int longest = 0;  // in characters, at most 255
};
// A file that cannot be opened measures 0 lines.
FileMeasure file_measure(const std::string& path);
// The measure of a file's bytes already read.
FileMeasure text_measure(std::string_view bytes);

enum class BlockKind { loaded, deferred, skipped };  // no suffix, ",A", ",M"

// A keyword block as mf_rd found it.
struct MfBlock {
  std::string name;
  BlockKind kind = BlockKind::loaded;
  int keyword_line = 0;   // index in lines() of its keyword line
  int count = 0;          // loaded: the lines after it in lines()
  std::size_t begin = 0;  // deferred: the bytes of its lines in the file
  std::size_t end = 0;
};

// The lines held, and what is needed to read ",A" blocks later: the file
// stays open while it has any, and one of them is held at a time.
class MemFile {
 public:
  MemFile(int capacity, int width) : capacity_(capacity), width_(width) {}
  int capacity() const { return capacity_; }
  int width() const { return width_; }
  std::vector<std::string>& lines() { return lines_; }
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<MfBlock>& blocks() { return blocks_; }
  const std::vector<MfBlock>& blocks() const { return blocks_; }
  // The open file of the deferred blocks, -1 when none.
  int source() const { return source_.get(); }
  void set_source(int fd) { source_.reset(fd); }
  int held_block() const { return held_; }  // index in blocks(), -1 when none
  const std::vector<std::string>& held_lines() const { return held_lines_; }
  void hold(int block, std::vector<std::string> lines) {
    held_ = block;
    held_lines_ = std::move(lines);
  }
  void clear() {
    lines_.clear();
    blocks_.clear();
    source_.reset(-1);
    hold(-1, {});
  }

 private:
  int capacity_;
  int width_;
  std::vector<std::string> lines_;
  std::vector<MfBlock> blocks_;
  // A plain descriptor, not a stream: the program sets up no C++ streams,
  // whose locale machinery would cost a third of a MiB of resident code.
  class Source {
   public:
    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() { reset(-1); }
    int get() const { return fd_; }
    void reset(int fd);

   private:
    int fd_ = -1;
  };
  Source source_;
  int held_ = -1;
  std::vector<std::string> held_lines_;
};

std::unique_ptr<MemFile> mf_create(int lines, int width);
// Read a text file into the memory file (replacing what it held). At most
// the memory file's line count is loaded, each line cut at its width.
// Returns the number of lines loaded, or -1 when the file cannot be opened
// (the memory file is then empty).
int mf_rd(MemFile& mf, const std::string& path);
// The same of the bytes already read from the file at `path` (where its
// deferred blocks are read from when asked for), so that a file measured
// first is read once.
int mf_rd_text(MemFile& mf, std::string_view bytes, const std::string& path);
// The lines of bytes already read (a whole file's, or a piece of one that
// starts at a line), with the line rules but no blocks: for text that is
// not divided into topics, where a line starting with '*' is a line like
// any other. At most the memory file's line count, each cut at its width.
// Returns the number of lines loaded.
int mf_set_text(MemFile& mf, std::string_view bytes);

int mf_line_count(const MemFile& mf);
int mf_width(const MemFile& mf);
const std::string& mf_line(const MemFile& mf, int index);

// A block found by its whole name (byte for byte, case-sensitive): its
// lines, in order. Empty optional when no keyword matches (a ",M" block
// never does).
std::optional<std::vector<std::string>> mf_block(MemFile& mf, std::string_view name);

// The printed form: every line followed by CR LF; a run of two or more
// blanks that reaches the next tab stop (every 8 columns) becomes one TAB.
std::string mf_print_text(const MemFile& mf);
}  // namespace scr
