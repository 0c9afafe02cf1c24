// kalvex_long_line_bench: `kalvex --batch` given one unterminated line of
// 1, 10 and 100 MiB (and an empty input, the cost of the process alone),
// each from a file on the disk of the temporary directory, as a whole
// process: its wall and CPU time (user and system, from wait4) and its
// peak memory (the maximum resident set size from wait4). Each byte is read once and at most 4 KiB
// of a pending line is kept, so the time a MiB costs stays the same from 1 to 100 MiB and the peak
// memory stays that of an empty input. The sizes run interleaved, so that a slow spell of the
// machine falls on all alike; medians are reported. The answer is checked: the one error line.
//
// Usage: kalvex_long_line_bench [--runs N] [KALVEX]

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Use {
  double wall_ms = -1;  // negative: it did not run as it should
  double cpu_ms = 0;
  long max_rss_kib = 0;
};

// The driver's own anonymous resident memory in KiB. A forked child
// starts with these pages and wait4's maximum counts them (a vfork, as
// posix_spawn does, would count all of the driver's), so the peak is only
// the child's own while it stays above this.
long own_anon_kib() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) {
    return 0;
  }
  long kib = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "RssAnon: %ld kB", &kib) == 1) {
      break;
    }
  }
  std::fclose(f);
  return kib;
}

long driver_anon_kib = 0;  // the most own_anon_kib() gave at a fork

// One run of `kalvex --batch` with `input` on standard input and its
// output to `output`; it must end with 1 (a line refused), or 0 for an
// empty input.
Use run_batch(const std::string& kalvex, const std::string& input, const std::string& output,
              int expected_exit) {
  malloc_trim(0);
  driver_anon_kib = std::max(driver_anon_kib, own_anon_kib());
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) {
      _exit(126);
    }
    execl(kalvex.c_str(), kalvex.c_str(), "--batch", static_cast<char*>(nullptr));
    _exit(127);
  }
  Use use;
  if (pid < 0) {
    return use;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expected_exit) {
    return use;
  }
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  use.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  use.cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  use.max_rss_kib = usage.ru_maxrss;
  return use;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool write_line(const std::string& path, std::size_t bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  const std::string chunk(1 << 20, 'x');
  for (std::size_t left = bytes; left > 0;) {
    const std::size_t n = std::min(left, chunk.size());
    if (std::fwrite(chunk.data(), 1, n, f) != n) {
      std::fclose(f);
      return false;
    }
    left -= n;
  }
  return std::fclose(f) == 0;
}

std::string contents(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      out.append(buf, n);
    }
    std::fclose(f);
  }
  return out;
}

struct Size {
  std::size_t mib;
  std::string input;
  std::vector<Use> uses;
};

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  std::string kalvex = KALVEX_EXE;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      kalvex = a;
    }
  }
  char dir[] = "/tmp/kalvex-long-line-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    return 1;
  }
  const std::string output = std::string(dir) + "/out.txt";
  std::vector<Size> sizes;
  for (std::size_t mib : {0, 1, 10, 100}) {
    Size s{mib, std::string(dir) + "/line" + std::to_string(mib) + ".txt", {}};
    if (!write_line(s.input, mib << 20)) {
      std::fprintf(stderr, "kalvex_long_line_bench: cannot write %s\n", s.input.c_str());
      return 1;
    }
    sizes.push_back(std::move(s));
  }
  bool answered = true;
  // One unmeasured round warms the page cache; then the sizes in turn.
  for (int r = 0; r <= runs && answered; ++r) {
    for (Size& s : sizes) {
      const Use use = run_batch(kalvex, s.input, output, s.mib == 0 ? 0 : 1);
      const std::string said = contents(output);
      const bool right = s.mib == 0 ? said.empty() : said == "error: line longer than 4096 bytes\n";
      if (use.wall_ms < 0 || !right) {
        std::fprintf(stderr, "kalvex_long_line_bench: %zu MiB: wrong answer \"%s\"\n", s.mib,
                     said.substr(0, 200).c_str());
        answered = false;
        break;
      }
      if (r > 0) {
        s.uses.push_back(use);
      }
    }
  }
  for (const Size& s : sizes) {
    std::remove(s.input.c_str());
  }
  std::remove(output.c_str());
  rmdir(dir);
  if (!answered) {
    return 1;
  }
  const auto med = [](const Size& s, auto field) {
    std::vector<double> v;
    for (const Use& u : s.uses) {
      v.push_back(static_cast<double>(field(u)));
    }
    return median(v);
  };
  std::printf(
      "kalvex --batch, one unterminated line from a file, %d interleaved runs each, medians;\n"
      "a MiB's cost is the growth in time from the size before, over the MiB added, the same\n"
      "at every size when the time is linear (peak memory counts the driver's own pages at\n"
      "the fork, %ld KiB):\n",
      runs, driver_anon_kib);
  std::printf("%-10s %10s %10s %14s %14s %12s\n", "line", "wall", "CPU", "wall a MiB", "CPU a MiB",
              "peak memory");
  double wall_before = 0;
  double cpu_before = 0;
  std::size_t mib_before = 0;
  for (const Size& s : sizes) {
    const double wall = med(s, [](const Use& u) { return u.wall_ms; });
    const double cpu = med(s, [](const Use& u) { return u.cpu_ms; });
    const double rss = med(s, [](const Use& u) { return u.max_rss_kib; });
    if (s.mib == 0) {
      std::printf("%-10s %7.2f ms %7.2f ms %14s %14s %8.0f KiB\n", "empty", wall, cpu, "", "", rss);
    } else {
      const auto added = static_cast<double>(s.mib - mib_before);
      std::printf("%4zu MiB   %7.2f ms %7.2f ms %11.3f ms %11.3f ms %8.0f KiB\n", s.mib, wall, cpu,
                  (wall - wall_before) / added, (cpu - cpu_before) / added, rss);
    }
    wall_before = wall;
    cpu_before = cpu;
    mib_before = s.mib;
  }
  return 0;
}
