// The history file on its own: the byte format, the count, the 50-line trim
// and what a file that cannot be used does.

#include "history/file/history_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/text/memfile.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace kvx {
namespace {

using test::as_unprivileged_user;

namespace fs = std::filesystem;

// A fresh directory for each test, removed afterwards.
class HistoryDir : public ::testing::Test {
 protected:
  fs::path sto() const { return dir_ / history_file_name; }
  fs::path tmp() const { return dir_ / history_tmp_name; }
  ConsoleSink sink() {
    return [this](std::string_view s) { console_ += s; };
  }

  void write(const std::string& bytes) const { test::write_file(sto(), bytes); }
  std::optional<std::string> read() const { return test::file_if_readable(sto()); }
  AppendOutcome append(std::string_view line) { return append_history_line(sto(), line, sink()); }
  void read_only_directory_case();

  test::TempDir scratch_{"kvx-history"};
  const fs::path dir_ = scratch_.path();
  std::string console_;
};

// Runs `work` in a child process: what it returns, and the child's exit
// code (the child's own, when `work` ends it early with _exit).
struct ChildRun {
  std::string output;
  int exit_code = -1;
};
ChildRun in_child(const std::function<std::string()>& work) {
  ChildRun run;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    const std::string out = work();
    (void)!::write(pipe_fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  char buf[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) {
    run.output.append(buf, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
  }
  return run;
}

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
      {"a\rb\nc", 3},  // lone CR and lone LF end lines too
      {"\r\n", 1},     // one empty line
      // DOS's end mark: a final run of Ctrl-Z and line ends ends the text.
      {"a\r\n\x1a", 1},
      {"a\r\nb\x1a\x1a", 2},
      {"a\r\nb\x1a\r\n", 2},
      {"a\x1a\r\n\x1a\n\x1a", 1},
      {"\x1a\x1a", 0},
      // Elsewhere a Ctrl-Z ends its line only, with a line end right after it.
      {"a\r\nb\x1a\r\nc", 3},
      {"a\x1a"
       "b",
       2},
      {std::string("\x1a") + "a", 2},
      {std::string(300, 'x') + "\r\ny", 2},  // a long line counts once
      {lines(1, 59), 59},
      {lines(1, 60), 60},
      {lines(1, 70), 60},  // at most 60 are counted
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 40)));
    EXPECT_EQ(count_history_lines(c.bytes), c.count);
    // The view's memory file sees the same lines.
    auto mf = scr::mf_create(history_max_count, history_line_width);
    EXPECT_EQ(scr::mf_set_text(*mf, c.bytes), c.count);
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
      // Trims that could not be done leave 51 to 60 lines: back to 50 at once.
      {"51 come back to 50", lines(1, 51), "new", lines(3, 51) + "\r\nnew", 51, true},
      {"52 come back to 50", lines(1, 52), "new", lines(4, 52) + "\r\nnew", 52, true},
      {"60 come back to 50", lines(1, 60), "new", lines(12, 60) + "\r\nnew", 60, true},
      // Longer ones were made by hand: back to 50 too, the older lines
      // moved to history.old (below).
      {"61 made by hand come back to 50", lines(1, 61), "new", lines(13, 61) + "\r\nnew", 60, true},
      {"100 made by hand come back to 50", lines(1, 100), "new", lines(52, 100) + "\r\nnew", 60,
       true},
      {"LF line ends of a hand-made file are kept", "a\nb", "c", "a\nb\r\nc", 2, false},
      // DOS's end mark gives way to the new line, so that it is never hidden.
      {"a final Ctrl-Z", "a\r\nb\x1A", "c", "a\r\nb\r\nc", 2, false},
      {"a final run of Ctrl-Z", "a\r\nb\x1A\x1A", "c", "a\r\nb\r\nc", 2, false},
      {"Ctrl-Z and a line end at the end", "a\r\nb\x1A\r\n", "c", "a\r\nb\r\nc", 2, false},
      {"Ctrl-Z after the last line end", "a\r\nb\r\n\x1A", "c", "a\r\nb\r\n\r\nc", 2, false},
      {"a file of one Ctrl-Z is an empty one", "\x1A", "c", "c", 0, false},
      {"a Ctrl-Z within a line ends that line only",
       "a\x1A"
       "b",
       "c",
       "a\x1A"
       "b\r\nc",
       2, false},
      {"the end mark of a long file", lines(1, 50) + "\x1A\r\n", "new", lines(2, 50) + "\r\nnew",
       50, true},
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

// The lines of a whole text as the view's memory file reads them.
std::vector<std::string> all_lines(std::string_view bytes) {
  auto mf = scr::mf_create(1'000'000, static_cast<int>(history_line_width));
  scr::mf_set_text(*mf, bytes);
  return mf->lines();
}

TEST_F(HistoryDir, ViewShowsTheWholeHistoryOrTheNewest60Lines) {
  // Line ends of every kind, Ctrl-Z, TABs and long lines, in a text larger
  // than one read, so that the newest lines are found from the end.
  std::string mixed;
  const char* ends[] = {"\r\n", "\n\r", "\r", "\n", "\r\r", "\x1A", "\x1A\r\n", "\n\n"};
  for (int i = 0; i < 30000; ++i) {
    mixed += std::to_string(i) + (i % 7 == 0 ? "\tx" : "") +
             (i % 500 == 0 ? std::string(300, 'y') : "") + ends[i % 8];
  }
  std::string long_lines;
  for (int i = 0; i < 100; ++i) {
    long_lines += std::string(3000, static_cast<char>('a' + i % 26)) + "\r\n";
  }
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"30 lines", lines(1, 30)},
      {"60 lines", lines(1, 60)},
      {"61 lines", lines(1, 61)},
      {"100 lines and the end mark", lines(1, 100) + "\r\n\x1A\x1A"},
      {"mixed line ends, long", mixed},
      {"mixed line ends and the end mark", mixed + "\x1A\r\n\x1A"},
      {"a long run of empty lines", lines(1, 70) + std::string(200'000, '\n')},
      {"a line of a megabyte", std::string(1 << 20, 'z') + "\r\n" + lines(1, 60)},
      {"the newest lines longer than one read", lines(1, 100) + "\r\n" + long_lines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.bytes);
    const auto view = read_history_view(sto());
    ASSERT_TRUE(view);
    std::vector<std::string> expected = all_lines(c.bytes);
    if (expected.size() > static_cast<std::size_t>(history_max_count)) {
      expected.erase(expected.begin(), expected.end() - history_max_count);
    }
    EXPECT_EQ(all_lines(*view), expected);
  }
  fs::remove(sto());
  EXPECT_FALSE(read_history_view(sto()));
}

// What does not block or spoil: a named pipe, a directory, a dangling
// link. Every path refuses it with its own message and leaves it as it is.
TEST_F(HistoryDir, FilesThatAreNotHistoriesAreRefusedByEveryPath) {
  struct Case {
    const char* name;
    std::function<void()> make;
    fs::file_type type;
  };
  const std::vector<Case> cases = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(sto().c_str(), 0600), 0); }, fs::file_type::fifo},
      {"directory", [&] { fs::create_directory(sto()); }, fs::file_type::directory},
      {"dangling link", [&] { fs::create_symlink("nowhere", sto()); }, fs::file_type::symlink},
      {"link to a named pipe",
       [&] {
         ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
         fs::create_symlink("pipe", sto());
       },
       fs::file_type::symlink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(sto());
    fs::remove_all(dir_ / "pipe");
    c.make();
    console_.clear();
    EXPECT_FALSE(append("new").recorded);
    EXPECT_FALSE(ensure_history_file(sto(), sink()));
    EXPECT_FALSE(read_history_view(sto()));
    EXPECT_FALSE(erase_history_file(sto(), sink()));
    EXPECT_EQ(
        console_,
        "Cannot open HISTORY.STO file.\r\nCannot open HISTORY.STO file.\r\nError opening file");
    EXPECT_EQ(fs::symlink_status(sto()).type(), c.type);
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));  // nothing made for a dangling link
    EXPECT_FALSE(fs::exists(tmp()));
  }
}

TEST_F(HistoryDir, LinkIsFollowedAndStaysALink) {
  const fs::path other = dir_ / "elsewhere";
  fs::create_directory(other);
  struct Case {
    const char* name;
    fs::path target;  // what the link holds
    fs::path file;    // the file it names
  };
  const std::vector<Case> cases = {
      {"relative link", "kept.sto", dir_ / "kept.sto"},
      {"absolute link to another directory", other / "h.txt", other / "h.txt"},
      {"relative link to another directory", "elsewhere/h.txt", other / "h.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(sto());
    fs::create_symlink(c.target, sto());
    test::write_file(c.file, lines(1, 49));
    console_.clear();
    EXPECT_FALSE(append("first").trimmed);
    const AppendOutcome out = append("second");  // 50 before: trimmed
    EXPECT_TRUE(out.trimmed);
    EXPECT_TRUE(fs::is_symlink(sto()));
    EXPECT_EQ(fs::read_symlink(sto()), c.target);
    EXPECT_EQ(read(), lines(2, 49) + "\r\nfirst\r\nsecond");
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp())));
    EXPECT_FALSE(fs::exists(fs::symlink_status(c.file.parent_path() / history_tmp_name)));
    EXPECT_EQ(console_, "");

    // Erasing empties the file it names; the link stays.
    EXPECT_TRUE(erase_history_file(sto(), sink()));
    EXPECT_TRUE(fs::is_symlink(sto()));
    EXPECT_EQ(read(), "");
    fs::remove(c.file);
  }
}

// Another process (or another descriptor) holds the lock: the wait is as
// long as the caller says, through its pause, and then the file is left
// as it was, with the message.
TEST_F(HistoryDir, HeldLockIsWaitedForABoundedTime) {
  write("a");
  const int holder = ::open(sto().c_str(), O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  int paused = 0;
  const LockWait wait{300, [&](int ms) { paused += ms; }, {}};
  EXPECT_FALSE(append_history_line(sto(), "new", sink(), wait).recorded);
  EXPECT_GE(paused, 300);
  EXPECT_LT(paused, 400);
  EXPECT_FALSE(erase_history_file(sto(), sink(), wait));
  EXPECT_EQ(console_, "HISTORY.STO is in use by another KALVEX.\r\nError opening file");
  EXPECT_EQ(read(), "a");

  // A pause that gives up (a stop signal) leaves the file untouched too.
  const LockWait stop{300, [](int) { throw std::runtime_error("stopped"); }, {}};
  EXPECT_THROW(append_history_line(sto(), "new", sink(), stop), std::runtime_error);
  EXPECT_EQ(read(), "a");

  ::close(holder);
  EXPECT_TRUE(append_history_line(sto(), "new", sink(), wait).recorded);
  EXPECT_EQ(read(), "a\r\nnew");
}

TEST_F(HistoryDir, TrimKeepsThePermissionsOfTheHistory) {
  const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  write(lines(1, 50));
  fs::permissions(sto(), perms);
  ASSERT_TRUE(append("new").trimmed);
  EXPECT_EQ(fs::status(sto()).permissions(), perms);
}

// While no scratch file can be made the trim is done in place, so the
// history keeps its newest 50 lines however often it is appended to, and
// the message says what is wrong.
TEST_F(HistoryDir, ScratchFileThatCannotBeCreatedTrimsInPlace) {
  write(lines(1, 50));
  fs::create_directory(tmp());  // opening it for writing fails, even for root
  for (int i = 51; i <= 130; ++i) {
    const AppendOutcome out = append("line " + std::to_string(i));
    ASSERT_TRUE(out.recorded && out.trimmed) << i;
  }
  EXPECT_EQ(read(), lines(81, 130));
  EXPECT_EQ(console_.find("Cannot open HISTORY.TMP file.\r\n"), 0u);
  EXPECT_FALSE(fs::exists(dir_ / history_old_name));
  EXPECT_TRUE(fs::is_directory(tmp()));  // not ours to remove
}

// Kept lines longer than a page's share: the in-place trim's one write
// could be cut by a kill where a page ends, so it waits until the lines it
// drops are long enough that every kept line stays whole in the file
// meanwhile, and then brings the history back to 50 lines.
TEST_F(HistoryDir, InPlaceTrimOverLongLinesWaitsUntilAKillCannotCutOne) {
  const auto long_line = [](int i) { return std::to_string(i) + std::string(150, 'x'); };
  std::string text = "a";
  for (int i = 2; i <= 50; ++i) {
    text += "\r\n" + long_line(i);
  }
  write(text);
  fs::create_directory(tmp());
  EXPECT_FALSE(append(long_line(51)).trimmed);  // "a" alone is too short to drop
  EXPECT_EQ(read(), text + "\r\n" + long_line(51));
  ASSERT_TRUE(append(long_line(52)).trimmed);
  std::string kept = long_line(3);
  for (int i = 4; i <= 52; ++i) {
    kept += "\r\n" + long_line(i);
  }
  EXPECT_EQ(read(), kept);
}

// A history past its bound whose older lines cannot be kept (made long by
// hand in a directory that cannot be written) is not grown further: the
// append is refused with the message, and nothing changes.
TEST_F(HistoryDir, LongHistoryWhoseOlderLinesCannotBeKeptDoesNotGrow) {
  as_unprivileged_user(dir_, [&] {
    write(lines(1, 70));
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const AppendOutcome out = append("new");
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_FALSE(out.recorded);
    EXPECT_EQ(console_, "Cannot open HISTORY.OLD file.\r\n");
    EXPECT_EQ(read(), lines(1, 70));
  });
}

// A scratch file name that someone else made a link (in a shared
// directory): the trim writes a file of its own and never the linked one.
TEST_F(HistoryDir, ScratchNameThatIsALinkNeverWritesTheLinkedFile) {
  const fs::path other = dir_ / "other";
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    test::write_file(other, "not the history");
    write(lines(1, 50));
    fs::remove(tmp());
    if (hard) {
      fs::create_hard_link(other, tmp());
    } else {
      fs::create_symlink(other, tmp());
    }
    EXPECT_TRUE(append("new").trimmed);
    EXPECT_EQ(test::read_file(other), "not the history");
    EXPECT_FALSE(fs::is_symlink(sto()));
    EXPECT_EQ(read(), lines(2, 50) + "\r\nnew");
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp())));
    EXPECT_EQ(console_, "");
  }
}

// A directory that cannot be written: the trim is done in place, and is
// never silent.
TEST_F(HistoryDir, ReadOnlyDirectoryTrimsInPlaceAndSaysSo) {
  as_unprivileged_user(dir_, [&] { read_only_directory_case(); });
}

void HistoryDir::read_only_directory_case() {
  write(lines(1, 50));
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  AppendOutcome out = append("new");
  EXPECT_TRUE(out.recorded);
  EXPECT_TRUE(out.trimmed);  // in place
  EXPECT_EQ(console_, "Cannot open HISTORY.TMP file.\r\n");
  EXPECT_EQ(read(), lines(2, 50) + "\r\nnew");
  fs::permissions(dir_, fs::perms::owner_all);
  console_.clear();
  out = append("next");
  EXPECT_TRUE(out.trimmed);
  EXPECT_EQ(read(), lines(3, 50) + "\r\nnew\r\nnext");
  EXPECT_EQ(console_, "");
}

// A small tmpfs (a mount namespace of a child's own) filled up so that the
// new line still fits in the history's last block but the scratch copy
// does not: the trim is done in place, within that block.
TEST_F(HistoryDir, FullDiskDuringTheTrimTrimsInPlace) {
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  const ChildRun run = in_child([&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
      ::_exit(77);
    }
    std::string report;
    const ConsoleSink to_report = [&](std::string_view m) { report += m; };
    test::write_file(small / history_file_name, lines(1, 50));
    {
      std::ofstream filler(small / "filler", std::ios::binary);
      const std::string block(512, 'f');
      while (filler.write(block.data(), block.size()) && filler.flush()) {
      }
    }
    AppendOutcome out = append_history_line(small / history_file_name, "new", to_report);
    report += out.recorded && out.trimmed ? "|in place|" : "|wrong|";
    fs::remove(small / "filler");
    out = append_history_line(small / history_file_name, "next", to_report);
    report += out.trimmed ? "|trimmed|" : "|wrong|";
    report += test::read_file(small / history_file_name);
    return report + (fs::exists(small / history_tmp_name) ? "|tmp left" : "|no tmp");
  });
  if (run.exit_code == 77) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  EXPECT_EQ(run.output, "Cannot open HISTORY.TMP file.\r\n|in place||trimmed|" + lines(3, 50) +
                            "\r\nnew\r\nnext|no tmp");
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
  const ChildRun run = in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit no_growth{4, 4};
    ::setrlimit(RLIMIT_FSIZE, &no_growth);
    std::string said;
    const AppendOutcome out =
        append_history_line(sto(), "new", [&](std::string_view s) { said += s; });
    return out.recorded ? "recorded" : said;
  });
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.output, "No room on the disk for HISTORY.STO.\r\n");
  EXPECT_EQ(read(), "a\r\nb");
}

TEST_F(HistoryDir, MissingDirectoryGivesTheMessage) {
  const AppendOutcome out = append_history_line(dir_ / "gone" / history_file_name, "x", sink());
  EXPECT_FALSE(out.recorded);
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\n");
  console_.clear();
  EXPECT_FALSE(ensure_history_file(dir_ / "gone" / history_file_name, sink()));
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\n");
}

TEST_F(HistoryDir, EnsureCreatesAnEmptyFileAndKeepsAnExistingOne) {
  EXPECT_TRUE(ensure_history_file(sto(), sink()));
  EXPECT_EQ(read(), "");
  write("a\r\nb");
  EXPECT_TRUE(ensure_history_file(sto(), sink()));
  EXPECT_EQ(read(), "a\r\nb");
  EXPECT_EQ(console_, "");
}

TEST_F(HistoryDir, EraseDeletesTheFileOrSaysItCannot) {
  write("a\r\nb");
  EXPECT_TRUE(erase_history_file(sto(), sink()));
  EXPECT_FALSE(fs::exists(sto()));
  EXPECT_EQ(console_, "");

  EXPECT_FALSE(erase_history_file(sto(), sink()));  // nothing to delete
  EXPECT_EQ(console_, "Error opening file");

  console_.clear();
  fs::create_directories(sto() / "inside");  // a directory that is not empty stays
  EXPECT_FALSE(erase_history_file(sto(), sink()));
  EXPECT_EQ(console_, "Error opening file");
  EXPECT_TRUE(fs::exists(sto() / "inside"));
}

TEST_F(HistoryDir, EntryAfterAnEraseHasNoLineEndBeforeIt) {
  write(lines(1, 5));
  ASSERT_TRUE(erase_history_file(sto(), sink()));
  ASSERT_TRUE(ensure_history_file(sto(), sink()));
  append("new");
  EXPECT_EQ(read(), "new");
}

// Another user's link where the history would be (planted in a directory
// they own) is never followed: not to record, show, create or erase. The
// user's own link is followed as before.
TEST_F(HistoryDir, AnotherUsersLinkIsRefusedAndChangesNothing) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to plant a link as another user";
  }
  test::TempDir attacker{"kvx-attacker"};
  fs::permissions(attacker.path(), fs::perms::all);  // not sticky: the kernel would follow
  const fs::path planted = attacker.path() / history_file_name;
  const fs::path notes = dir_ / "notes.txt";
  const std::string private_text = "my own\r\nnotes";
  test::write_file(notes, private_text);
  fs::create_symlink(notes, planted);  // root's link, not the user's
  as_unprivileged_user(dir_, [&] {
    const std::string refused = "HISTORY.STO is a link another user made: not followed.\r\n";
    EXPECT_FALSE(append_history_line(planted, "1 m = 1 m", sink()).recorded);
    EXPECT_FALSE(append_history_lines(planted, {"a", "b"}, sink()).recorded);
    EXPECT_FALSE(ensure_history_file(planted, sink()));
    EXPECT_FALSE(read_history_view(planted));
    EXPECT_FALSE(erase_history_file(planted, sink()));
    EXPECT_EQ(console_, refused + refused + refused + refused);
    EXPECT_EQ(test::read_file(notes), private_text);
    EXPECT_TRUE(fs::is_symlink(planted));

    // A link of the user's own, here to the same file, is followed.
    console_.clear();
    fs::create_symlink(notes, sto());
    EXPECT_TRUE(append("1 m = 1 m").recorded);
    EXPECT_EQ(test::read_file(notes), private_text + "\r\n1 m = 1 m");
    EXPECT_EQ(console_, "");
  });
}

// Lines beyond the newest of a history made longer by hand go to
// history.old before the trim, after what it already holds.
TEST_F(HistoryDir, HandMadeLinesBeyondTheNewestMoveToTheOlderFile) {
  struct Case {
    const char* name;
    std::optional<std::string> old_before;
    std::string old_after;
  };
  const std::vector<Case> cases = {
      {"no older file yet", std::nullopt, lines(1, 51) + "\r\n"},
      {"an older file ending in a line end", "old\r\n", "old\r\n" + lines(1, 51) + "\r\n"},
      {"an older file without one", "old", "old\r\n" + lines(1, 51) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / history_old_name);
    if (c.old_before) {
      test::write_file(dir_ / history_old_name, *c.old_before);
    }
    write(lines(1, 100));
    const AppendOutcome out = append("new");
    EXPECT_TRUE(out.recorded && out.trimmed);
    EXPECT_EQ(read(), lines(52, 100) + "\r\nnew");
    EXPECT_EQ(test::read_file(dir_ / history_old_name), c.old_after);
  }
}

// A block of lines leaves the history (and the older lines) as recording
// the lines one by one does.
TEST_F(HistoryDir, BlockOfLinesLeavesWhatOneByOneLeaves) {
  const fs::path one_by_one = dir_ / "single";
  const fs::path block = dir_ / "block";
  for (const int before : {0, 30, 49, 55, 61, 100}) {
    for (const int count : {1, 3, 60}) {
      SCOPED_TRACE(std::to_string(before) + " lines, " + std::to_string(count) + " more");
      std::vector<std::string> added;
      for (int i = 1; i <= count; ++i) {
        added.push_back("added " + std::to_string(i));
      }
      for (const fs::path& d : {one_by_one, block}) {
        fs::remove_all(d);
        fs::create_directory(d);
        if (before > 0) {
          test::write_file(d / history_file_name, lines(1, before));
        }
      }
      for (const std::string& l : added) {
        ASSERT_TRUE(append_history_line(one_by_one / history_file_name, l, sink()).recorded);
      }
      const std::vector<std::string_view> views(added.begin(), added.end());
      const AppendOutcome out = append_history_lines(block / history_file_name, views, sink());
      EXPECT_TRUE(out.recorded);
      EXPECT_EQ(out.count_before, std::min(before, history_max_count));
      EXPECT_EQ(test::read_file(block / history_file_name),
                test::read_file(one_by_one / history_file_name));
      EXPECT_EQ(test::file_if_readable(block / history_old_name),
                test::file_if_readable(one_by_one / history_old_name));
      EXPECT_FALSE(fs::exists(block / history_tmp_name));
    }
  }
  EXPECT_EQ(console_, "");
}

// A trim given up midway (a stop signal) keeps the appended line, leaves
// no scratch file and no line in both files; while it is made, the
// scratch file is the user's alone, even for a history anyone may write.
TEST_F(HistoryDir, TrimGivenUpKeepsTheLineAndRemovesTheScratchFile) {
  // A line longer than a piece of the copy, in what is copied, so that the
  // copy looks at the stop more than once.
  const std::string long_line(20 << 20, 'x');
  struct Case {
    const char* name;
    std::string history;
  };
  for (const Case& c : {Case{"the trim", lines(1, 50) + "\r\n" + long_line},
                        Case{"the older lines", long_line + "\r\n" + lines(1, 70)}}) {
    SCOPED_TRACE(c.name);
    write(c.history);
    fs::remove(dir_ / history_old_name);
    fs::permissions(sto(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                               ~fs::perms::others_exec);
    int asked = 0;
    std::optional<fs::perms> scratch_perms;
    LockWait wait;
    wait.stopped = [&] {
      std::error_code ec;
      const auto st = fs::status(tmp(), ec);
      if (!ec && fs::exists(st)) {
        scratch_perms = st.permissions();
      }
      return ++asked > 1;
    };
    const AppendOutcome out = append_history_line(sto(), "new", sink(), wait);
    EXPECT_TRUE(out.recorded);
    EXPECT_FALSE(out.trimmed);
    EXPECT_EQ(read(), c.history + "\r\nnew");
    EXPECT_FALSE(fs::exists(tmp()));
    EXPECT_EQ(test::file_if_readable(dir_ / history_old_name).value_or(""), "");
    if (scratch_perms) {
      EXPECT_EQ(*scratch_perms, fs::perms::owner_read | fs::perms::owner_write);
    }
    console_.clear();
  }
}

// What a trim killed half way leaves: a few lines too many and a partial
// scratch file. The next append or view, under the lock, removes the
// scratch file and brings the history back to its newest 50 lines, the
// lines before them kept in the file of older lines.
TEST_F(HistoryDir, KilledTrimIsMendedByTheNextAppendOrView) {
  struct Case {
    const char* name;
    bool stray_scratch;
    std::function<void()> next;
    std::string history_after;
    std::optional<std::string> old_after;
  };
  const std::vector<Case> cases = {
      {"append", true, [this] { EXPECT_TRUE(append("new").recorded); }, lines(6, 54) + "\r\nnew",
       lines(1, 5) + "\r\n"},
      {"view", true, [this] { EXPECT_EQ(read_history_view(sto()), lines(5, 54)); }, lines(5, 54),
       lines(1, 4) + "\r\n"},
      {"view of a long history with no scratch file", false,
       [this] { EXPECT_EQ(read_history_view(sto()), lines(1, 54)); }, lines(1, 54), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / history_old_name);
    write(lines(1, 54));
    if (c.stray_scratch) {
      test::write_file(tmp(), lines(5, 20) + "\r\nline 2");  // cut short by the kill
    }
    c.next();
    EXPECT_EQ(read(), c.history_after);
    EXPECT_EQ(test::file_if_readable(dir_ / history_old_name), c.old_after);
    EXPECT_FALSE(fs::exists(tmp()));
    EXPECT_EQ(console_, "");
  }
}

}  // namespace
}  // namespace kvx
