// The history's cost against its length, on a history of 50 lines and on
// one of a million made by hand: F3 on the in-memory terminal (the view
// opened, loaded, drawn and left with Esc), the view's load alone, and
// what recording a conversion does (count, append, trim). The result of a
// conversion is on the screen before it is recorded, so the record is the
// part the next key waits for, never the part the user waits to see.
//
// Each benchmark also reports the peak resident memory of a process of its
// own that does the operation once (peak_kib), against the same figure for
// a process that does nothing (idle_kib).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "history/file/history_file.h"
#include "history/history.h"
#include "screen/library.h"
#include "screen/platform/memory_terminal.h"
#include "screen/text/memfile.h"
#include "screen/windows/window.h"
#include "services/program.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view conversion = "1 mps = 2.23693629205 mph";

// A directory holding a history of `lines` lines, made once per size and
// removed at exit.
class HistoryDir {
 public:
  explicit HistoryDir(long lines) {
    std::string tmpl = (fs::temp_directory_path() / "kvx-history-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) {
      throw std::runtime_error("no temporary directory");
    }
    dir_ = tmpl;
    std::ofstream out(dir_ / kvx::history_file_name, std::ios::binary);
    for (long i = 1; i <= lines; ++i) {
      out << i << " m = " << i << " m" << (i < lines ? "\r\n" : "");
    }
  }
  ~HistoryDir() { fs::remove_all(dir_); }
  HistoryDir(const HistoryDir&) = delete;
  HistoryDir& operator=(const HistoryDir&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

HistoryDir& history_of(long lines) {
  static std::map<long, std::unique_ptr<HistoryDir>> dirs;
  auto& d = dirs[lines];
  if (!d) {
    d = std::make_unique<HistoryDir>(lines);
  }
  return *d;
}

// Peak resident memory, in KiB, of a child that runs `work` once.
long child_peak_kib(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
    return -1;
  }
  return usage.ru_maxrss;
}

void load_view(const fs::path& dir, scr::MemFile& mf) {
  const auto text = kvx::read_history_view(dir / kvx::history_file_name);
  benchmark::DoNotOptimize(scr::mf_set_text(mf, text ? std::string_view(*text) : ""));
}

void record(const fs::path& dir) {
  benchmark::DoNotOptimize(
      kvx::append_history_line(dir / kvx::history_file_name, conversion, {}).recorded);
}

void report_memory(benchmark::State& state, const std::function<void()>& work) {
  state.counters["peak_kib"] = static_cast<double>(child_peak_kib(work));
  state.counters["idle_kib"] = static_cast<double>(child_peak_kib([] {}));
}

// The program's windows on the in-memory terminal, in the history's
// directory, for the length of one benchmark.
class ViewScreen {
 public:
  explicit ViewScreen(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
    auto t = std::make_unique<scr::MemoryTerminal>();
    term_ = t.get();
    scr::lib_start(std::move(t));
    kvx::program() = kvx::Program{};
    kvx::Program& p = kvx::program();
    p.msgbar_win = scr::window_create(24, 0, 1, 80, 0x18, nullptr);
    p.main_win = scr::window_create(2, scr::centred, 15, 68, 0x1F, &scr::border_block);
    p.history_mf = scr::mf_create(kvx::history_max_count, kvx::history_line_width);
  }
  ~ViewScreen() {
    kvx::Program& p = kvx::program();
    scr::window_free(p.msgbar_win);
    scr::window_free(p.main_win);
    scr::mf_free(p.history_mf);
    scr::lib_end();
    fs::current_path(old_);
  }
  ViewScreen(const ViewScreen&) = delete;
  ViewScreen& operator=(const ViewScreen&) = delete;
  void f3() {
    term_->push_key(scr::key::esc);  // leaves the view
    kvx::show_history(kvx::program(), nullptr);
  }

 private:
  fs::path old_;
  scr::MemoryTerminal* term_ = nullptr;
};

void BM_F3(benchmark::State& state) {
  ViewScreen screen(history_of(state.range(0)).path());
  for (auto _ : state) {
    screen.f3();
  }
  report_memory(state, [&] { screen.f3(); });
}
BENCHMARK(BM_F3)->Arg(50)->Arg(1'000'000);

void BM_HistoryView(benchmark::State& state) {
  const fs::path& dir = history_of(state.range(0)).path();
  auto mf = scr::mf_create(kvx::history_max_count, static_cast<int>(kvx::history_line_width));
  for (auto _ : state) {
    load_view(dir, *mf);
  }
  report_memory(state, [&] { load_view(dir, *mf); });
}
BENCHMARK(BM_HistoryView)->Arg(50)->Arg(1'000'000);

// A history of 50 lines stays 50 (every record trims); one of a million
// keeps its length, so every record rewrites it.
void BM_HistoryRecord(benchmark::State& state) {
  const fs::path& dir = history_of(state.range(0)).path();
  for (auto _ : state) {
    record(dir);
  }
  report_memory(state, [&] { record(dir); });
}
BENCHMARK(BM_HistoryRecord)->Arg(50)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The least any trim of a full history that lasts costs, with nothing of
// KALVEX's: the 50 lines written to a new file, flushed, renamed over the
// history, the directory flushed (no lock, no counting, no reading). What
// a conversion's record costs beyond the frame comes near this; its CPU
// column is the kernel's work of the two flushes, the create and the
// rename.
void BM_DurableTrimFloor(benchmark::State& state) {
  const fs::path& dir = history_of(50).path();
  const std::string lines = [] {
    std::string text;
    for (int i = 1; i <= kvx::history_limit; ++i) {
      text += std::string(conversion) + (i < kvx::history_limit ? "\r\n" : "");
    }
    return text;
  }();
  const fs::path tmp = dir / "floor.tmp";
  const fs::path target = dir / "floor.sto";
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (auto _ : state) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool done =
        fd >= 0 && ::write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size()) &&
        ::fsync(fd) == 0 && ::close(fd) == 0 && ::rename(tmp.c_str(), target.c_str()) == 0 &&
        ::fsync(dir_fd) == 0;
    if (!done) {
      state.SkipWithError("the trim's floor failed");
      break;
    }
  }
  ::close(dir_fd);
}
BENCHMARK(BM_DurableTrimFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
