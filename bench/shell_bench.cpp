// kalvex_shell_bench: a one-shot conversion as a whole process, side by
// side with /bin/true (the least a process costs) and with GNU units'
// one-shot conversion (Debian `units`, when it is installed). Each program
// is started with posix_spawn, its output to /dev/null, and waited for;
// the time runs from just before the spawn to the end of the wait. Runs are
// interleaved, so that a slow spell of the machine falls on all three
// alike; the medians are reported, and each program's median, least and
// greatest ratio to /bin/true of the same round.
//
// Then `kalvex --batch` as a whole process over a million lines (all 3058
// ordered pairs of units of every quantity, from kalvex --list, repeated),
// input from a file, output to /dev/null: the time a line costs with the
// reading and writing, side by side with floor_batch, the least a program
// does to answer the same lines (strtod, a small hash map of the names,
// std::to_chars). The two run in turn, each pair's ratio of CPU times is
// taken, so that a slow spell of the machine falls on both alike, and the
// median, least and greatest ratio are reported.
//
// Usage: kalvex_shell_bench [--runs N] [--batch-runs N] [KALVEX]

#include <fcntl.h>
#include <spawn.h>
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

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
  std::string label;
  std::vector<std::string> argv;
  std::vector<double> micros;
};

// Microseconds from spawn to exit; negative when it did not run or failed.
// The process's CPU time (user and system) into *cpu when asked.
double run_once(const std::vector<std::string>& args, const char* input = "/dev/null",
                double* cpu = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return -1;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = Clock::now();
  if (cpu != nullptr) {
    const auto micros = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
    *cpu = micros(usage.ru_utime) + micros(usage.ru_stime);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return std::chrono::duration<double, std::micro>(end - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool executable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

// The standard output of a command.
std::string output_of(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
      out.append(buf, n);
    }
    pclose(p);
  }
  return out;
}

constexpr std::size_t batch_lines = 1'000'000;

// "1.5<TAB>FROM<TAB>TO" for every ordered pair of units of each quantity,
// repeated to batch_lines lines, written to `path`. Returns the pair count.
std::size_t write_batch(const std::string& kalvex, const std::string& path) {
  std::vector<std::pair<std::string, std::vector<std::string>>> quantities;
  const std::string list = output_of("'" + kalvex + "' --list");
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = list.find('\n', at);
    const std::string line = list.substr(at, end - at);
    at = end + 1;
    const std::size_t tab = line.find('\t');
    const std::string q = line.substr(0, tab);
    if (quantities.empty() || quantities.back().first != q) {
      quantities.push_back({q, {}});
    }
    quantities.back().second.push_back(line.substr(tab + 1));
  }
  std::vector<std::string> pairs;
  for (const auto& [q, names] : quantities) {
    for (const std::string& from : names) {
      for (const std::string& to : names) {
        pairs.push_back("1.5\t" + from + "\t" + to + "\n");
      }
    }
  }
  std::string text;
  for (std::size_t i = 0; i < batch_lines; ++i) {
    text += pairs[i % pairs.size()];
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    return 0;
  }
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return pairs.size();
}

// The same everyday conversions named by symbol and by catalogue name,
// cycled so that every line names other units than the line before it.
struct NamedPair {
  const char* symbol_from;
  const char* symbol_to;
  const char* from;
  const char* to;
};
constexpr NamedPair named_pairs[] = {
    {"mi", "km", "miles (int)", "kilometers"},
    {"lb", "kg", "pounds (avdp)", "kilograms"},
    {"ft", "m", "feet (int)", "meters"},
    {"kWh", "MJ", "kilowatthours", "megajoules"},
    {"psi", "kPa", "psi", "kilopascals"},
    {"gal", "L", "gallons (US)", "liters"},
    {"km/h", "mph", "kph", "mph"},
    {"degF", "degC", "degreesF", "degreesC"},
    {"oz", "g", "ounces", "grams"},
    {"h", "min", "hours (solar)", "minutes (solar)"},
    {"hp", "kW", "horsepower", "kilowatts"},
    {"in", "cm", "inches (int)", "centimeters"},
};

void write_named_batch(const std::string& path, bool by_symbol) {
  std::string text;
  const std::size_t count = std::size(named_pairs);
  for (std::size_t i = 0; i < batch_lines; ++i) {
    const NamedPair& p = named_pairs[i % count];
    text += "1.5\t";
    text += by_symbol ? p.symbol_from : p.from;
    text += '\t';
    text += by_symbol ? p.symbol_to : p.to;
    text += '\n';
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 201;
  int batch_runs = 11;
  std::string kalvex = KALVEX_EXE;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--batch-runs" && i + 1 < argc) {
      batch_runs = std::max(1, std::atoi(argv[++i]));
    } else {
      kalvex = a;
    }
  }
  std::vector<Program> programs{
      {"/bin/true", {"/bin/true"}, {}},
      {"kalvex 1 \"miles (int)\" kilometers", {kalvex, "1", "miles (int)", "kilometers"}, {}},
      {"kalvex 1 mi km", {kalvex, "1", "mi", "km"}, {}},
  };
  if (executable("/usr/bin/units")) {
    programs.push_back(
        {"units -1 -t '1 mile' km", {"/usr/bin/units", "-1", "-t", "1 mile", "km"}, {}});
  } else {
    std::printf("GNU units is not installed (Debian `units`): compared with /bin/true only\n");
  }
  // One unmeasured round warms the page cache.
  for (Program& p : programs) {
    if (run_once(p.argv) < 0) {
      std::fprintf(stderr, "kalvex_shell_bench: %s did not run\n", p.label.c_str());
      return 1;
    }
  }
  for (int r = 0; r < runs; ++r) {
    for (Program& p : programs) {
      p.micros.push_back(run_once(p.argv));
    }
  }
  std::printf("%d interleaved runs each, medians; ratios to /bin/true of the same round:\n", runs);
  std::printf("%-40s %10s %8s %8s %8s\n", "program", "time", "ratio", "least", "greatest");
  for (const Program& p : programs) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < p.micros.size(); ++r) {
      ratios.push_back(p.micros[r] / programs[0].micros[r]);
    }
    std::printf("%-40s %8.0f us %8.2f %8.2f %8.2f\n", p.label.c_str(), median(p.micros),
                median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
  }

  char dir[] = "/tmp/kalvex-shell-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) {
    return 1;
  }
  const std::string input = std::string(dir) + "/batch.txt";
  const std::size_t pairs = write_batch(kalvex, input);
  std::vector<double> batch;
  std::vector<double> floor_batch;
  std::vector<double> ratios;
  // One unmeasured round of each warms the page cache.
  run_once({kalvex, "--batch"}, input.c_str());
  run_once({FLOOR_BATCH_EXE}, input.c_str());
  // CPU time: on a machine shared with other work, a pair's wall times
  // differ by what else ran meanwhile.
  for (int r = 0; r < batch_runs && pairs > 0; ++r) {
    double cpu = 0;
    const bool ran = run_once({kalvex, "--batch"}, input.c_str(), &cpu) >= 0;
    batch.push_back(ran ? cpu : -1);
    const bool floor_ran = run_once({FLOOR_BATCH_EXE}, input.c_str(), &cpu) >= 0;
    floor_batch.push_back(floor_ran ? cpu : -1);
    ratios.push_back(batch.back() / floor_batch.back());
  }
  std::remove(input.c_str());

  // A line naming its units by symbol against one naming them by catalogue
  // name, paired runs of CPU time.
  const std::string by_symbol = std::string(dir) + "/symbols.txt";
  const std::string by_name = std::string(dir) + "/names.txt";
  write_named_batch(by_symbol, true);
  write_named_batch(by_name, false);
  std::vector<double> symbol_ratios;
  std::vector<double> symbol_cpu;
  std::vector<double> name_cpu;
  run_once({kalvex, "--batch"}, by_symbol.c_str());
  for (int r = 0; r < batch_runs; ++r) {
    double a = 0;
    double b = 0;
    run_once({kalvex, "--batch"}, by_symbol.c_str(), &a);
    run_once({kalvex, "--batch"}, by_name.c_str(), &b);
    symbol_cpu.push_back(a);
    name_cpu.push_back(b);
    symbol_ratios.push_back(a / b);
  }
  std::remove(by_symbol.c_str());
  std::remove(by_name.c_str());
  rmdir(dir);
  if (batch.empty() || *std::min_element(batch.begin(), batch.end()) < 0 ||
      *std::min_element(floor_batch.begin(), floor_batch.end()) < 0) {
    std::fprintf(stderr, "kalvex_shell_bench: kalvex --batch or the floor did not run\n");
    return 1;
  }
  const auto per_line = [](double micros) {
    return micros * 1000 / static_cast<double>(batch_lines);
  };
  std::printf("%zu lines (%zu pairs repeated), %d paired runs, medians of CPU time:\n", batch_lines,
              pairs, batch_runs);
  std::printf("kalvex --batch %.0f ms, %.0f ns a line; floor_batch %.0f ms, %.0f ns a line\n",
              median(batch) / 1000, per_line(median(batch)), median(floor_batch) / 1000,
              per_line(median(floor_batch)));
  std::printf("paired ratio kalvex / floor: median %.2f, least %.2f, greatest %.2f\n",
              median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  std::printf(
      "by symbol %.0f ns a line, by catalogue name %.0f ns a line; paired ratio: median "
      "%.2f, least %.2f, greatest %.2f\n",
      median(symbol_cpu) * 1000 / static_cast<double>(batch_lines),
      median(name_cpu) * 1000 / static_cast<double>(batch_lines), median(symbol_ratios),
      *std::min_element(symbol_ratios.begin(), symbol_ratios.end()),
      *std::max_element(symbol_ratios.begin(), symbol_ratios.end()));
  return 0;
}
