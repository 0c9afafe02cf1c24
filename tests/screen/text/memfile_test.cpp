/*
 * Follows text from the bytes of a file to lines in memory and on to the printer. Tables of cases
 * check the splitting into lines and the printed form, with no file involved. The file tests write
 * bytes to a folder of their own, then measure or load them and look up lines and blocks. A block
 * starts at a line beginning with '*', whose suffix decides whether its text is loaded at once,
 * read on request or left out. The printer test needs the library started and a printer installed
 * before it prints.
 */
#include "screen/text/memfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "screen/library.h"
#include "screen/platform/memory_terminal.h"
#include "screen/text/line_reader.h"
#include "screen/viewer/viewer.h"
#include "screen/windows/window.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace scr {
namespace {

using Lines = std::vector<std::string>;

struct LineCase {
  const char* name;
  std::string bytes;
  // The limit counts columns after tabs are expanded: "abc\tX" cut at 5 keeps "abc" and two
  // blanks, and the X is lost.
  std::size_t limit;
  Lines lines;
};

// Test names and failure messages show the case by its name.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, Split) {
  const LineCase& c = GetParam();
  EXPECT_EQ(detail::split_lines(c.bytes, c.limit), c.lines);
}

// Longer than the limit of 512 it is used with, so 88 characters must be dropped without becoming
// a line of their own.
const std::string long600(600, 'x');

// CR and LF next to each other, in either order, are one line end; the same byte twice is two. A
// Ctrl-Z ends its line and takes a line end right after it along, but a tail of nothing except
// Ctrl-Z and line ends after one adds no lines. Tabs go to the next multiple of 8: after 5
// characters a tab gives 3 blanks, after 8 it gives 8. What is beyond the limit is skipped up to
// the line end, so even a limit of 0 keeps the number of lines.
INSTANTIATE_TEST_SUITE_P(
    Bytes, LineRules,
    ::testing::Values(
        LineCase{"cr", "a\rb\r", 80, {"a", "b"}}, LineCase{"lf", "a\nb\n", 80, {"a", "b"}},
        LineCase{"crlf", "a\r\nb\r\n", 80, {"a", "b"}},
        LineCase{"lfcr_is_one_end", "a\n\rb", 80, {"a", "b"}},
        LineCase{"crcr_is_two_ends", "a\r\rb", 80, {"a", "", "b"}},
        LineCase{"lflf_is_two_ends", "a\n\nb", 80, {"a", "", "b"}},
        LineCase{"crlfcrlf", "a\r\n\r\nb", 80, {"a", "", "b"}},
        LineCase{"last_line_without_end", "a\r\nlast", 80, {"a", "last"}},
        LineCase{"crlf_then_ctrl_z", "one\r\ntwo\r\n\x1A", 80, {"one", "two"}},
        // A Ctrl-Z within the text ends its line only; the text goes on.
        LineCase{"ctrl_z_ends_its_line_only",
                 "line one\x1A"
                 " tail\r\nnext",
                 80,
                 {"line one", " tail", "next"}},
        LineCase{"ctrl_z_takes_the_line_end_after_it", "ab\x1A\r\ncd", 80, {"ab", "cd"}},
        LineCase{"ctrl_z_at_a_line_start_within_the_text",
                 "\x1A"
                 "ab",
                 80,
                 {"", "ab"}},
        LineCase{"run_of_ctrl_z_at_the_end", "a\r\nb\x1A\x1A", 80, {"a", "b"}},
        LineCase{"ctrl_z_and_line_ends_at_the_end", "a\x1A\r\n\x1A\n\r\x1A", 80, {"a"}},
        LineCase{"only_ctrl_z", "\x1A\x1A\x1A", 80, {}}, LineCase{"empty", "", 80, {}},
        LineCase{"only_a_line_end", "\r\n", 80, {""}},
        LineCase{"tab_at_5", "abcde\tX", 80, {"abcde   X"}},
        LineCase{"tab_at_8", "abcdefgh\tX", 80, {"abcdefgh        X"}},
        LineCase{"tab_at_0", "\tX", 80, {"        X"}},
        LineCase{"tab_cut_at_limit", "abc\tX", 5, {"abc  "}},
        LineCase{"cut_then_next_line", long600 + "\r\nnext", 512, {std::string(512, 'x'), "next"}},
        LineCase{"cut_rest_skipped_to_line_end", "abcdef\nxyz", 3, {"abc", "xyz"}},
        LineCase{"limit_zero", "abc\n\nd", 0, {"", "", ""}},
        LineCase{"cp437_bytes_kept", "m\xFD\r\n", 80, {"m\xFD"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(KeywordTest, NamesAndSuffixes) {
  EXPECT_TRUE(detail::is_keyword("*MENU HELP"));
  // The star must be the very first character; a blank before it makes the line plain text.
  EXPECT_FALSE(detail::is_keyword(" *MENU HELP"));
  EXPECT_FALSE(detail::is_keyword(""));
  EXPECT_EQ(detail::keyword_name("*MENU HELP,A"), "*MENU HELP");
  EXPECT_EQ(detail::keyword_name("*X,M"), "*X");
  EXPECT_EQ(detail::keyword_name("*X,a"), "*X,a");  // suffixes are upper case
  // The suffix selects how the block is treated: ",A" is read on request, ",M" is left out, and no
  // suffix means it is loaded with the file.
  EXPECT_EQ(detail::keyword_kind("*X,A"), BlockKind::deferred);
  EXPECT_EQ(detail::keyword_kind("*X,M"), BlockKind::skipped);
  EXPECT_EQ(detail::keyword_kind("*X"), BlockKind::loaded);
}

// A file in a fresh folder of the test's own.
class FileTest : public ::testing::Test {
 protected:
  // Returns the full path, so that a call can stand directly as the argument of the function that
  // reads the file.
  std::string write(const std::string& name, const std::string& bytes) {
    auto path = (dir / name).string();
    kvx::test::write_file(path, bytes);
    return path;
  }

  kvx::test::TempDir scratch{"kalvex_mf_" + kvx::test::current_test_name()};
  // Must stay below scratch: members are initialised in the order of their declaration, and this
  // one is taken from it.
  const std::filesystem::path dir = scratch.path();
};

// The counts in the tests below are worked out by hand from this text, so a changed line changes
// them too. Two names differ only in case, and the two deferred blocks differ in length, 3 lines
// against 1.
const std::string help_file =
    "intro\r\n"
    "*MENU HELP\r\n"
    "menu line 1\r\n"
    "menu line 2\r\n"
    "*Menu Help\r\n"
    "lower\r\n"
    "*BIG,A\r\n"
    "big 1\r\n"
    "big 2\r\n"
    "big 3\r\n"
    "*SMALL,A\r\n"
    "small 1\r\n"
    "*HIDDEN,M\r\n"
    "never\r\n"
    "*HISTORY HELP\r\n"
    "hist\r\n"
    "\x1A";

// Deferred blocks are held one at a time, so only the larger counts, 3 and not 3 + 1. The line of
// the skipped block is counted too, although loading leaves it out: 15 here against the 11 that
// mf_rd loads.
TEST_F(FileTest, MeasureCountsKeywordsPlainLinesAndLargestDeferredBlock) {
  auto m = file_measure(write("help.dat", help_file));
  // 6 keywords + intro, 2 menu, lower, never, hist + largest ",A" block (3).
  EXPECT_EQ(m.lines, 6 + 6 + 3);
  EXPECT_EQ(m.longest, 13);  // "*HISTORY HELP"
  EXPECT_EQ(file_measure((dir / "missing").string()).lines, 0);
}

TEST_F(FileTest, MeasureCutsLongestAt255) {
  auto m = file_measure(write("long.dat", std::string(300, 'a') + "\r\nb"));
  EXPECT_EQ(m.lines, 2);
  EXPECT_EQ(m.longest, 255);
}

TEST_F(FileTest, ReadLoadsAllButDeferredAndSkippedBlocks) {
  auto mf = mf_create(50, 512);
  // All 6 keyword lines are loaded, those of deferred and skipped blocks included, plus 5 lines of
  // text: intro, two of the menu, lower and hist.
  EXPECT_EQ(mf_rd(*mf, write("help.dat", help_file)), 11);
  EXPECT_EQ(mf_line(*mf, 0), "intro");
  EXPECT_EQ(mf_line(*mf, 1), "*MENU HELP");
  EXPECT_EQ(mf_line(*mf, 10), "hist");
  for (int i = 0; i < mf_line_count(*mf); ++i) {
    // The search minds case, so the loaded keyword line of the BIG block does not match, only its
    // text would.
    EXPECT_EQ(mf_line(*mf, i).find("big"), std::string::npos);
    EXPECT_NE(mf_line(*mf, i), "never");
  }
}

TEST_F(FileTest, BlockLookupIsByWholeNameAndCaseSensitive) {
  auto mf = mf_create(50, 512);
  mf_rd(*mf, write("help.dat", help_file));
  EXPECT_EQ(mf_block(*mf, "*MENU HELP"), (Lines{"menu line 1", "menu line 2"}));
  EXPECT_EQ(mf_block(*mf, "*Menu Help"), (Lines{"lower"}));
  EXPECT_EQ(mf_block(*mf, "*HISTORY HELP"), (Lines{"hist"}));
  // The beginning of a name is not enough, and in the next check a blank at the end makes it
  // another name.
  EXPECT_FALSE(mf_block(*mf, "*MENU"));
  EXPECT_FALSE(mf_block(*mf, "*MENU HELP "));
  EXPECT_FALSE(mf_block(*mf, "*menu help"));
  EXPECT_FALSE(mf_block(*mf, "*BIG,A"));   // the suffix is not part of the name
  EXPECT_FALSE(mf_block(*mf, "*HIDDEN"));  // a ",M" block is never found
}

TEST_F(FileTest, DeferredBlocksAreReadWhenAskedForOneHeldAtATime) {
  auto path = write("help.dat", help_file);
  auto mf = mf_create(50, 512);
  mf_rd(*mf, path);
  // No deferred block is held until one is asked for; -1 stands for none.
  EXPECT_EQ(mf->held_block(), -1);
  EXPECT_EQ(mf_block(*mf, "*BIG"), (Lines{"big 1", "big 2", "big 3"}));
  const int big = mf->held_block();
  // Asking for a second deferred block replaces the lines of the first.
  EXPECT_EQ(mf_block(*mf, "*SMALL"), (Lines{"small 1"}));
  EXPECT_NE(mf->held_block(), big);
  EXPECT_EQ(mf->held_lines(), (Lines{"small 1"}));
  // The file stays open: the block is read even after the file is gone.
  std::filesystem::remove(path);
  // SMALL has taken the place of BIG, so these lines have to come from the file again.
  EXPECT_EQ(mf_block(*mf, "*BIG"), (Lines{"big 1", "big 2", "big 3"}));
}

TEST_F(FileTest, DeferredLastBlockWithoutLineEnd) {
  auto mf = mf_create(10, 80);
  mf_rd(*mf, write("c.dat", "*P,A\nkilo  k\nmega  M"));
  // Only the keyword line counts as loaded; the two lines of its block wait in the file.
  EXPECT_EQ(mf_line_count(*mf), 1);
  EXPECT_EQ(mf_block(*mf, "*P"), (Lines{"kilo  k", "mega  M"}));
}

TEST_F(FileTest, ReadStopsAtCapacityAndCutsAtWidth) {
  auto mf = mf_create(2, 4);
  // The result is the number of lines kept, not of those in the file: the third finds no room.
  EXPECT_EQ(mf_rd(*mf, write("h.sto", "123456\r\nab\r\nc\r\n")), 2);
  EXPECT_EQ(mf_line(*mf, 0), "1234");
  EXPECT_EQ(mf_line(*mf, 1), "ab");
}

TEST_F(FileTest, MissingFileLeavesItEmpty) {
  auto mf = mf_create(5, 80);
  mf_rd(*mf, write("a.dat", "x\r\ny\r\n"));
  // A failed read also drops the lines of the earlier one, and its -1 differs from the 0 of an
  // empty file.
  EXPECT_EQ(mf_rd(*mf, (dir / "missing").string()), -1);
  EXPECT_EQ(mf_line_count(*mf), 0);
  // An index past the last line gives an empty string.
  EXPECT_EQ(mf_line(*mf, 0), "");
  std::unique_ptr<MemFile> none;
  mf_free(none);  // null is fine
}

// A directory under the name opens but cannot be read: it is no file, and
// nothing escapes as an exception.
TEST_F(FileTest, DirectoryReadsAsAFileThatCannotBeOpened) {
  auto mf = mf_create(5, 80);
  // Something is loaded first, so that the count of 0 below shows the failed read emptied it.
  mf_rd(*mf, write("a.dat", "x\r\ny\r\n"));
  std::filesystem::create_directory(dir / "sub");
  const std::string sub = (dir / "sub").string();
  EXPECT_EQ(mf_rd(*mf, sub), -1);
  EXPECT_EQ(mf_line_count(*mf), 0);
  EXPECT_FALSE(mf_block(*mf, "*X"));
  EXPECT_EQ(file_measure(sub).lines, 0);
  EXPECT_EQ(file_measure(sub).longest, 0);
}

TEST_F(FileTest, EmptyFileGivesNoLines) {
  auto mf = mf_create(60, 200);
  EXPECT_EQ(mf_rd(*mf, write("history.sto", "")), 0);
  EXPECT_EQ(mf_line_count(*mf), 0);
}

// --- the printed form ---

struct PrintCase {
  const char* name;
  Lines lines;
  std::string printed;
};

// Test names and failure messages show the case by its name.
void PrintTo(const PrintCase& c, std::ostream* os) {
  *os << c.name;
}

class PrintForm : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintForm, Text) {
  const PrintCase& c = GetParam();
  MemFile mf(60, 200);
  // The lines are set directly, so the printed form is checked apart from reading and splitting.
  mf.lines() = c.lines;
  EXPECT_EQ(mf_print_text(mf), c.printed);
}

// Stops are 8 columns apart. Two or more blanks that reach a stop become a tab, while a single
// blank stays: after "abcdef", 5 blanks give a tab to column 8 and 3 blanks. After "abcdefg", the
// first of 2 blanks reaches column 8 alone and the second stands past it, so both stay.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrintForm,
    ::testing::Values(PrintCase{"no_lines", {}, ""}, PrintCase{"empty_line", {""}, "\r\n"},
                      PrintCase{"single_blanks_unchanged",
                                {"1 meters = 3.28083989501 feet"},
                                "1 meters = 3.28083989501 feet\r\n"},
                      PrintCase{"run_reaching_a_stop", {"abcd    x"}, "abcd\tx\r\n"},
                      PrintCase{"run_of_two_reaching_a_stop", {"abcdef  x"}, "abcdef\tx\r\n"},
                      PrintCase{"single_blank_reaching_a_stop", {"abcdefg x"}, "abcdefg x\r\n"},
                      PrintCase{"run_not_reaching_a_stop", {"ab  cd"}, "ab  cd\r\n"},
                      PrintCase{"run_over_two_stops", {"a               x"}, "a\t\tx\r\n"},
                      PrintCase{"run_past_a_stop", {"abcdef     x"}, "abcdef\t   x\r\n"},
                      PrintCase{"leading_run", {"        x"}, "\tx\r\n"},
                      PrintCase{"trailing_run", {"abc     "}, "abc\t\r\n"},
                      PrintCase{"one_stop_then_single", {"abcdefg  x"}, "abcdefg  x\r\n"},
                      PrintCase{"two_lines", {"a", "b"}, "a\r\nb\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

class RecordingPrinter : public Printer {
 public:
  // The string belongs to the test, because the printer itself is handed over on installing; it
  // must outlive the printer's use.
  explicit RecordingPrinter(std::string* jobs) : jobs_(jobs) {}
  std::uint8_t status(const PrintWait&) override { return 0x90; }
  // Jobs are appended, so an unexpected second one would show in the comparison.
  bool print(std::string_view job, const PrintWait&) override {
    *jobs_ += job;
    return true;
  }

 private:
  std::string* jobs_;
};

TEST(PrintTest, SendsOneJobToThePrinter) {
  ASSERT_TRUE(lib_start(std::make_unique<MemoryTerminal>()));
  std::string jobs;
  printer_install(std::make_unique<RecordingPrinter>(&jobs));
  MemFile mf(60, 200);
  mf.lines() = {"1 a = 2 b", "x       y"};
  EXPECT_TRUE(mf_print(mf, {}));
  EXPECT_EQ(jobs, "1 a = 2 b\r\nx\ty\r\n");
  // Control bytes of the text never reach the printer: each goes as its
  // stand-in (ESC, a TAB, a form feed, DEL; bytes above 0x7F stay).
  jobs.clear();
  // The literal is broken after \x1B because the E that follows would be read as another hex
  // digit.
  mf.lines() = {
      "a\x1B"
      "E\tb\x0C\x7F\xF8"};
  EXPECT_TRUE(mf_print(mf, {}));
  // Only a tab in the text itself is replaced; one made from a run of blanks is sent as a tab, as
  // in the first job.
  EXPECT_EQ(jobs, "a<Eob*^\xF8\r\n");
  printer_install(nullptr);  // back to no printer
  EXPECT_FALSE(mf_print(mf, {}));
  lib_end();
}

}  // namespace
}  // namespace scr
