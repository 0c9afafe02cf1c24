// The history's key routines: recording a conversion, the view in main_win,
// erasing, and printing.

#include "history/history.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "history/file/history_file.h"
#include "history/file/history_line.h"
#include "history/file/history_place.h"
#include "screen/forms/objects.h"
#include "screen/library.h"
#include "screen/platform/stop_signals.h"
#include "screen/text/memfile.h"
#include "screen/viewer/viewer.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"
#include "services/colours.h"
#include "services/console.h"
#include "services/names.h"
#include "services/program.h"
#include "units/rounded.h"

namespace kvx {

namespace {

constexpr std::string_view history_title = " C O N V E R S I O N    H I S T O R Y ";
constexpr std::uint8_t history_title_attr = colours::frame;
constexpr std::string_view printer_error = "Printer error - Please check your printer";
constexpr std::string_view printing_message = "Printing - Esc cancels";
constexpr int erase_pause_ms = 1200;
constexpr int printer_message_seconds = 2;
constexpr std::string_view history_help_topic = "*HISTORY HELP";
constexpr int history_lines = 60;
constexpr int history_width = 200;

// Where the history is, its folder made: looked up each time, since the
// history.sto that the current directory may hold comes first.
std::filesystem::path history_file() {
  const HistoryPlace place = history_place();
  static_cast<void>(make_history_folder(place));  // else the file's own message says why
  return place.file;
}

void to_upper(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
}

void console(std::string_view text) {
  console_write(text);
}

// The unit bar's FROM and TO texts into the program's record of them;
// empty when the bar or a field is missing.
void read_unit_bar(Program& p) {
  p.from_field_text.clear();
  p.to_field_text.clear();
  scr::Object* bar = scr::object_find(names::unit_bar);
  if (bar == nullptr) {
    return;
  }
  if (const scr::Field* f = scr::field_at(*bar, 0)) {
    p.from_field_text = scr::field_get_text(*f);
  }
  if (const scr::Field* f = scr::field_at(*bar, 1)) {
    p.to_field_text = scr::field_get_text(*f);
  }
}

// The history into the view's memory file. A history that cannot be read
// (a directory made by hand, no permission) shows as an empty history.
void load_history(scr::MemFile& mf) {
  const auto text = read_history_view(history_file(), history_lock_wait().stopped);
  scr::mf_set_text(mf, text ? std::string_view(*text) : std::string_view());
}

// The view's help topic is the window's own: F1 in the view asks for it.
void set_view_help(scr::Window& win) {
  if (scr::window_help(win).empty()) {
    scr::window_set_help(win, history_help_topic);
  }
}

// The error tone, the printer message for two seconds, the view's key bar.
void report_printer_error() {
  error_beep();
  put_msgbar(printer_error);
  scr::message_pause_ms(printer_message_seconds * 1000);
  show_key_bar();
}

// While the printer is asked and the job goes, at most five seconds in
// all: the keys that move the view move it, Esc gives up, and other keys
// have no use meanwhile.
class PrintingKeys {
 public:
  explicit PrintingKeys(scr::Window* view)
      : view_(view), deadline_(scr::clock_ms() + scr::print_limit_ms) {}
  // The wait for the next request: what is left of the five seconds.
  scr::PrintWait wait() {
    const auto left = std::max<std::int64_t>(deadline_ - scr::clock_ms(), 0);
    return {[this] { return serve_keys(); }, static_cast<int>(left)};
  }
  bool given_up() const { return given_up_; }

 private:
  bool serve_keys() {
    for (scr::KeyCode k = scr::key_get_timed(0); k != scr::key::none; k = scr::key_get_timed(0)) {
      if (k == scr::key::esc) {
        given_up_ = true;
        return false;
      }
      if (view_ == nullptr || !scr::mf_view_move(*view_, k)) {
        error_beep();
      }
    }
    return true;
  }

  scr::Window* view_;
  std::int64_t deadline_;
  bool given_up_ = false;
};

// The printer status into the history state: whether it is ready.
bool check_printer(PrintingKeys& printing) {
  HistoryState& s = history_state();
  s.printer_status = scr::printer().status(printing.wait());
  return scr::printer_is_ready(static_cast<std::uint8_t>(s.printer_status));
}

// The view up, or after an erase drawn again; the bar it covers is kept
// for when it goes, but not the one an erase's messages left.
void open_history_view(Program& p, bool after_erase) {
  scr::Window* win = p.main_win.get();
  const bool on_screen = win != nullptr && scr::window_displayed(*win);
  if (win != nullptr && (!on_screen || after_erase)) {
    scr::window_set_title(*win, history_title, scr::TitlePos::top_center, history_title_attr);
    if (on_screen) {
      scr::window_clear(*win);  // the refresh after an erase
    }
    ensure_history_file(history_file(), console);
    // F3 may come before the unit bar's set-up has made the memory file.
    if (!p.history_mf) {
      p.history_mf = scr::mf_create(history_lines, history_width);
    }
    scr::window_set_mf(*win, p.history_mf.get());
    load_history(*p.history_mf);
    if (!after_erase) {
      p.saved_bar = msgbar_now();
    }
    show_key_bar();
    if (!on_screen) {
      set_view_help(*win);
      scr::cursor_set_shape(scr::CursorShape::normal);
      scr::mf_view(*win, p.history_view_keys);
    }
    msgbar_restore(p.saved_bar);
  }
  read_unit_bar(p);
  if (p.from_field_text.empty() || p.to_field_text.empty()) {
    scr::cursor_set_shape(scr::CursorShape::hidden);
  }
}

}  // namespace

// Through the screen library's clock, so that a stop signal still ends the
// program meanwhile; without a screen (a conversion recorded from the
// command line) it sleeps.
LockWait history_lock_wait() {
  LockWait wait{history_lock_limit_ms, {}, {}};
  if (scr::lib_started()) {
    wait.pause = [](int ms) { scr::wait_ms(ms); };
  }
  // A stop signal gives up a long trim; the line appended stays.
  wait.stopped = [] { return scr::caught_stop_signal() != 0; };
  return wait;
}

HistoryState& history_state() {
  static HistoryState state;
  return state;
}

int append_history(const Recorded& c) {
  std::string result(c.result);
  to_upper(result);
  // The number typed, correctly rounded like the result.
  std::string typed;
  typed_rounded(c.typed, c.value, c.digits, typed);
  const std::string line = history_line(typed, c.from_text, result, c.to_text);
  const AppendOutcome out = append_history_line(history_file(), line, console, history_lock_wait());
  if (out.recorded) {
    history_state().history_count = out.count_before;
  }
  return 1;
}

scr::Next show_history(Program& p, scr::Object*) {
  open_history_view(p, false);
  return scr::Next::stay;
}

scr::Next erase_history(Program& p, scr::Object*) {
  if (!erase_history_file(history_file(), console, history_lock_wait())) {
    return scr::Next::leave;
  }
  scr::message_pause_ms(erase_pause_ms);  // the old entries stay visible meanwhile
  open_history_view(p, true);
  return scr::Next::leave;
}

scr::Next print_history(Program& p, scr::Object*) {
  const MsgbarShows before = msgbar_now();
  PrintingKeys printing(p.main_win.get());
  put_msgbar(printing_message);
  // Printing follows the check's own test, so a ready printer (acknowledge
  // bit set or not) always prints.
  const bool ready = check_printer(printing);
  const bool failed =
      !ready || (p.main_win && p.history_mf && !scr::mf_print(*p.history_mf, printing.wait()));
  msgbar_restore(before);
  // Printing the user gave up says nothing more.
  if (failed && !printing.given_up()) {
    report_printer_error();
  }
  return scr::Next::stay;
}

}  // namespace kvx
