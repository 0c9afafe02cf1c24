// Damaged input, tried on purpose, in the whole program: help and prefix
// files, screen definitions and history files spoilt in the ways files get
// spoilt, and values a user may type. Each row states what the user gets;
// none may crash.
//
//   help file        loads what it can: a topic still there is shown, a
//                    file with none makes F1 sound the error tone
//   prefix lists     load what they can: the list shows what is left, or
//                    "No choices available" and the error tone
//   screen defs      refused before the About box: exit code 1, the terminal
//                    given back, and on standard error the reason, naming
//                    the file
//   history file     one that cannot be read shows as an empty history; one
//                    that cannot be written gives its message on the bar and
//                    the result stays; a long one keeps its lines and shows
//                    its newest; what was recorded is always in view
//   typed values     a result that can be shown is shown; infinite, zero,
//                    negative (not a temperature) or unreadable is
//                    " Invalid calculation"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/key_bar_texts.h"
#include "support/scenario.h"
#include "support/unprivileged.h"
#include "units/base/catalogue.h"
#include "valueform/get_input.h"

namespace kvx::test {
namespace {

namespace fs = std::filesystem;
namespace key = scr::key;
using namespace std::string_literals;

constexpr int calc_row = 17;  // the value form's fields
constexpr int value_col = 18;
constexpr int result_col = 49;
constexpr int history_first_row = 3;  // main_win's text area
constexpr int history_left = 7;

// The same bytes on every run: no byte pattern of its own.
std::string garbage(std::size_t n) {
  std::string out;
  std::uint32_t x = 2463534242u;
  for (std::size_t i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    out.push_back(static_cast<char>(x & 0xFF));
  }
  return out;
}

const std::string long_line(100'000, 'x');

// `text` with `what` put in front of the first `at`.
std::string inserted(std::string text, std::string_view at, std::string_view what) {
  const std::size_t pos = text.find(at);
  EXPECT_NE(pos, std::string::npos) << at;
  return pos == std::string::npos ? text : text.insert(pos, what);
}
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t pos = text.find(from);
  EXPECT_NE(pos, std::string::npos) << from;
  return pos == std::string::npos ? text : text.replace(pos, from.size(), to);
}
std::string cut_before(const std::string& text, std::string_view at) {
  const std::size_t pos = text.find(at);
  EXPECT_NE(pos, std::string::npos) << at;
  return text.substr(0, pos);
}

// A row's damage: the damaged bytes from the good file's, or none for a
// directory in the file's place, or the named-pipe mark for a named pipe
// (which would block a reader for ever).
using Damage = std::function<std::optional<std::string>(const std::string& good)>;

const Damage directory = [](const std::string&) { return std::nullopt; };
const std::string named_pipe_mark = "\x01named pipe\x01";
const Damage named_pipe = [](const std::string&) { return named_pipe_mark; };

// Writes the damaged copy into the test's directory; the path to give the
// program.
std::string damaged_copy(const std::string& good_path, const Damage& damage, const char* name) {
  const std::optional<std::string> bytes = damage(read_file(good_path));
  if (bytes == named_pipe_mark) {
    EXPECT_EQ(::mkfifo(name, 0600), 0);
  } else if (bytes) {
    write_file(name, *bytes);
  } else {
    fs::create_directory(name);
  }
  return name;
}

struct FileRow {
  const char* name;
  Damage damage;
  bool still_there;  // help: the topic is shown; lists: the list shows its entries
};

void PrintTo(const FileRow& r, std::ostream* os) {
  *os << r.name;
}

std::string row_name(const ::testing::TestParamInfo<FileRow>& p) {
  return p.param.name;
}

// --- the help file ---

class DamagedHelp : public ScenarioTest, public ::testing::WithParamInterface<FileRow> {};

TEST_P(DamagedHelp, LoadsWhatItCan) {
  DataPaths paths = source_data_paths();
  paths.help = damaged_copy(paths.help, GetParam().damage, "help.dat");
  Script s;
  s.keys({key::enter, key::f1});  // past the About box: help on the main menu
  const auto asked = s.mark();
  if (GetParam().still_there) {
    s.key(key::esc);  // leaves the help window
  }
  s.keys({key::esc, 'y'});
  const Outcome run = run_script(s, paths);
  ASSERT_TRUE(ended_normally(run));
  const Shot& help = run.shot(asked);
  if (GetParam().still_there) {
    EXPECT_TRUE(help.shows("The unit menu lists every unit")) << help.text();
    EXPECT_TRUE(help.shows(" Up, Down      move the highlight")) << help.text();
  } else {
    EXPECT_FALSE(help.shows("The unit menu lists every unit")) << help.text();
    EXPECT_EQ(help.tones, run.shot(asked - 1).tones + 1);
    EXPECT_EQ(msgbar(help), main_bar);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedHelp,
    ::testing::Values(
        FileRow{"nul_bytes_in_the_topic",
                [](const std::string& g) {
                  return inserted(g, "grouped by", std::string("\0\0\0", 3));
                },
                true},
        FileRow{"nul_line_before_the_topics",
                [](const std::string& g) { return std::string(64, '\0') + "\r\n" + g; }, true},
        FileRow{"long_line_before_the_topics",
                [](const std::string& g) { return long_line + "\r\n" + g; }, true},
        FileRow{
            "long_line_in_the_topic",
            [](const std::string& g) { return inserted(g, " The unit menu", long_line + "\r\n"); },
            true},
        FileRow{"long_line_without_an_end", [](const std::string& g) { return g + long_line; },
                true},
        FileRow{"cut_in_the_middle_of_the_topic",
                [](const std::string& g) { return cut_before(g, " F5            about"); }, true},
        FileRow{"only_ctrl_z", [](const std::string&) { return std::string(300, '\x1A'); }, false},
        // A Ctrl-Z that is not the file's end mark hides nothing after it.
        FileRow{"ctrl_z_first", [](const std::string& g) { return "\x1A" + g; }, true},
        FileRow{"ctrl_z_in_a_line_before_the_topics",
                [](const std::string& g) { return "line one\x1A tail\r\n" + g; }, true},
        // A skipped block is as if it were not there: the topic after it,
        // else the error tone and no empty window.
        FileRow{"skipped_block_before_the_topic",
                [](const std::string& g) { return "*MENU HELP,M\r\nnever\r\n" + g; }, true},
        FileRow{"topic_made_a_skipped_block",
                [](const std::string& g) { return replaced(g, "*MENU HELP", "*MENU HELP,M"); },
                false},
        FileRow{"binary_garbage", [](const std::string&) { return garbage(64 * 1024); }, false},
        FileRow{"empty", [](const std::string&) { return std::string(); }, false},
        FileRow{"a_directory", directory, false}, FileRow{"a_named_pipe", named_pipe, false}),
    row_name);

// --- the prefix lists ---

class DamagedPrefixes : public ScenarioTest, public ::testing::WithParamInterface<FileRow> {};

TEST_P(DamagedPrefixes, LoadWhatTheyCan) {
  DataPaths paths = source_data_paths();
  paths.clist = damaged_copy(paths.clist, GetParam().damage, "clist.dat");
  Script s;
  s.key(key::enter).key(key::down, unit_index("meters")).key(key::enter);
  s.key(key::down).key(key::enter);  // the unit bar
  s.key(key::f2);
  const auto listed = s.mark();
  if (GetParam().still_there) {
    s.key(key::esc);  // leaves the list
  }
  s.keys({key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s, paths);
  ASSERT_TRUE(ended_normally(run));
  const Shot& list = run.shot(listed);
  if (GetParam().still_there) {
    EXPECT_TRUE(list.shows("atto    1E-18")) << list.text();
  } else {
    EXPECT_TRUE(list.shows("No choices available")) << list.text();
    EXPECT_EQ(list.tones, run.shot(listed - 1).tones + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedPrefixes,
    ::testing::Values(
        FileRow{"nul_bytes_in_an_entry",
                [](const std::string& g) {
                  return replaced(g, "exa    ", std::string("exa\0\0\0\0", 7));
                },
                true},
        FileRow{"nul_line_after_the_entries",
                [](const std::string& g) { return g + std::string(32, '\0') + "\r\n"; }, true},
        FileRow{"long_line_before_the_list",
                [](const std::string& g) { return long_line + "\r\n" + g; }, true},
        FileRow{"long_entry_in_the_list",
                [](const std::string& g) { return inserted(g, "femto", long_line + "\r\n"); },
                true},
        FileRow{"only_ctrl_z", [](const std::string&) { return std::string(300, '\x1A'); }, false},
        FileRow{"binary_garbage", [](const std::string&) { return garbage(64 * 1024); }, false},
        FileRow{"empty", [](const std::string&) { return std::string(); }, false},
        FileRow{"a_directory", directory, false}, FileRow{"a_named_pipe", named_pipe, false}),
    row_name);

// --- the screen definitions ---

struct ScreenRow {
  const char* name;
  Damage damage;
  const char* reason;  // in the line on standard error, after "kalvex: damaged.toml"
  // When set, the reason follows ":<line>: ", the line of the intact file
  // where this text first stands.
  const char* at_line_of = nullptr;
};

// The reason as the message gives it.
std::string expected_reason(const ScreenRow& row, const std::string& intact) {
  if (row.at_line_of == nullptr) {
    return row.reason;
  }
  const std::size_t at = intact.find(row.at_line_of);
  EXPECT_NE(at, std::string::npos) << row.at_line_of;
  const auto line = 1 + std::count(intact.begin(), intact.begin() + static_cast<long>(at), '\n');
  return ":" + std::to_string(line) + ": " + row.reason;
}

void PrintTo(const ScreenRow& r, std::ostream* os) {
  *os << r.name;
}

class DamagedScreens : public ScenarioTest, public ::testing::WithParamInterface<ScreenRow> {};

TEST_P(DamagedScreens, AreRefusedNamingTheFile) {
  DataPaths paths = source_data_paths();
  paths.screens = damaged_copy(paths.screens, GetParam().damage, "damaged.toml");
  const Outcome run = run_script(Script{}, paths);  // refused before the About box asks a key
  ASSERT_FALSE(run.script_ran_out);
  EXPECT_TRUE(run.shots.empty());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err.rfind("kalvex: damaged.toml", 0), 0u) << run.err;
  const std::string reason = expected_reason(GetParam(), read_file(source_data_paths().screens));
  EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
  const std::string last = run.terminal->to_string();
  EXPECT_EQ(last.find_first_not_of(" \n"), std::string::npos) << last;
  EXPECT_EQ(run.terminal->cursor().shape, scr::CursorShape::normal);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedScreens,
    ::testing::Values(
        ScreenRow{"cut_in_a_string",
                  [](const std::string& g) { return cut_before(g, "N I T S \""); }, "",
                  "N I T S \""},
        ScreenRow{"cut_before_the_menu",
                  [](const std::string& g) { return cut_before(g, "[[menu]]"); },
                  ": no menu \"mainmen1\""},
        ScreenRow{"cut_in_half",
                  [](const std::string& g) {
                    // Within a menu item, which loses its column.
                    return g.substr(0, g.rfind("  col = ", g.size() / 2));
                  },
                  ": menu \"mainmen1\""},
        ScreenRow{"unknown_routine_of_an_item",
                  [](const std::string& g) {
                    return replaced(g, "on_select = \"getmsgbar\"", "on_select = \"getmsgbars\"");
                  },
                  ": menu \"mainmen1\", item \"mps_speed\": unknown routine \"getmsgbars\""},
        ScreenRow{"unknown_routine_of_a_field",
                  [](const std::string& g) {
                    return replaced(g, "on_focus = \"set_key_mbar\"", "on_focus = \"setkeymbar\"");
                  },
                  "form \"msgbar1\", field \"from\": unknown routine \"setkeymbar\"",
                  "on_focus = \"set_key_mbar\""},
        ScreenRow{"unknown_routine_of_a_form",
                  [](const std::string& g) {
                    return replaced(g, "on_esc = \"clear_calc\"", "on_esc = \"clear\"");
                  },
                  "form \"calc1\": unknown routine \"clear\"", "on_esc = \"clear_calc\""},
        ScreenRow{"nul_bytes",
                  [](const std::string& g) {
                    return inserted(g, "rows = 3", std::string("\0\0\0\n", 4));
                  },
                  ":9: Error while parsing root table"},
        ScreenRow{"character_outside_ascii_after_a_value",
                  [](const std::string& g) { return replaced(g, "rows = 3\n", "rows = 3²\n"); },
                  ":9: a character outside ASCII must be in a text in double quotes"},
        ScreenRow{"only_ctrl_z", [](const std::string&) { return std::string(300, '\x1A'); },
                  ":1: "},
        ScreenRow{"binary_garbage", [](const std::string&) { return garbage(64 * 1024); },
                  ":1: a character outside ASCII must be in a text in double quotes"},
        ScreenRow{"empty", [](const std::string&) { return std::string(); },
                  ": no form \"msgbar1\""},
        // Refused before the terminal is touched.
        ScreenRow{"a_directory", directory, ": cannot open the screen definitions"},
        ScreenRow{"a_named_pipe", named_pipe, ": cannot open the screen definitions"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the history file ---

struct HistoryRow {
  const char* name;
  std::function<void()> make;              // in the test's directory
  std::optional<std::string> first_entry;  // the view's first line; no value: not checked
  std::vector<std::string_view> messages;  // on the message bar, in turn
  bool recorded;                           // the conversion is in the history afterwards
  std::function<void()> check;             // the file afterwards
  bool needs_permissions;                  // root reads and writes any file: skipped then
};

void PrintTo(const HistoryRow& r, std::ostream* os) {
  *os << r.name;
}

constexpr std::string_view conversion = "1 mps = 2.23693629205 mph";
constexpr std::string_view cannot_open = "Cannot open HISTORY.STO file.";
constexpr std::string_view cannot_open_tmp = "Cannot open HISTORY.TMP file.";

std::string numbered_lines(int first, int last) {
  std::string out;
  for (int i = first; i <= last; ++i) {
    out += std::to_string(i) + " m = " + std::to_string(i) + " m";
    if (i < last) {
      out += "\r\n";
    }
  }
  return out;
}
std::string numbered_lines(int n) {
  return numbered_lines(1, n);
}

// The history's messages among the texts the message bar showed.
std::vector<std::string> history_messages(const Outcome& run) {
  std::vector<std::string> out;
  for (const std::string& bar : run.bars) {
    const std::string text = rtrim(bar);
    if (text.starts_with("Cannot open") || text == "Error opening file" ||
        text.starts_with("rename:")) {
      out.push_back(text);
    }
  }
  return out;
}

class DamagedHistory : public ScenarioTest, public ::testing::WithParamInterface<HistoryRow> {};

void view_and_next_conversion(const HistoryRow& row, const DataPaths& paths = source_data_paths()) {
  row.make();
  Script s;
  // The user lets each message stand its time.
  s.keys({key::enter, key::f3}).wait(2000);  // the view, from the main menu
  const auto viewed = s.mark();
  s.key(key::esc);
  s.key(key::down, unit_index("mps")).key(key::enter);
  s.key(key::down).key(key::enter);  // mph
  s.key(key::enter).text("1").key(key::enter).wait(2000);
  const auto converted = s.mark();
  s.keys({key::f3, key::end}).wait(2000);  // the newest line
  const auto newest = s.mark();
  s.keys({key::esc, key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s, paths);
  ASSERT_TRUE(ended_normally(run));
  const Shot& view = run.shot(viewed);
  EXPECT_TRUE(view.shows("C O N V E R S I O N    H I S T O R Y")) << view.text();
  if (row.first_entry) {
    EXPECT_EQ(rtrim(view.row(history_first_row).substr(history_left, 60)), *row.first_entry)
        << view.text();
  }
  EXPECT_EQ(msgbar(view), history_bar);
  EXPECT_TRUE(run.shot(converted).shows("2.23693629205"));
  EXPECT_EQ(msgbar(run.shot(converted)), calc_bar);
  // What was just recorded is always in the view.
  EXPECT_EQ(run.shot(newest).shows(conversion), row.recorded) << run.shot(newest).text();
  // Messages are on the bar, never written over the screen.
  EXPECT_EQ(history_messages(run),
            std::vector<std::string>(row.messages.begin(), row.messages.end()));
  EXPECT_EQ(run.terminal->console_output(), "");
  row.check();
}

TEST_P(DamagedHistory, ViewAndNextConversion) {
  const HistoryRow& row = GetParam();
  if (row.needs_permissions) {
    // The unprivileged user may not reach the source tree (a private
    // checkout): the data files go into the case's own directory with it.
    const DataPaths source = source_data_paths();
    const DataPaths own{(dir() / "kvx1.toml").string(), (dir() / "help.dat").string(),
                        (dir() / "clist.dat").string()};
    fs::copy_file(source.screens, own.screens);
    fs::copy_file(source.help, own.help);
    fs::copy_file(source.clist, own.clist);
    as_unprivileged_user(dir(), [&] { view_and_next_conversion(row, own); });
  } else {
    view_and_next_conversion(row);
  }
}

// history.sto a link to `file` (a path from the test's directory, as the
// link holds it), which has two lines; afterwards the link is still there
// and the file has the conversion.
const auto a_link = [](const char* file) {
  return [=] {
    if (fs::path(file).has_parent_path()) {
      fs::create_directories(fs::path(file).parent_path());
    }
    write_file(file, numbered_lines(2));
    fs::create_symlink(file, "history.sto");
  };
};
const auto link_kept = [](const char* file) {
  return [=] {
    EXPECT_EQ(fs::read_symlink("history.sto"), file);
    EXPECT_EQ(read_file(file), numbered_lines(2) + "\r\n" + std::string(conversion));
  };
};
// The history afterwards: `kept`, then the conversion.
const auto became = [](std::string kept) {
  return [=] { EXPECT_EQ(read_file("history.sto"), kept + std::string(conversion)); };
};
// A history longer than any kept: back to 50 lines, the older ones moved
// to history.old.
const auto moved_beyond = [](int lines) {
  return [=] {
    EXPECT_EQ(read_file("history.sto"),
              numbered_lines(lines - 48, lines) + "\r\n" + std::string(conversion));
    EXPECT_EQ(read_file("history.old"), numbered_lines(1, lines - 49) + "\r\n");
  };
};

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedHistory,
    ::testing::Values(
        // Neither the views (before and after) nor the conversion can use
        // these, and nothing waits for them.
        HistoryRow{"a_directory",
                   [] { fs::create_directory("history.sto"); },
                   "",
                   {cannot_open, cannot_open, cannot_open},
                   false,
                   [] { EXPECT_TRUE(fs::is_directory("history.sto")); },
                   false},
        HistoryRow{"a_named_pipe",
                   [] { ASSERT_EQ(::mkfifo("history.sto", 0600), 0); },
                   "",
                   {cannot_open, cannot_open, cannot_open},
                   false,
                   [] { EXPECT_EQ(fs::status("history.sto").type(), fs::file_type::fifo); },
                   false},
        HistoryRow{"a_link_to_itself",
                   [] { fs::create_symlink("history.sto", "history.sto"); },
                   "",
                   {cannot_open, cannot_open, cannot_open},
                   false,
                   [] { EXPECT_TRUE(fs::is_symlink("history.sto")); },
                   false},
        HistoryRow{"a_dangling_link",
                   [] { fs::create_symlink("gone/h.sto", "history.sto"); },
                   "",
                   {cannot_open, cannot_open, cannot_open},
                   false,
                   [] {
                     EXPECT_TRUE(fs::is_symlink("history.sto"));
                     EXPECT_FALSE(fs::exists("gone"));  // nothing created for it
                   },
                   false},
        HistoryRow{"unreadable",
                   [] {
                     write_file("history.sto", "5 m = 16.4041994751 ft");
                     fs::permissions("history.sto", fs::perms::none);
                   },
                   "",
                   {cannot_open, cannot_open, cannot_open},
                   false,
                   [] {
                     fs::permissions("history.sto", fs::perms::owner_read | fs::perms::owner_write);
                     EXPECT_EQ(read_file("history.sto"), "5 m = 16.4041994751 ft");
                   },
                   true},
        // A link is followed, and stays a link.
        HistoryRow{
            "a_link", a_link("kept.sto"), "1 m = 1 m", {}, true, link_kept("kept.sto"), false},
        HistoryRow{"a_relative_link_elsewhere",
                   a_link("sub/h.txt"),
                   "1 m = 1 m",
                   {},
                   true,
                   link_kept("sub/h.txt"),
                   false},
        // Lengths: 51 to 60 lines come back to 50; longer ones keep their
        // length and show their newest 60.
        HistoryRow{"fifty_two_lines",
                   [] { write_file("history.sto", numbered_lines(52)); },
                   "1 m = 1 m",
                   {},
                   true,
                   became(numbered_lines(4, 52) + "\r\n"),
                   false},
        HistoryRow{"sixty_lines",
                   [] { write_file("history.sto", numbered_lines(60)); },
                   "1 m = 1 m",
                   {},
                   true,
                   became(numbered_lines(12, 60) + "\r\n"),
                   false},
        HistoryRow{"a_hundred_lines",
                   [] { write_file("history.sto", numbered_lines(100)); },
                   "41 m = 41 m",
                   {},
                   true,
                   moved_beyond(100),
                   false},
        HistoryRow{"ten_thousand_lines",
                   [] { write_file("history.sto", numbered_lines(10'000)); },
                   "9941 m = 9941 m",
                   {},
                   true,
                   moved_beyond(10'000),
                   false},
        HistoryRow{"read_only_directory",
                   [] {
                     write_file("history.sto", numbered_lines(50));
                     fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
                   },
                   "1 m = 1 m",
                   {cannot_open_tmp},
                   true,
                   [] {
                     fs::permissions(".", fs::perms::owner_all);
                     // Trimmed in place, no scratch file being possible.
                     EXPECT_EQ(read_file("history.sto"),
                               numbered_lines(2, 50) + "\r\n" + std::string(conversion));
                   },
                   true},
        // DOS's end mark gives way to the new line; a Ctrl-Z elsewhere hides nothing.
        HistoryRow{"a_run_of_ctrl_z_at_the_end",
                   [] { write_file("history.sto", numbered_lines(2) + "\x1A\x1A"); },
                   "1 m = 1 m",
                   {},
                   true,
                   became(numbered_lines(2) + "\r\n"),
                   false},
        HistoryRow{"ctrl_z_and_a_line_end_at_the_end",
                   [] { write_file("history.sto", numbered_lines(2) + "\x1A\r\n"); },
                   "1 m = 1 m",
                   {},
                   true,
                   became(numbered_lines(2) + "\r\n"),
                   false},
        HistoryRow{"ctrl_z_within_a_line",
                   [] { write_file("history.sto", "1 m = 1 m\x1A tail\r\n2 m = 2 m"); },
                   "1 m = 1 m",
                   {},
                   true,
                   became("1 m = 1 m\x1A tail\r\n2 m = 2 m\r\n"),
                   false},
        HistoryRow{"nul_bytes",
                   [] { write_file("history.sto", "\0\0 m = 1 m\r\n2 m = 2 m"s); },
                   "\0\0 m = 1 m"s,
                   {},
                   true,
                   became("\0\0 m = 1 m\r\n2 m = 2 m\r\n"s),
                   false},
        HistoryRow{"binary_garbage",
                   [] { write_file("history.sto", "\x1A" + garbage(4000)); },
                   std::nullopt,
                   {},
                   true,
                   [] {
                     const std::string now = read_file("history.sto");
                     EXPECT_TRUE(now.ends_with(conversion)) << now.size();
                   },
                   false}),
    [](const auto& p) { return std::string(p.param.name); });

// --- values typed into the value form ---

constexpr std::string_view not_a_number =
    "Not a number: digits, sign, decimal point and exponent only";

struct ValueRow {
  const char* name;
  const char* from;
  const char* to;
  std::string typed;
  const char* field;     // what the value field holds once typed
  int refused;           // keys refused while typing (one error tone each)
  const char* result;    // shown and recorded, or "" when refused
  std::string_view bar;  // the bottom row after Enter, or when refused the
                         // message the user was given
};

void PrintTo(const ValueRow& r, std::ostream* os) {
  *os << r.name;
}

class TypedValue : public ScenarioTest, public ::testing::WithParamInterface<ValueRow> {};

TEST_P(TypedValue, IsShownOrAnInvalidCalculation) {
  const ValueRow& row = GetParam();
  const int from = unit_index(row.from);
  const int to = unit_index(row.to);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  Script s;
  s.key(key::enter).key(key::down, from).key(key::enter);
  if (to >= from) {
    s.key(key::down, to - from);
  } else {
    s.key(key::up, from - to);
  }
  s.key(key::enter).key(key::enter);  // TO, then the value form
  const auto typing = s.mark();
  s.text(row.typed);
  const auto typed = s.mark();
  s.key(key::enter);
  const auto after = s.mark();
  s.wait(2000).keys({key::esc, key::esc, key::esc, key::esc, 'y'});
  const Outcome run = run_script(s);
  ASSERT_TRUE(ended_normally(run));
  const Shot& t = run.shot(typed);
  EXPECT_EQ(rtrim(t.row(calc_row).substr(value_col, 20)), row.field) << t.text();
  EXPECT_EQ(t.tones - run.shot(typing).tones, static_cast<std::size_t>(row.refused));
  const Shot& a = run.shot(after);
  EXPECT_EQ(rtrim(a.row(calc_row).substr(result_col, 20)), row.result) << a.text();
  const std::string history = read_file("history.sto");
  if (*row.result != '\0') {
    EXPECT_EQ(msgbar(a), row.bar);
    EXPECT_FALSE(run.bar_showed(invalid_calculation));
    EXPECT_NE(history.find(std::string(" = ") + row.result), std::string::npos) << history;
  } else if (row.bar == invalid_calculation) {
    EXPECT_TRUE(run.bar_showed(invalid_calculation));
    EXPECT_EQ(a.tones, t.tones + 1);
    EXPECT_EQ(msgbar(a), calc_bar);  // after the pause
    EXPECT_EQ(history, "");
  } else {
    // The field's own check is the one message and tone; after its pause
    // the key bar is back by itself.
    EXPECT_TRUE(run.bar_showed(row.bar));
    EXPECT_FALSE(run.bar_showed(invalid_calculation));
    EXPECT_EQ(a.tones, t.tones + 1);
    EXPECT_GE(a.clock - t.clock, 2000);
    EXPECT_EQ(msgbar(a), calc_bar);
    EXPECT_EQ(history, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypedValue,
    ::testing::Values(
        ValueRow{"overflow", "mps", "mph", "1e999", "1e999", 0, "", invalid_calculation},
        ValueRow{"negative_overflow", "mps", "mph", "-1e999", "-1e999", 0, "", invalid_calculation},
        ValueRow{"underflow", "mps", "mph", "1e-999", "1e-999", 0, "", invalid_calculation},
        ValueRow{"result_overflows", "mps", "mph", "1e308", "1e308", 0, "", invalid_calculation},
        ValueRow{"nan_is_refused_key_by_key", "mps", "mph", "nan", "", 3, "0", calc_bar},
        ValueRow{"inf_is_refused_key_by_key", "mps", "mph", "inf", "", 3, "0", calc_bar},
        ValueRow{"minus_zero", "mps", "mph", "-0", "-0", 0, "0", calc_bar},
        ValueRow{"blanks_around", "mps", "mph", "  12  ", "12", 4, "26.8432355047", calc_bar},
        ValueRow{"decimal_comma", "mps", "mph", "1,5", "15", 1, "33.5540443808", calc_bar},
        ValueRow{"two_points", "mps", "mph", "1.2.3", "1.2.3", 0, "", not_a_number},
        ValueRow{"exponent_without_digits", "mps", "mph", "1e", "1e", 0, "", not_a_number},
        ValueRow{"point_alone", "mps", "mph", ".", ".", 0, "", not_a_number},
        ValueRow{"five_hundred_digits", "mps", "mph", std::string(500, '9'), "99999999999999999999",
                 480, "2.23693629205E+20", calc_bar},
        ValueRow{"temperature_overflow", "degreesC", "degreesF", "1e999", "1e999", 0, "",
                 invalid_calculation},
        ValueRow{"temperature_too_large_to_show", "degreesC", "degreesF", "1e308", "1e308", 0, "",
                 invalid_calculation},
        ValueRow{"temperature_minus_zero", "degreesC", "degreesF", "-0", "-0", 0, "32", calc_bar}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kvx::test
