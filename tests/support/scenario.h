#pragma once
// Runs the whole program on the in-memory terminal with the real data
// files, in a directory of its own, and keeps what the user saw each time
// the program waited for a key.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fullscreen/app.h"
#include "screen/platform/memory_terminal.h"
#include "support/temp_dir.h"

namespace kvx::test {

// The screen, the cursor, the tones so far and the clock, as the program
// waited for a key.
struct Shot {
  std::vector<std::string> rows;
  std::vector<std::string> attrs;  // the attribute bytes, row by row
  scr::CursorState cursor;
  std::size_t tones = 0;
  std::int64_t clock = 0;

  const std::string& row(int r) const { return rows.at(static_cast<std::size_t>(r)); }
  unsigned char ch(int r, int c) const {
    return static_cast<unsigned char>(row(r).at(static_cast<std::size_t>(c)));
  }
  unsigned attr(int r, int c) const {
    return static_cast<unsigned char>(
        attrs.at(static_cast<std::size_t>(r)).at(static_cast<std::size_t>(c)));
  }
  bool shows(std::string_view text) const {
    for (const std::string& r : rows) {
      if (r.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::string text() const {
    std::string all;
    for (const std::string& r : rows) {
      all += r + "\n";
    }
    return all;
  }
};

// Called after every present, for tests that look at more than the screen
// (the files) at the moment the user sees it. Reset by run_script.
inline std::function<void(const scr::MemoryTerminal&)>& present_hook() {
  static std::function<void(const scr::MemoryTerminal&)> hook;
  return hook;
}

// Hands the library a terminal while the test keeps the memory terminal.
class RecordingTerminal final : public scr::Terminal {
 public:
  RecordingTerminal(scr::MemoryTerminal& t, std::vector<Shot>& shots,
                    std::vector<std::string>& bars, std::vector<Shot>& frames)
      : t_(t), shots_(shots), bars_(bars), frames_(frames) {}
  int rows() const override { return t_.rows(); }
  int cols() const override { return t_.cols(); }
  void present(const scr::CellGrid& screen, const scr::CursorState& cursor) override {
    t_.present(screen, cursor);
    const std::string bar = t_.row_text(t_.rows() - 1);
    if (bars_.empty() || bars_.back() != bar) {
      bars_.push_back(bar);
    }
    Shot now = snapshot();
    if (frames_.empty() || frames_.back().rows != now.rows) {
      frames_.push_back(std::move(now));
    }
    if (present_hook()) {
      present_hook()(t_);
    }
  }
  // A shot for every step taken: at each wait for a key, and at a timed
  // wait (a message's pause) that a step ends.
  scr::KeyCode read_key(int timeout_ms) override {
    if (timeout_ms < 0) {
      shots_.push_back(snapshot());
      return t_.read_key(timeout_ms);
    }
    Shot before = snapshot();
    const scr::KeyCode k = t_.read_key(timeout_ms);
    if (k != scr::key::none) {
      shots_.push_back(std::move(before));
    }
    return k;
  }
  scr::MouseEvent mouse_event() const override { return t_.mouse_event(); }
  void console_write(std::string_view bytes) override { t_.console_write(bytes); }
  void bell() override { t_.bell(); }
  void tone(int hz, int ms) override { t_.tone(hz, ms); }
  void sleep_ms(int ms) override { t_.sleep_ms(ms); }
  std::int64_t now_ms() override { return t_.now_ms(); }
  void restore() override { t_.restore(); }

 private:
  Shot snapshot() const {
    Shot s;
    for (int r = 0; r < t_.rows(); ++r) {
      s.rows.push_back(t_.row_text(r));
      std::string a;
      for (int c = 0; c < t_.cols(); ++c) {
        a += static_cast<char>(t_.attr_at(r, c));
      }
      s.attrs.push_back(std::move(a));
    }
    s.cursor = t_.cursor();
    s.tones = t_.tones().size();
    s.clock = t_.clock();
    return s;
  }

  scr::MemoryTerminal& t_;
  std::vector<Shot>& shots_;
  std::vector<std::string>& bars_;
  std::vector<Shot>& frames_;
};

// A key script with marks: mark() is the number of steps (keys and
// resizes) given so far, so shot(mark) is the screen the user saw before
// the next step.
class Script {
 public:
  struct Step {
    scr::KeyCode key = 0;
    int rows = 0;  // a resize when above 0
    int cols = 0;
    std::string paste;  // keys arriving at once, when not empty
    std::optional<scr::MouseEvent> mouse;
    int wait_before_ms = 0;  // the user waits this long before the step
  };
  Script& keys(std::initializer_list<scr::KeyCode> ks) {
    for (scr::KeyCode k : ks) {
      add({k, 0, 0, {}, {}});
    }
    return *this;
  }
  Script& key(scr::KeyCode k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      add({k, 0, 0, {}, {}});
    }
    return *this;
  }
  Script& text(std::string_view t) {
    for (char c : t) {
      add({static_cast<unsigned char>(c), 0, 0, {}, {}});
    }
    return *this;
  }
  // Keys arriving at once, as a paste does: one step, as long as the
  // program takes only the first (the error tone drops the rest).
  Script& paste(std::string_view t) {
    add({0, 0, 0, std::string(t), {}});
    return *this;
  }
  // The terminal changes size; the program redraws before the next key.
  Script& resize(int rows, int cols) {
    add({0, rows, cols, {}, {}});
    return *this;
  }
  // A mouse report; a click is a press and its release, each a step.
  Script& mouse(const scr::MouseEvent& e) {
    add({0, 0, 0, {}, e});
    return *this;
  }
  Script& click(int row, int col) {
    mouse({scr::MouseEvent::left_button, true, false, false, false, false, row, col});
    return mouse({scr::MouseEvent::left_button, false, false, false, false, false, row, col});
  }
  Script& wheel(int row, int col, int notches) {
    const int button = notches < 0 ? scr::MouseEvent::wheel_up : scr::MouseEvent::wheel_down;
    for (int i = 0; i < std::abs(notches); ++i) {
      mouse({button, true, false, false, false, false, row, col});
    }
    return *this;
  }
  // The user waits before the next step (a message's time runs out).
  Script& wait(int ms) {
    waiting_ms_ += ms;
    return *this;
  }
  std::size_t mark() const { return keys_.size(); }
  const std::vector<Step>& all() const { return keys_; }

 private:
  void add(Step step) {
    step.wait_before_ms = std::exchange(waiting_ms_, 0);
    keys_.push_back(std::move(step));
  }

  std::vector<Step> keys_;
  int waiting_ms_ = 0;
};

struct Outcome {
  int exit_code = -1;
  bool script_ran_out = false;
  std::vector<Shot> shots;
  std::vector<std::string> bars;  // every text the bottom row showed, in turn
  std::vector<Shot> frames;       // every screen presented, as it changed
  std::string err;
  std::unique_ptr<scr::MemoryTerminal> terminal;

  // The screen before the key after the first keys_taken keys.
  const Shot& shot(std::size_t keys_taken) const {
    static const Shot none{std::vector<std::string>(25, std::string(80, ' ')),
                           std::vector<std::string>(25, std::string(80, '\x07')),
                           {},
                           0,
                           0};
    if (keys_taken >= shots.size()) {
      ADD_FAILURE() << "the program waited for only " << shots.size() << " keys, not "
                    << keys_taken + 1;
      return none;
    }
    return shots[keys_taken];
  }
  // The first screen presented from frame `from` on whose bottom row is
  // `text`; null when none.
  const Shot* frame_with_bar(std::string_view text, std::size_t from = 0) const {
    for (std::size_t i = from; i < frames.size(); ++i) {
      const std::string& b = frames[i].rows.back();
      if (b.rfind(text, 0) == 0 && b.find_first_not_of(' ', text.size()) == std::string::npos) {
        return &frames[i];
      }
    }
    return nullptr;
  }
  std::size_t index_of(const Shot* frame) const {
    return static_cast<std::size_t>(frame - frames.data());
  }
  bool bar_showed(std::string_view text) const {
    for (const std::string& b : bars) {
      if (b.rfind(text, 0) == 0 && b.find_first_not_of(' ', text.size()) == std::string::npos) {
        return true;
      }
    }
    return false;
  }
};

// A row's text without its trailing blanks.
inline std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') {
    s.pop_back();
  }
  return s;
}
// The message bar: the bottom row, without its trailing blanks.
inline std::string msgbar(const Shot& s) {
  return rtrim(s.rows.back());
}

inline DataPaths source_data_paths() {
  const std::filesystem::path dir = std::filesystem::path(KALVEX_SOURCE_DIR) / "data";
  return {(dir / "kvx1.toml").string(), (dir / "help.dat").string(), (dir / "clist.dat").string()};
}

inline Outcome run_script(const Script& script, const DataPaths& paths = source_data_paths(),
                          int rows = 25, int cols = 80) {
  Outcome run;
  run.terminal = std::make_unique<scr::MemoryTerminal>(rows, cols);
  for (const Script::Step& step : script.all()) {
    if (step.wait_before_ms > 0) {
      run.terminal->push_pause(step.wait_before_ms);
    }
    if (step.mouse) {
      run.terminal->push_mouse(*step.mouse);
    } else if (step.rows > 0) {
      run.terminal->push_resize(step.rows, step.cols);
    } else if (!step.paste.empty()) {
      run.terminal->push_paste(step.paste);
    } else {
      run.terminal->push_key(step.key);
    }
  }
  std::string err;
  try {
    run.exit_code = run_kalvex(
        std::make_unique<RecordingTerminal>(*run.terminal, run.shots, run.bars, run.frames), paths,
        [&err](std::string_view s) { err += s; });
  } catch (const scr::ScriptEnd&) {
    run.script_ran_out = true;
  }
  run.err = err;
  present_hook() = nullptr;
  return run;
}

// The script was played to its end and the program left as a user leaves
// it: exit code 0, nothing on standard error, the screen blank and the
// cursor shown again.
inline ::testing::AssertionResult ended_normally(const Outcome& run) {
  if (run.script_ran_out) {
    return ::testing::AssertionFailure()
           << "the script ran out with the program still waiting for a key";
  }
  if (run.exit_code != 0 || !run.err.empty()) {
    return ::testing::AssertionFailure()
           << "exit code " << run.exit_code << ", standard error \"" << run.err << "\"";
  }
  const std::string last = run.terminal->to_string();
  if (last.find_first_not_of(" \n") != std::string::npos) {
    return ::testing::AssertionFailure() << "the screen left behind:\n" << last;
  }
  if (run.terminal->cursor().shape != scr::CursorShape::normal) {
    return ::testing::AssertionFailure() << "the cursor left hidden";
  }
  return ::testing::AssertionSuccess();
}

// Each test in a fresh directory of its own: the history file lands there.
class ScenarioTest : public ::testing::Test {
 protected:
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_{"kalvex_app_" + current_test_name()};
  InDirectory in_dir_{dir_.path()};
};

}  // namespace kvx::test
