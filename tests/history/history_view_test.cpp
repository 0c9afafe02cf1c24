// The history view on the in-memory terminal: opening, scrolling, leaving,
// erasing and printing, with a printer whose status and answer the test
// sets.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fullscreen/routines.h"
#include "history/file/history_file.h"
#include "history/history.h"
#include "screen/definitions/datalib.h"
#include "screen/forms/objects.h"
#include "screen/help/help.h"
#include "screen/library.h"
#include "screen/platform/memory_terminal.h"
#include "screen/text/memfile.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"
#include "services/console.h"
#include "services/program.h"
#include "support/files.h"
#include "support/key_bar_texts.h"
#include "support/temp_dir.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;
namespace key = scr::key;

constexpr std::string_view title = " C O N V E R S I O N    H I S T O R Y ";
constexpr std::string_view printer_message = "Printer error - Please check your printer";

// A cut-down screen library holding just the form these tests load. The order of its fields
// matters: set_units reaches them by index, 0 for "from" and 1 for "to".
constexpr const char* screens = R"toml(
[[form]]
name = "msgbar1"
top = 21
left = 0
rows = 3
cols = 80
border = "none"
attr = 0x18
  [[form.field]]
  name = "from"
  row = 0
  col = 7
  width = 30
  [[form.field]]
  name = "to"
  row = 1
  col = 7
  width = 30
)toml";

// Owned by the fixture and shared by reference with FakePrinter, so a test can still change the
// status or the answer after the printer has been handed to the screen library.
struct PrinterState {
  std::uint8_t status = 0x90;
  bool accepts = true;
  std::vector<std::string> jobs;
};

// Holds a reference, not a copy, so the PrinterState must outlive it. The waits passed in are
// ignored: it answers at once and the virtual clock does not move here.
class FakePrinter : public scr::Printer {
 public:
  explicit FakePrinter(PrinterState& s) : s_(s) {}
  std::uint8_t status(const scr::PrintWait&) override { return s_.status; }
  bool print(std::string_view job, const scr::PrintWait&) override {
    if (!s_.accepts) {
      // A refused job is not kept, so jobs lists accepted ones only.
      return false;
    }
    s_.jobs.emplace_back(job);
    return true;
  }

 private:
  PrinterState& s_;
};

// What the screen showed while the program waited for a key: F9 in the
// keys the terminal is given takes a snapshot, and is not passed on.
struct Snapshot {
  std::vector<std::string> rows;
  // No value means a blank bar, which is different from an empty text.
  std::optional<std::string> msgbar_text;
  bool main_win_shown = false;
};
// One list for the whole test run. SetUp empties it, and a test that opens the view again empties
// it itself, so that at(0) is from the latest opening.
std::vector<Snapshot>& snapshots() {
  static std::vector<Snapshot> s;
  return s;
}

// The in-memory terminal that also keeps every change of two rows, with the
// virtual time it was presented at: what the user saw during the pauses.
struct Frame {
  // The virtual time at which this pair of rows first appeared, not the last time it was
  // presented.
  std::int64_t at;
  // The full screen row, border included, so tests cut it at text_left before comparing.
  std::string first_entry_row;
  std::string bar_row;
  friend bool operator==(const Frame&, const Frame&) = default;
};
class RecordingTerminal : public scr::MemoryTerminal {
 public:
  void present(const scr::CellGrid& screen, const scr::CursorState& cursor) override {
    MemoryTerminal::present(screen, cursor);
    Frame f{clock(), row_text(3), row_text(24)};
    // A frame is added only when one of the two rows differs from the last frame. Repeated
    // refreshes leave no trace, and the gap between two frames is how long the earlier one stood.
    if (frames.empty() || frames.back().first_entry_row != f.first_entry_row ||
        frames.back().bar_row != f.bar_row) {
      frames.push_back(std::move(f));
    }
  }
  // Snapshots are taken here because the program has finished drawing by the time it asks for a
  // key. The loop swallows each F9, even several in a row, and the program receives the first
  // other key with no sign that anything happened between.
  scr::KeyCode read_key(int timeout_ms) override {
    scr::KeyCode k = MemoryTerminal::read_key(timeout_ms);
    while (k == key::f9) {
      take_snapshot();
      k = MemoryTerminal::read_key(timeout_ms);
    }
    return k;
  }
  std::vector<Frame> frames;

 private:
  // The screen as presented for the key the program waits for.
  void take_snapshot() const {
    Snapshot s;
    for (int r = 0; r < rows(); ++r) {
      s.rows.push_back(row_text(r));
    }
    s.msgbar_text = program().msgbar_text;
    // Dereferences main_win, so F9 may only be queued while that window exists.
    s.main_win_shown = scr::window_displayed(*program().main_win);
    snapshots().push_back(std::move(s));
  }
};

// main_win as the program places it: text area rows 3.., columns 7..74.
constexpr int text_top = 3;
// The window is 68 columns wide and centred on 80, so it starts at column (80 - 68) / 2 = 6, and
// the text starts one further, after the border. The width below is 68 less the two border
// columns, 66.
constexpr int text_left = 7;
constexpr int text_cols = 66;

// Each test gets its own temporary directory, a fresh terminal with its clock at 0, and reset
// program and history globals. Tests queue keys, run the view to its end through open_view, then
// check the snapshots, the recorded frames and the file.
class HistoryView : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<RecordingTerminal>();
    // Taken before the move: the library owns the terminal from lib_start on, and term_ only
    // borrows it until lib_end.
    term_ = t.get();
    ASSERT_TRUE(scr::lib_start(std::move(t)));
    scr::printer_install(std::make_unique<FakePrinter>(printer_));
    // Program and history state are globals, so without these two resets a test would start with
    // what the one before it left.
    program() = Program{};
    history_state() = HistoryState{};
    // The sink captures this fixture, so TearDown has to remove it before the fixture goes.
    set_console_sink([this](std::string_view s) { console_ += s; });
    snapshots().clear();

    Program& p = program();
    p.msgbar_win = scr::window_create(24, 0, 1, 80, 0x18, nullptr);
    p.main_win = scr::window_create(2, scr::centred, 15, 68, 0x1F, &scr::border_block);
    p.history_mf = scr::mf_create(60, 200);
    p.saved_bar = {};

    test::write_file("screens.toml", screens);
    std::string error;
    p.data_lib = scr::dl_open("screens.toml", &error);
    ASSERT_TRUE(p.data_lib) << error;
    bar_ = scr::form_load("msgbar1", {}, nullptr, *p.data_lib, &error);
    ASSERT_NE(bar_, nullptr) << error;

    install_key_tables(program());  // the view's keys and key bar, as at start-up
  }

  // Frees the form, its library, the windows and the memory file while the screen library still
  // runs; lib_end comes last, and term_ must not be used after it.
  void TearDown() override {
    Program& p = program();
    scr::object_free(bar_);
    scr::dl_close(p.data_lib);
    scr::window_free(p.msgbar_win);
    scr::window_free(p.main_win);
    scr::mf_free(p.history_mf);
    p.saved_bar = {};
    set_console_sink({});
    scr::lib_end();
  }

  void set_units(std::string_view from, std::string_view to) {
    scr::field_set_text(*scr::field_at(*bar_, 0), from);
    scr::field_set_text(*scr::field_at(*bar_, 1), to);
  }
  void write_history(const std::string& bytes) { test::write_file(history_file_name, bytes); }
  // An empty string means the file exists with zero bytes; a file that cannot be read gives no
  // value. Comparing with "" therefore also checks that the file is there.
  std::optional<std::string> history() const { return test::file_if_readable(history_file_name); }
  // F3 with these keys in the viewer.
  // The keys in the view; with `message_ms`, the user lets the message
  // the first one gives stand its time before the others.
  void open_view(std::initializer_list<scr::KeyCode> keys, int message_ms = 0) {
    for (const scr::KeyCode k : keys) {
      term_->push_key(k);
      // The exchange sets message_ms to 0 on the first pass, so only the first key is followed by
      // a pause. With keys F2, F9, Esc and 2000, the queue is F2, a 2000 ms pause, F9, Esc.
      if (const int ms = std::exchange(message_ms, 0); ms > 0) {
        term_->push_pause(ms);
      }
    }
    EXPECT_EQ(show_history(program(), nullptr), scr::Next::stay);
    // A view that closed too early would leave keys in the queue and fail here. The keys given
    // must therefore end with one that closes the view, such as Esc, F10 or F4.
    EXPECT_EQ(term_->keys_left(), 0u);
  }
  static std::string text_row(const Snapshot& s, int row) {
    return s.rows[text_top + row].substr(text_left, text_cols);
  }
  // Fills to the full text width, so a comparison also catches leftovers to the right of the
  // entry. A text longer than 66 characters would be cut.
  static std::string padded(std::string_view s) {
    std::string out(s);
    out.resize(text_cols, ' ');
    return out;
  }
  std::string bar_row() const { return term_->row_text(24); }
  // The first frame whose bar starts with `text`, from frame `from` on.
  const Frame* bar_frame(std::string_view text, std::size_t from = 0) const {
    for (std::size_t i = from; i < term_->frames.size(); ++i) {
      if (term_->frames[i].bar_row.starts_with(text)) {
        return &term_->frames[i];
      }
    }
    return nullptr;
  }

  // The history lives in the current directory.
  test::TempDir dir_{"kvx-view"};
  // Declared after dir_ because it needs its path, and so destroyed first: the process leaves the
  // directory before dir_ goes.
  test::InDirectory in_dir_{dir_.path()};
  RecordingTerminal* term_ = nullptr;
  scr::Object* bar_ = nullptr;
  PrinterState printer_;
  std::string console_;
};

// Lines are separated, not ended, by CR LF, like the file the program writes: entries(1, 2) is "1
// m = 1 m\r\n2 m = 2 m", with nothing after the last.
std::string entries(int first, int last) {
  std::string s;
  for (int i = first; i <= last; ++i) {
    s += (i == first ? "" : "\r\n") + std::to_string(i) + " m = " + std::to_string(i) + " m";
  }
  return s;
}

TEST_F(HistoryView, OpensOnTheOldestEntryWithTitleAndKeyBar) {
  // Thirty entries do not fit in the 13 text rows, so the first row shows which end the view
  // opened on.
  write_history(entries(1, 30));
  set_units("meters", "feet");
  put_msgbar(calc_bar);
  open_view({key::f9, key::esc});

  ASSERT_EQ(snapshots().size(), 1u);
  const Snapshot& s = snapshots()[0];
  EXPECT_TRUE(s.main_win_shown);
  EXPECT_EQ(s.msgbar_text, std::string(history_bar));
  EXPECT_EQ(s.rows[24].substr(0, history_bar.size()), history_bar);
  EXPECT_NE(s.rows[2].find(title), std::string::npos);
  EXPECT_EQ(text_row(s, 0), padded("1 m = 1 m"));
  EXPECT_EQ(text_row(s, 1), padded("2 m = 2 m"));
  EXPECT_EQ(program().main_win->title_attr, 0x13);
  EXPECT_EQ(console_, "");
}

TEST_F(HistoryView, MissingFileIsCreatedEmptyAndShownEmpty) {
  // With no memory file the view has to make one itself; TearDown then frees that one.
  program().history_mf.reset();  // F3 before the unit bar's set-up
  open_view({key::f9, key::esc});
  EXPECT_EQ(history(), "");
  ASSERT_TRUE(program().history_mf);
  EXPECT_EQ(scr::mf_line_count(*program().history_mf), 0);
  const Snapshot& s = snapshots().at(0);
  EXPECT_EQ(text_row(s, 0), padded(""));
  EXPECT_EQ(s.msgbar_text, std::string(history_bar));
}

TEST_F(HistoryView, HelpOpensOverTheViewAndReturnsToIt) {
  test::write_file("help.dat", "*HISTORY HELP\r\nHow the history works\r\n");
  Program& p = program();
  // This test loads the help text, so it also frees it; TearDown does not.
  p.help_mf = scr::help_load("help.dat", 10);
  scr::window_set_help(*p.main_win, "*HISTORY HELP");
  write_history(entries(1, 3));
  // The first F9 catches the help over the view. The first Esc closes only the help, the second F9
  // catches the view again, and the last Esc leaves it.
  open_view({key::f1, key::f9, key::esc, key::f9, key::esc});
  scr::mf_free(p.help_mf);

  ASSERT_EQ(snapshots().size(), 2u);
  bool help_shown = false;
  for (const auto& row : snapshots()[0].rows) {
    help_shown = help_shown || row.find("How the history works") != std::string::npos;
  }
  EXPECT_TRUE(help_shown);
  const Snapshot& back = snapshots()[1];
  EXPECT_TRUE(back.main_win_shown);
  EXPECT_EQ(text_row(back, 0), padded("1 m = 1 m"));
  EXPECT_EQ(back.msgbar_text, std::string(history_bar));
}

// F3 from the main menu before any unit was picked: the unit bar's set-up,
// which binds the view's keys, has not run yet.
// Bound from the start: F3 can come from the main menu before any unit.
TEST_F(HistoryView, ViewKeysAndHelpTopicAreThereFromTheStart) {
  write_history("a");
  // No Esc at the end, because F4 closes the view by itself.
  open_view({key::f2, key::f4});
  EXPECT_EQ(printer_.jobs, std::vector<std::string>{"a\r\n"});
  EXPECT_EQ(history(), "");
  EXPECT_TRUE(term_->tones().empty());
  EXPECT_EQ(scr::window_help(*program().main_win), "*HISTORY HELP");
}

TEST_F(HistoryView, ScrollingShowsTheNewestEntryAtTheEnd) {
  write_history(entries(1, 30));
  open_view({key::end, key::f9, key::esc});
  const Snapshot& s = snapshots().at(0);
  bool newest_shown = false;
  // The window is 15 rows high, less two for the border. The newest entry may stand on whichever
  // of the 13 rows the scrolling leaves it.
  for (int r = 0; r < 13; ++r) {
    newest_shown = newest_shown || text_row(s, r) == padded("30 m = 30 m");
  }
  EXPECT_TRUE(newest_shown);
  EXPECT_NE(text_row(s, 0), padded("1 m = 1 m"));
}

TEST_F(HistoryView, LeavingPutsBackTheBarShownBeforeAndSetsTheCursor) {
  struct Case {
    const char* name;
    std::optional<std::string_view> bar;  // no value: the bar was blank
    scr::KeyCode leave;
    std::string_view from;
    std::string_view to;
    scr::CursorShape cursor;
  };
  const std::vector<Case> cases = {
      {"main menu, no units", main_bar, key::esc, "", "", scr::CursorShape::hidden},
      {"unit bar, FROM only", unit_bar, key::f10, "meters", "", scr::CursorShape::hidden},
      {"value form, both units", calc_bar, key::esc, "meters", "feet", scr::CursorShape::normal},
      {"blank bar", std::nullopt, key::esc, "meters", "feet", scr::CursorShape::normal},
  };
  write_history(entries(1, 3));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_units(c.from, c.to);
    if (c.bar) {
      put_msgbar(*c.bar);
    } else {
      // The cast makes the null a const char*; the bar is then blank and msgbar_text has no value.
      put_msgbar(static_cast<const char*>(nullptr));
    }
    // Hidden before each case, so a normal cursor afterwards can only come from opening and
    // leaving the view. It is expected just where both units are set.
    scr::cursor_set_shape(scr::CursorShape::hidden);
    open_view({c.leave});
    EXPECT_FALSE(scr::window_displayed(*program().main_win));
    EXPECT_EQ(program().msgbar_text, c.bar ? std::optional<std::string>(*c.bar) : std::nullopt);
    // Brings the terminal's rows up to date before the bar row is read.
    scr::refresh();
    // The whole 80 columns are compared, so remains of the longer key bar of the view would show.
    EXPECT_EQ(bar_row(),
              std::string(c.bar.value_or("")) + std::string(80 - c.bar.value_or("").size(), ' '));
    EXPECT_EQ(scr::cursor_shape(), c.cursor);
    EXPECT_EQ(program().from_field_text, c.from);
    EXPECT_EQ(program().to_field_text, c.to);
    EXPECT_EQ(history(), entries(1, 3));
  }
}

TEST_F(HistoryView, EraseEmptiesTheHistoryAfterAPauseAndClosesTheView) {
  write_history(entries(1, 5));
  set_units("meters", "feet");
  put_msgbar(unit_bar);
  open_view({key::f9, key::f4});
  EXPECT_EQ(history(), "");  // exists, zero bytes
  EXPECT_EQ(scr::mf_line_count(*program().history_mf), 0);
  EXPECT_FALSE(scr::window_displayed(*program().main_win));
  EXPECT_EQ(program().msgbar_text, std::string(unit_bar));
  // The pause after erasing is the only thing that moves the clock: no tone and no message.
  EXPECT_EQ(term_->clock(), 1200);
  EXPECT_EQ(console_, "");
  EXPECT_EQ(program().saved_bar.message, unit_bar);
  // The old entries stayed on the screen through the pause; then the window
  // emptied.
  const Frame* last_with_entries = nullptr;
  for (const Frame& f : term_->frames) {
    if (f.first_entry_row.substr(text_left, 9) == "1 m = 1 m") {
      last_with_entries = &f;
    }
  }
  ASSERT_NE(last_with_entries, nullptr);
  // A change on the bar during the pause would have added a later frame still holding the entries.
  // Time 0 therefore shows that both rows stood unchanged until the window emptied at 1200.
  EXPECT_EQ(last_with_entries->at, 0);
  scr::refresh();
  EXPECT_NE(term_->frames.back().first_entry_row.substr(text_left, 9), "1 m = 1 m");
  EXPECT_EQ(term_->frames.back().at, 1200);

  // The next F3 shows an empty view.
  snapshots().clear();
  open_view({key::f9, key::esc});
  EXPECT_EQ(text_row(snapshots().at(0), 0), padded(""));
}

TEST_F(HistoryView, EraseThatCannotDeleteKeepsTheHistory) {
  // A directory with something in it, in the place of the file, can be neither read as a history
  // nor removed as a file.
  fs::create_directories(fs::path(history_file_name) / "kept");  // cannot be deleted
  put_msgbar(main_bar);
  open_view({key::f4});
  // The first message comes from loading the history as the view opens, the second from the erase
  // that fails.
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\nError opening file");
  EXPECT_TRUE(fs::exists(fs::path(history_file_name) / "kept"));
  EXPECT_FALSE(scr::window_displayed(*program().main_win));
  EXPECT_EQ(program().msgbar_text, std::string(main_bar));
  // The 1200 ms pause belongs to an erase that worked; a failed one closes the view without it.
  EXPECT_EQ(term_->clock(), 0);
}

TEST_F(HistoryView, PrintsWhenTheCheckSaysReady) {
  struct Case {
    std::uint8_t status;
    bool printed;
  };
  write_history("1 mps = 2.23693629205 mph\r\nA       B");
  for (const Case c : {Case{0x90, true}, Case{0xD0, true}, Case{0xB0, false}, Case{0x98, false}}) {
    SCOPED_TRACE(testing::Message() << "status 0x" << std::hex << int{c.status});
    printer_.status = c.status;
    printer_.jobs.clear();
    snapshots().clear();
    // Tones and clock run on through all four cases, so each case checks the difference from its
    // own start.
    const std::size_t tones_before = term_->tones().size();
    const auto clock_before = term_->clock();
    put_msgbar(calc_bar);
    // Only a case that gives the printer message needs the 2000 ms pause; in a printed case it
    // would move the clock that must stand still.
    open_view({key::f2, key::f9, key::esc}, c.printed ? 0 : 2000);

    EXPECT_EQ(history_state().printer_status, c.status);
    if (c.printed) {
      ASSERT_EQ(printer_.jobs.size(), 1u);
      // A stands in column 0 and the seven spaces after it reach column 8, a tab stop, so they
      // become one tab. Single spaces stay, and the last line gets the line end it lacks in the
      // file.
      EXPECT_EQ(printer_.jobs[0], "1 mps = 2.23693629205 mph\r\nA\tB\r\n");
      EXPECT_EQ(term_->tones().size(), tones_before);
      EXPECT_EQ(term_->clock(), clock_before);
    } else {
      EXPECT_TRUE(printer_.jobs.empty());
      ASSERT_EQ(term_->tones().size(), tones_before + 1);
      EXPECT_EQ(term_->tones().back().hz, 125);
      EXPECT_EQ(term_->tones().back().ms, 100);
      // 100 ms for the tone, then 2000 ms for the message.
      EXPECT_EQ(term_->clock(), clock_before + 100 + 2000);
    }
    // The view stays open with its key bar; Esc then puts back the old one.
    const Snapshot& s = snapshots().at(0);
    EXPECT_TRUE(s.main_win_shown);
    EXPECT_EQ(s.msgbar_text, std::string(history_bar));
    EXPECT_EQ(program().msgbar_text, std::string(calc_bar));
  }
}

// The printer message stands on the bar for the two seconds after the
// tone, then the view's key bar comes back.
TEST_F(HistoryView, PrinterMessageIsShownForTwoSeconds) {
  printer_.status = 0x98;
  write_history("a");
  open_view({key::f2, key::esc}, 2000);
  const Frame* message = bar_frame(printer_message);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->at, 100);
  // Turns the pointer into an index and steps past it. A search from 0 would find the key bar
  // shown before the message instead of its return.
  const auto after = static_cast<std::size_t>(message - term_->frames.data()) + 1;
  const Frame* back = bar_frame(history_bar, after);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->at, 2100);
}

TEST_F(HistoryView, JobThatCannotBeSubmittedIsReported) {
  printer_.status = 0x90;
  // The status check passes and the job itself is refused, which must give the same tone and the
  // same two seconds as a printer that is not ready.
  printer_.accepts = false;
  write_history("a");
  put_msgbar(main_bar);
  open_view({key::f2, key::f9, key::esc}, 2000);
  ASSERT_EQ(term_->tones().size(), 1u);
  EXPECT_EQ(term_->tones()[0].hz, 125);
  EXPECT_EQ(term_->clock(), 2100);
  EXPECT_EQ(snapshots().at(0).msgbar_text, std::string(history_bar));
  EXPECT_EQ(program().msgbar_text, std::string(main_bar));
}

TEST_F(HistoryView, AppendRecordsTheConversionAsShown) {
  // The value is a number that the history formats itself, so 1.50 is recorded as 1.5. The result
  // comes as text and keeps its digits; only its exponent letter becomes a capital, as the 1e20
  // case shows.
  EXPECT_EQ(append_history({1.50, 12, "mps", "2.23693629205", "mph"}), 1);
  EXPECT_EQ(append_history({1e20, 12, "mps", "2.23693629205e+20", "mph"}), 1);
  EXPECT_EQ(history(), "1.5 mps = 2.23693629205 mph\r\n1E+20 mps = 2.23693629205E+20 mph");
  // Still 1 after two appends, so it does not count the lines in the file.
  EXPECT_EQ(history_state().history_count, 1);
  EXPECT_EQ(console_, "");
}

TEST_F(HistoryView, AppendToAnUnusableFileSaysSoOnTheConsole) {
  fs::create_directory(history_file_name);
  // Returns 1 here as well, as it does after a successful append, so the return value does not
  // tell whether the line was recorded.
  EXPECT_EQ(append_history({0, 12, "m", "3.28083989501", "ft"}), 1);
  EXPECT_EQ(console_, "Cannot open HISTORY.STO file.\r\n");
  EXPECT_TRUE(fs::is_directory(history_file_name));
}

// Recorded without a screen (from the command line), a held lock is
// waited for by sleeping, and the conversion is then not recorded.
TEST(HistoryWithoutAScreen, HeldLockGivesTheMessage) {
  const test::TempDir dir("kvx-noscreen");
  const test::InDirectory in_dir(dir.path());
  test::write_file(history_file_name, "a");
  // A flock lock belongs to the open file, not to the process, so this separate open is enough to
  // block the append made from the same test process.
  const int holder = ::open(history_file_name, O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  // The case without a screen only holds if no earlier test left the screen library running.
  ASSERT_FALSE(scr::lib_started());
  std::string console;
  set_console_sink([&](std::string_view s) { console += s; });
  EXPECT_EQ(append_history({0, 12, "", "1", ""}), 1);
  EXPECT_EQ(console, "HISTORY.STO is in use by another KALVEX.\r\n");
  // The sink refers to the local console string, so it is removed before that string goes out of
  // scope.
  set_console_sink({});
  ::close(holder);
  EXPECT_EQ(test::read_file(history_file_name), "a");
}

}  // namespace
}  // namespace kvx
