// Concurrent recorders killed at random moments: `kalvex --record` one-shots,
// C of them running at any time on one full history (every append trims),
// a third killed with SIGKILL after a random delay, and every conversion a
// recorder acknowledged (exit 0) looked for in the history afterwards.
//
// Each round starts from a history of 50 seed lines and starts 3 C
// recorders. The history must then be whole lines: the newest seed lines,
// then this round's conversions, each once. An acknowledged conversion may
// be missing only when the trim took it away, which newer ones alone can
// do: it is lost if seed lines are left, or if a conversion acknowledged
// before its recorder started is still there.
//
// Usage: history_kills [ROUNDS] [DIR]
//   DIR: where the history is written (default: a fresh folder in the
//   current directory, on the disk the tree is on).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int limit = 50;

struct Tally {
  long started = 0;
  long killed = 0;
  long acknowledged = 0;
  long found = 0;
  long trimmed = 0;
  long lost = 0;
  long torn = 0;
  long rounds = 0;
};

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> split_crlf(const std::string& bytes) {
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

void seed(const fs::path& sto) {
  std::string s;
  for (int i = 1; i <= limit; ++i) {
    if (i > 1) {
      s += "\r\n";
    }
    s += "seed " + std::to_string(i);
  }
  std::ofstream(sto, std::ios::binary) << s;
}

pid_t start_recorder(const std::string& exe, long id) {
  const std::string value = std::to_string(id);
  std::vector<std::string> args{exe, "--record", value, "meters", "feet"};
  std::vector<char*> argv;
  for (auto& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

void sleep_us(long us) {
  const timespec t{us / 1'000'000, (us % 1'000'000) * 1000};
  nanosleep(&t, nullptr);
}

// When each recorder started and ended, counted in one sequence.
struct Round {
  std::map<long, long> started;
  std::map<long, long> ended;
  std::set<long> acked;
  std::set<long> maybe;  // killed or failed: recorded or not
  long clock = 0;
};

// `count` recorders, `at_once` running at a time.
void run_round(const std::string& exe, long first_id, int count, int at_once, std::mt19937& rng,
               Round& round, Tally& t) {
  std::map<pid_t, long> running;
  std::uniform_int_distribution<int> kill_one(0, 2);
  std::uniform_int_distribution<long> delay(0, 4000);
  int next = 0;
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < at_once) {
      const long id = first_id + next++;
      const pid_t pid = start_recorder(exe, id);
      if (pid > 0) {
        running[pid] = id;
        round.started[id] = ++round.clock;
        ++t.started;
        if (kill_one(rng) == 0) {
          sleep_us(delay(rng));
          ::kill(pid, SIGKILL);
        }
      }
    }
    int status = 0;
    const pid_t done = ::waitpid(-1, &status, 0);
    if (done <= 0) {
      break;
    }
    const auto it = running.find(done);
    if (it == running.end()) {
      continue;
    }
    round.ended[it->second] = ++round.clock;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      round.acked.insert(it->second);
    } else {
      if (WIFSIGNALED(status)) {
        ++t.killed;
      }
      round.maybe.insert(it->second);
    }
    running.erase(it);
  }
}

// The history after a round: the newest seed lines, then this round's
// conversions, and no acknowledged one missing that the trim cannot have
// taken.
void check(const fs::path& sto, const Round& round, Tally& t) {
  const auto lines = split_crlf(read_all(sto));
  std::set<long> seen;
  long seeds = 0;
  for (const std::string& l : lines) {
    if (l.starts_with("seed ") && seen.empty()) {
      ++seeds;
      continue;
    }
    long id = -1;
    char unit[16] = {};
    if (std::sscanf(l.c_str(), "%ld %15s =", &id, unit) != 2 || std::string(unit) != "meters" ||
        l.find(" feet (int)") == std::string::npos ||
        (!round.acked.contains(id) && !round.maybe.contains(id)) || !seen.insert(id).second) {
      ++t.torn;  // not a whole line of this round, or one twice
    }
  }
  if (static_cast<int>(lines.size()) != limit) {
    ++t.torn;
  }
  // The earliest end among the acknowledged conversions still there.
  long kept_ended_first = std::numeric_limits<long>::max();
  for (const long id : seen) {
    if (round.acked.contains(id)) {
      kept_ended_first = std::min(kept_ended_first, round.ended.at(id));
    }
  }
  t.acknowledged += static_cast<long>(round.acked.size());
  for (const long id : round.acked) {
    if (seen.contains(id)) {
      ++t.found;
    } else if (seeds == 0 && round.started.at(id) < kept_ended_first) {
      ++t.trimmed;
    } else {
      ++t.lost;
      std::fprintf(stderr, "lost: %ld\n", id);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
  const fs::path exe = fs::absolute(KALVEX_EXE);
  fs::path dir = argc > 2 ? fs::path(argv[2]) : fs::path();
  std::string made;
  if (dir.empty()) {
    std::string templ = (fs::current_path() / "history-kills.XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) {
      std::perror("mkdtemp");
      return 1;
    }
    dir = made = templ;
  }
  const fs::path sto = dir / "history.sto";
  setenv("KALVEX_HISTORY", sto.c_str(), 1);
  ::chdir(dir.c_str());  // no history.sto of another directory is taken
  std::mt19937 rng(20261220);
  std::printf("%-9s %6s %7s %6s %12s %6s %7s %5s %5s\n", "recorders", "rounds", "started", "killed",
              "acknowledged", "found", "trimmed", "lost", "torn");
  Tally all;
  const auto start = std::chrono::steady_clock::now();
  long id = 1;
  for (const int recorders : {16, 32, 48, 64, 96}) {
    Tally t;
    for (int r = 0; r < rounds; ++r) {
      seed(sto);
      Round round;
      run_round(exe.string(), id, 3 * recorders, recorders, rng, round, t);
      id += 3 * recorders;
      check(sto, round, t);
      ++t.rounds;
    }
    std::printf("%-9d %6ld %7ld %6ld %12ld %6ld %7ld %5ld %5ld\n", recorders, t.rounds, t.started,
                t.killed, t.acknowledged, t.found, t.trimmed, t.lost, t.torn);
    all.started += t.started;
    all.killed += t.killed;
    all.acknowledged += t.acknowledged;
    all.found += t.found;
    all.trimmed += t.trimmed;
    all.lost += t.lost;
    all.torn += t.torn;
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-9s %6s %7ld %6ld %12ld %6ld %7ld %5ld %5ld  (%.1f s in %s)\n", "all", "",
              all.started, all.killed, all.acknowledged, all.found, all.trimmed, all.lost, all.torn,
              secs, dir.c_str());
  if (!made.empty()) {
    fs::remove_all(made);
  }
  return all.lost == 0 && all.torn == 0 ? 0 : 1;
}
