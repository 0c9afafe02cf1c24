// The history file on its own: the byte format, the count, the 50-line trim
// and what a file that cannot be used does.

#include "history/history_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kvx {
namespace {

namespace fs = std::filesystem;

// A fresh directory for each test, removed afterwards.
class HistoryDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kvx-history-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path sto() const { return dir_ / history_file_name; }
  fs::path tmp() const { return dir_ / history_tmp_name; }
  ConsoleSink sink() {
    return [this](std::string_view s) { console_ += s; };
  }

  void write(const std::string& bytes) const { std::ofstream(sto(), std::ios::binary) << bytes; }
  std::optional<std::string> read() const {
    std::ifstream in(sto(), std::ios::binary);
    if (!in) {
      return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  AppendOutcome append(std::string_view line) { return append_history_line(dir_, line, sink()); }

  fs::path dir_;
  std::string console_;
};

// Lines "line first" .. "line last" joined by CR LF.
std::string lines(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) {
    if (i != first) {
      s += "\r\n";
    }
    s += "line " + std::to_string(i);
  }
  return s;
}

TEST(HistoryCount, FollowsTheMemoryFileLineRules) {
  struct Case {
    std::string bytes;
    int count;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"a", 1},
      {"a\r\nb", 2},
      {"a\r\nb\r\n", 2},  // a final line end adds no line
      {"a\n\rb", 2},      // LF CR is one line end
      {"a\r\rb", 3},      // CR CR are two
      {"a\n\nb", 3},
      {"a\rb\nc", 3},          // lone CR and lone LF end lines too
      {"\r\n", 1},             // one empty line
      {"a\r\n\x1a", 1},        // Ctrl-Z at a line start ends the input
      {"a\r\nb\x1a\r\nc", 2},  // and mid-line it ends the line and the input
      {std::string("\x1a") + "a", 0},
      {std::string(300, 'x') + "\r\ny", 2},  // a long line counts once
      {lines(1, 59), 59},
      {lines(1, 60), 60},
      {lines(1, 70), 60},  // at most 60 are counted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 40)));
    EXPECT_EQ(count_history_lines(c.bytes), c.count);
  }
}

TEST_F(HistoryDir, AppendsKeepTheByteFormatAndTheLimit) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // no value: no file
    std::string line;
    std::string after;
    int count_before;
    bool trimmed;
  };
  const std::string area = "1 meters\xFD = 10.7639104167 feet\xFD";
  const std::vector<Case> cases = {
      {"first conversion creates the file", std::nullopt, "1 mps = 2.23693629205 mph",
       "1 mps = 2.23693629205 mph", 0, false},
      {"empty file", "", "1 m = 1 m", "1 m = 1 m", 0, false},
      {"separator before the line, none after", "a", "b", "a\r\nb", 1, false},
      {"bytes above 0x7F kept", "a", area, "a\r\n" + area, 1, false},
      {"a final line end gives an empty line", "a\r\nb\r\n", "c", "a\r\nb\r\n\r\nc", 2, false},
      {"49 lines grow to 50", lines(1, 49), "new", lines(1, 49) + "\r\nnew", 49, false},
      {"50 stay 50, the oldest gone", lines(1, 50), "new", lines(2, 50) + "\r\nnew", 50, true},
      {"one over after a skipped trim comes back to 50", lines(1, 51), "new",
       lines(3, 51) + "\r\nnew", 51, true},
      {"70 made by hand keep their length", lines(1, 70), "new", lines(2, 70) + "\r\nnew", 60,
       true},
      {"LF line ends of a hand-made file are kept", "a\nb", "c", "a\nb\r\nc", 2, false},
      {"a final Ctrl-Z (a DOS file's end mark) gives way to the new line", "a\r\nb\x1A", "c",
       "a\r\nb\r\nc", 2, false},
      {"a file of one Ctrl-Z is an empty one", "\x1A", "c", "c", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(sto());
    if (c.before) {
      write(*c.before);
    }
    console_.clear();
    const AppendOutcome out = append(c.line);
    EXPECT_TRUE(out.recorded);
    EXPECT_EQ(out.count_before, c.count_before);
    EXPECT_EQ(out.trimmed, c.trimmed);
    EXPECT_EQ(read(), c.after);
    EXPECT_FALSE(fs::exists(tmp()));
    EXPECT_EQ(console_, "");
  }
}

TEST_F(HistoryDir, TrimKeepsThePermissionsOfTheHistory) {
  const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  write(lines(1, 50));
  fs::permissions(sto(), perms);
  ASSERT_TRUE(append("new").trimmed);
  EXPECT_EQ(fs::status(sto()).permissions(), perms);
}

TEST_F(HistoryDir, ScratchFileThatCannotBeCreatedSkipsTheTrimAndKeepsTheLine) {
  write(lines(1, 50));
  fs::create_directory(tmp());  // opening it for writing fails, even for root
  AppendOutcome out = append("new");
  EXPECT_TRUE(out.recorded);
  EXPECT_FALSE(out.trimmed);
  EXPECT_EQ(console_, "Cannot open HISTORY.TMP file.\r\n");
  EXPECT_EQ(read(), lines(1, 50) + "\r\nnew");

  // One line over until the next append.
  fs::remove(tmp());
  console_.clear();
  out = append("next");
  EXPECT_TRUE(out.trimmed);
  EXPECT_EQ(console_, "");
  EXPECT_EQ(read(), lines(3, 50) + "\r\nnew\r\nnext");
}

// A scratch file name that someone else made a link (in a shared
// directory): the trim writes a file of its own and never the linked one.
TEST_F(HistoryDir, ScratchNameThatIsALinkNeverWritesTheLinkedFile) {
  const fs::path other = dir_ / "other";
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    std::ofstream(other, std::ios::binary) << "not the history";
    write(lines(1, 50));
    fs::remove(tmp());
    if (hard) {
      fs::create_hard_link(other, tmp());
    } else {
      fs::create_symlink(other, tmp());
    }
    EXPECT_TRUE(append("new").trimmed);
    std::ifstream in(other, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the history");
    EXPECT_FALSE(fs::is_symlink(sto()));
    EXPECT_EQ(read(), lines(2, 50) + "\r\nnew");
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp())));
    EXPECT_EQ(console_, "");
  }
}

TEST_F(HistoryDir, HistoryThatCannotBeOpenedIsLeftAsItWas) {
  fs::create_directory(sto());  // not a file: cannot be opened for appending, even by root
  const AppendOutcome out = append("new");
  EXPECT_FALSE(out.recorded);
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\n");
  EXPECT_TRUE(fs::is_directory(sto()));
  EXPECT_FALSE(fs::exists(tmp()));
}

// A full disk, in a child process whose files may not grow: the user is
// told the conversion was not recorded, and the file is as it was.
TEST_F(HistoryDir, FullDiskGivesTheMessageAndKeepsTheFileAsItWas) {
  write("a\r\nb");
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit no_growth{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &no_growth);
    const AppendOutcome out = append_history_line(
        dir_, "new", [&](std::string_view s) { (void)!::write(pipe_fds[1], s.data(), s.size()); });
    ::_exit(out.recorded ? 1 : 0);
  }
  ::close(pipe_fds[1]);
  char buf[256];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) {
    console_.append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "recorded, or the child died";
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\n");
  EXPECT_EQ(read(), "a\r\nb");
}

TEST_F(HistoryDir, MissingDirectoryGivesTheMessage) {
  const AppendOutcome out = append_history_line(dir_ / "gone", "x", sink());
  EXPECT_FALSE(out.recorded);
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\n");
  console_.clear();
  EXPECT_FALSE(ensure_history_file(dir_ / "gone", sink()));
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\n");
}

TEST_F(HistoryDir, EnsureCreatesAnEmptyFileAndKeepsAnExistingOne) {
  EXPECT_TRUE(ensure_history_file(dir_, sink()));
  EXPECT_EQ(read(), "");
  write("a\r\nb");
  EXPECT_TRUE(ensure_history_file(dir_, sink()));
  EXPECT_EQ(read(), "a\r\nb");
  EXPECT_EQ(console_, "");
}

TEST_F(HistoryDir, EraseDeletesTheFileOrSaysItCannot) {
  write("a\r\nb");
  EXPECT_TRUE(erase_history_file(dir_, sink()));
  EXPECT_FALSE(fs::exists(sto()));
  EXPECT_EQ(console_, "");

  EXPECT_FALSE(erase_history_file(dir_, sink()));  // nothing to delete
  EXPECT_EQ(console_, "Error opening file");

  console_.clear();
  fs::create_directories(sto() / "inside");  // a directory that is not empty stays
  EXPECT_FALSE(erase_history_file(dir_, sink()));
  EXPECT_EQ(console_, "Error opening file");
  EXPECT_TRUE(fs::exists(sto() / "inside"));
}

TEST_F(HistoryDir, EntryAfterAnEraseHasNoLineEndBeforeIt) {
  write(lines(1, 5));
  ASSERT_TRUE(erase_history_file(dir_, sink()));
  ASSERT_TRUE(ensure_history_file(dir_, sink()));
  append("new");
  EXPECT_EQ(read(), "new");
}

}  // namespace
}  // namespace kvx
