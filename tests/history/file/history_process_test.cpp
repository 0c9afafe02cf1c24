// The history file under processes that die mid-write and processes that
// write at once. The writers are the history_writer program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "history/file/history_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kvx {
namespace {

namespace fs = std::filesystem;

class HistoryProcesses : public ::testing::Test {
 protected:
  // The history's lines, split at CR LF only: any other byte sequence is
  // part of a line and shows up as a malformed one.
  std::vector<std::string> history_lines() const {
    const std::string bytes = test::read_file(dir_ / history_file_name);
    std::vector<std::string> out;
    if (bytes.empty()) {
      return out;
    }
    std::size_t at = 0;
    for (;;) {
      const auto end = bytes.find("\r\n", at);
      out.push_back(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) {
        return out;
      }
      at = end + 2;
    }
  }

  // Start the writer with its stdin and stdout on pipes; the parent ends
  // are returned.
  pid_t spawn(const std::vector<std::string>& args, int& to_child, int& from_child) {
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    std::vector<std::string> all{HISTORY_WRITER};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, HISTORY_WRITER, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    to_child = in[1];
    from_child = out[0];
    return pid;
  }

  test::TempDir scratch_{"kvx-history"};
  const fs::path dir_ = scratch_.path();
};

// A writer appending numbered lines for ever is killed at random moments,
// again and again. After every kill the history is whole lines, numbered
// without a gap up to the newest line ever seen, and at the limit (one over
// when the kill came between the append and the rename).
TEST_F(HistoryProcesses, SurvivesKillsAtAnyMoment) {
  const std::regex entry(R"((\d+) m = \1 m)");
  std::mt19937 rng(20261220);
  long newest = 0;
  for (int round = 0; round < 150; ++round) {
    int to_child = -1;
    int from_child = -1;
    const pid_t pid = spawn({"crash", dir_.string()}, to_child, from_child);
    // Let it finish a few appends, then kill it somewhere inside the next.
    const int appends = std::uniform_int_distribution<int>(1, 6)(rng);
    char buf[8];
    int seen = 0;
    while (seen < appends) {
      const ssize_t n = ::read(from_child, buf, static_cast<std::size_t>(appends - seen));
      ASSERT_GT(n, 0) << "the writer died by itself";
      seen += static_cast<int>(n);
    }
    for (int i = std::uniform_int_distribution<int>(0, 3000)(rng); i > 0; --i) {
      sched_yield();
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(to_child);
    ::close(from_child);

    const auto lines = history_lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_LE(lines.size(), 51u) << "round " << round;
    long expected = -1;
    for (const auto& l : lines) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(l, m, entry)) << "round " << round << ": '" << l << "'";
      const long n = std::stol(m[1]);
      if (expected >= 0) {
        ASSERT_EQ(n, expected) << "round " << round << ": a line is missing";
      }
      expected = n + 1;
    }
    const long last = expected - 1;
    ASSERT_GE(last, newest) << "round " << round << ": lines were lost";
    ASSERT_GE(static_cast<long>(lines.size()), std::min(last, 50L)) << "round " << round;
    newest = last;
  }
  EXPECT_GT(newest, 100) << "the writer never reached the trim often enough";

  // One clean append brings a file left one over back to the limit.
  append_history_line(dir_ / history_file_name,
                      std::to_string(newest + 1) + " m = " + std::to_string(newest + 1) + " m",
                      [](std::string_view) {});
  EXPECT_EQ(history_lines().size(), 50u);
}

// With no scratch file possible (a directory under its name) the trim is
// done in place. A writer killed at random moments never takes away the
// newest line it was told was recorded, the history stays within twice
// its limit, and one clean append brings it back to its newest 50 lines.
TEST_F(HistoryProcesses, InPlaceTrimSurvivesKills) {
  fs::create_directory(dir_ / history_tmp_name);
  const auto line_of = [](long k) {
    return std::to_string(k) + " m = " + std::to_string(k) + " m";
  };
  std::mt19937 rng(20261222);
  long newest = 0;  // the newest line a writer was told was recorded
  for (int round = 0; round < 100; ++round) {
    int to_child = -1;
    int from_child = -1;
    const pid_t pid =
        spawn({"count", dir_.string(), std::to_string(newest + 1)}, to_child, from_child);
    const int appends = std::uniform_int_distribution<int>(1, 6)(rng);
    std::string told;
    char buf[256];
    while (std::count(told.begin(), told.end(), '\n') < appends) {
      const ssize_t n = ::read(from_child, buf, sizeof buf);
      ASSERT_GT(n, 0) << "the writer died by itself";
      told.append(buf, static_cast<std::size_t>(n));
    }
    for (int i = std::uniform_int_distribution<int>(0, 3000)(rng); i > 0; --i) {
      sched_yield();
    }
    ::kill(pid, SIGKILL);
    for (ssize_t n; (n = ::read(from_child, buf, sizeof buf)) > 0;) {
      told.append(buf, static_cast<std::size_t>(n));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(to_child);
    ::close(from_child);
    newest = std::stol(told.substr(told.rfind('\n', told.size() - 2) + 1));
    const auto lines = history_lines();
    ASSERT_LE(lines.size(), 2u * history_limit + 2) << "round " << round;
    ASSERT_NE(std::find(lines.begin(), lines.end(), line_of(newest)), lines.end())
        << "round " << round << ": the newest recorded line was lost";
  }
  EXPECT_GT(newest, 100) << "the writer never reached the trim often enough";
  append_history_line(dir_ / history_file_name, line_of(newest + 1), [](std::string_view) {});
  const auto lines = history_lines();
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(history_limit));
  EXPECT_EQ(lines.back(), line_of(newest + 1));
  EXPECT_NE(std::find(lines.begin(), lines.end(), line_of(newest)), lines.end());
}

// The program's stop signals, caught as the program catches them, never cut
// an append or a trim: the writer ends with 128 + the signal after the
// append it was in, and the history is whole lines, gapless, every append
// the writer reported is there and the trim is never left undone.
TEST_F(HistoryProcesses, StopSignalsWaitForTheAppendToFinish) {
  const std::regex entry(R"((\d+) m = \1 m)");
  std::mt19937 rng(20261221);
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  long newest = 0;
  for (int round = 0; round < 60; ++round) {
    const int sig = signals[round % 3];
    int to_child = -1;
    int from_child = -1;
    const pid_t pid = spawn({"stop", dir_.string()}, to_child, from_child);
    const int appends = std::uniform_int_distribution<int>(1, 6)(rng);
    char buf[64];
    long reported = 0;
    while (reported < appends) {
      const ssize_t n = ::read(from_child, buf, static_cast<std::size_t>(appends - reported));
      ASSERT_GT(n, 0) << "the writer died by itself";
      reported += n;
    }
    for (int i = std::uniform_int_distribution<int>(0, 3000)(rng); i > 0; --i) {
      sched_yield();
    }
    ::kill(pid, sig);
    for (ssize_t n; (n = ::read(from_child, buf, sizeof buf)) > 0;) {
      reported += n;
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(to_child);
    ::close(from_child);
    ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ": killed by the signal";
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << "round " << round;

    const auto lines = history_lines();
    ASSERT_FALSE(lines.empty());
    ASSERT_LE(lines.size(), 50u) << "round " << round << ": a trim was left undone";
    long expected = -1;
    for (const auto& l : lines) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(l, m, entry)) << "round " << round << ": '" << l << "'";
      const long n = std::stol(m[1]);
      if (expected >= 0) {
        ASSERT_EQ(n, expected) << "round " << round << ": a line is missing";
      }
      expected = n + 1;
    }
    ASSERT_EQ(expected - 1, newest + reported) << "round " << round;
    newest = expected - 1;
  }
  EXPECT_GT(newest, 100) << "the writer never reached the trim often enough";
}

// Several writers append at once: with fewer lines than the limit every
// line arrives exactly once and whole; with the trim running under them the
// history is the 50 newest lines, each writer's lines a gapless run up to
// its last one.
TEST_F(HistoryProcesses, ConcurrentWritersNeitherLoseNorInterleaveLines) {
  const std::regex entry(R"((w\d) (\d+) = \2 \1)");
  struct Round {
    int writers;
    int each;
  };
  for (const Round r : {Round{4, 12}, Round{4, 60}}) {
    SCOPED_TRACE(std::to_string(r.writers) + " writers of " + std::to_string(r.each));
    fs::remove(dir_ / history_file_name);
    std::vector<pid_t> pids;
    std::vector<int> starts;
    for (int w = 0; w < r.writers; ++w) {
      int to_child = -1;
      int from_child = -1;
      pids.push_back(
          spawn({"append", dir_.string(), "w" + std::to_string(w), std::to_string(r.each)},
                to_child, from_child));
      starts.push_back(to_child);
      ::close(from_child);
    }
    for (int fd : starts) {
      ::close(fd);  // all start together
    }
    for (pid_t pid : pids) {
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const auto lines = history_lines();
    const int total = r.writers * r.each;
    ASSERT_EQ(static_cast<int>(lines.size()), std::min(total, 50));
    std::map<std::string, std::vector<int>> by_writer;
    for (const auto& l : lines) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(l, m, entry)) << "'" << l << "'";
      by_writer[m[1]].push_back(std::stoi(m[2]));
    }
    for (const auto& [writer, numbers] : by_writer) {
      SCOPED_TRACE(writer);
      for (std::size_t i = 1; i < numbers.size(); ++i) {
        ASSERT_EQ(numbers[i], numbers[i - 1] + 1);
      }
      // A writer's later lines came after its earlier ones, so the newest
      // 50 hold the end of its run.
      EXPECT_EQ(numbers.back(), r.each);
      if (total <= 50) {
        EXPECT_EQ(numbers.front(), 1);
      }
    }
    EXPECT_FALSE(fs::exists(dir_ / history_tmp_name));
  }
}

// Two histories in one directory, reached through links from two others:
// each trims through a scratch file of its own, so neither takes lines of
// the other nor loses its own.
TEST_F(HistoryProcesses, TwoHistoriesInOneDirectoryKeepTheirOwnLines) {
  const fs::path shared = dir_ / "shared";
  const fs::path a = dir_ / "a";
  const fs::path b = dir_ / "b";
  for (const fs::path& d : {shared, a, b}) {
    fs::create_directory(d);
  }
  fs::create_symlink(shared / "one", a / history_file_name);
  fs::create_symlink(shared / "two", b / history_file_name);
  test::write_file(shared / "one", "");
  test::write_file(shared / "two", "");
  std::vector<pid_t> pids;
  std::vector<int> starts;
  const std::vector<std::pair<fs::path, std::string>> writers = {
      {a, "w0"}, {a, "w1"}, {b, "w2"}, {b, "w3"}};
  for (const auto& [dir, tag] : writers) {
    int to_child = -1;
    int from_child = -1;
    pids.push_back(spawn({"append", dir.string(), tag, "120"}, to_child, from_child));
    starts.push_back(to_child);
    ::close(from_child);
  }
  for (int fd : starts) {
    ::close(fd);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::regex own[] = {std::regex(R"(w[01] (\d+) = \1 w[01])"),
                            std::regex(R"(w[23] (\d+) = \1 w[23])")};
  int index = 0;
  for (const char* name : {"one", "two"}) {
    SCOPED_TRACE(name);
    const std::string bytes = test::read_file(shared / name);
    std::size_t count = 0;
    std::size_t at = 0;
    for (;;) {
      const auto end = bytes.find("\r\n", at);
      const std::string line = bytes.substr(at, end == std::string::npos ? end : end - at);
      ASSERT_TRUE(std::regex_match(line, own[index])) << "'" << line << "'";
      ++count;
      if (end == std::string::npos) {
        break;
      }
      at = end + 2;
    }
    EXPECT_EQ(count, 50u);
    EXPECT_NE(bytes.find("120 = 120"), std::string::npos);
    ++index;
  }
  EXPECT_FALSE(fs::exists(shared / "one.tmp"));
  EXPECT_FALSE(fs::exists(shared / "two.tmp"));
}

}  // namespace
}  // namespace kvx
