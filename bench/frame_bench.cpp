// One keystroke on the main menu to its finished frame: the whole program
// runs on the in-memory terminal with the real data files, and each Down
// key is timed from the moment the program asks for it until it asks for
// the next one, by which time the key has been processed and the frame
// composed and presented. An Up key between two Downs, not timed, keeps
// the highlight on the first two items. BM_MainMenuFrameOnly composes and
// presents the same main menu without a key: the part of a key no
// keystroke can go below.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fullscreen/app.h"
#include "screen/library.h"
#include "screen/platform/keys.h"
#include "screen/platform/memory_terminal.h"

namespace {

namespace fs = std::filesystem;
namespace key = scr::key;

// The cells presented while the keys were given, counted by the memory
// terminal.
struct CellTally {
  std::size_t at_first_key = 0;
  std::size_t at_last_key = 0;
};

// Hands the program the benchmark's keys; the screen is a memory terminal.
// The program owns it and frees it when it ends.
class TimedKeys final : public scr::Terminal {
 public:
  enum class Timed { down_key, frame_only };
  TimedKeys(benchmark::State& state, Timed timed, CellTally& tally)
      : state_(state), timed_(timed), tally_(tally) {}

  int rows() const override { return screen_.rows(); }
  int cols() const override { return screen_.cols(); }
  void present(const scr::CellGrid& screen, const scr::CursorState& cursor) override {
    screen_.present(screen, cursor);
  }
  scr::KeyCode read_key(int timeout_ms) override {
    if (timeout_ms >= 0) {
      return key::none;  // no key typed ahead
    }
    switch (step_) {
      case Step::about_box:
        step_ = Step::menu;
        return ' ';
      case Step::menu:
        tally_.at_first_key = screen_.bytes_presented();
        if (timed_ == Timed::frame_only) {
          while (state_.KeepRunning()) {
            scr::refresh();
          }
          tally_.at_last_key = tally_.at_first_key;
          step_ = Step::exit_question;
          return key::esc;
        }
        return next_down();
      case Step::after_down:
        state_.PauseTiming();
        step_ = Step::after_up;
        return key::up;
      case Step::after_up:
        state_.ResumeTiming();
        return next_down();
      case Step::exit_question:
        step_ = Step::done;
        return 'y';
      case Step::done:
        break;
    }
    throw std::logic_error("the program asked for a key after the exit");
  }
  void console_write(std::string_view bytes) override { screen_.console_write(bytes); }
  void bell() override {}
  void tone(int, int) override {}
  void sleep_ms(int) override {}
  std::int64_t now_ms() override { return 0; }
  void restore() override {}

 private:
  enum class Step { about_box, menu, after_down, after_up, exit_question, done };

  scr::KeyCode next_down() {
    if (state_.KeepRunning()) {
      step_ = Step::after_down;
      return key::down;
    }
    tally_.at_last_key = screen_.bytes_presented();
    step_ = Step::exit_question;
    return key::esc;
  }

  benchmark::State& state_;
  Timed timed_;
  scr::MemoryTerminal screen_{25, 80};
  CellTally& tally_;
  Step step_ = Step::about_box;
};

// The program's working directory: the history file would land there.
class ScratchDir {
 public:
  ScratchDir()
      : dir_(fs::temp_directory_path() / ("kalvex_bench_" + std::to_string(getpid()))),
        old_(fs::current_path()) {
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
  fs::path old_;
};

void run_main_menu(benchmark::State& state, TimedKeys::Timed timed) {
  const fs::path data = KALVEX_BINARY_DIR;
  const kvx::DataPaths paths{(data / "kvx1.toml").string(), (data / "help.dat").string(),
                             (data / "clist.dat").string()};
  ScratchDir dir;
  CellTally tally;
  std::string err;
  if (kvx::run_kalvex(std::make_unique<TimedKeys>(state, timed, tally), paths,
                      [&err](std::string_view s) { err += s; }) != 0) {
    state.SkipWithError(("the program did not run: " + err).c_str());
    return;
  }
  // The cells presented per Down; the Up keys between send as many.
  state.counters["cells_sent"] =
      benchmark::Counter(static_cast<double>(tally.at_last_key - tally.at_first_key) / 2,
                         benchmark::Counter::kAvgIterations);
}

void BM_MainMenuDown(benchmark::State& state) {
  run_main_menu(state, TimedKeys::Timed::down_key);
}
BENCHMARK(BM_MainMenuDown);

void BM_MainMenuFrameOnly(benchmark::State& state) {
  run_main_menu(state, TimedKeys::Timed::frame_only);
}
BENCHMARK(BM_MainMenuFrameOnly);

}  // namespace
