// The built program from the shell: --help and --version; one-shot
// conversions with their output and exit codes; --batch; --list; --record
// under the history's lock. Every run has standard input on a file and its
// own scratch directory, so nothing of the terminal or of a history file
// elsewhere is touched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "units/base/catalogue.h"

namespace {

namespace fs = std::filesystem;
using kvx::test::read_file;
using kvx::test::TempDir;
using kvx::test::write_file;

// Compared literally with the program's output: it opens the --help text and follows the message
// of each error in how the options and arguments are put together.
const std::string usage =
    "usage: kalvex [--help | --version]\n"
    "       kalvex [--line] [--record] [--digits N] VALUE FROM [TO]\n"
    "       kalvex [--line] [--record] [--digits N] --batch\n"
    "       kalvex --list [QUANTITY-OR-UNIT]\n"
    "       kalvex --names UNIT\n"
    "       kalvex --history\n";
// Has to stay below usage, since strings at this level are initialised in the order they are
// written and this one is built from the other.
const std::string digits_error = "kalvex: --digits takes a number of digits from 1 to 17\n" + usage;

// One finished run. An exit code of -1 means that the program did not exit by itself, for example
// because a signal ended it.
struct Result {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the program as a child process with its three standard streams on files in the scratch
// directory, so output of any size cannot block it. start() and finish() are separate for tests
// that have to act while the program is running; run() joins them for the rest.
class Shell : public ::testing::Test {
 protected:
  // Starts kalvex with these arguments in the scratch directory.
  pid_t start(const std::vector<std::string>& args, const std::string& input = "") {
    // Written before the fork so that the child finds it. Without input the file is empty, and a
    // program that reads standard input meets its end at once.
    write_file(dir_ / "in", input);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string exe = std::string(KALVEX_BINARY_DIR) + "/kalvex";
      // execv() wants pointers to non-const characters but does not change them. The vector holds
      // only pointers, into exe and args, which both live until the call.
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
      }
      // execv() finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      // Comes before the opens below, whose names are relative. Any failure to get the program
      // going ends the child with 127, the shell's code for a command it could not run, so it is
      // not mistaken for an answer of the program.
      if (::chdir(dir_.c_str()) != 0) {
        ::_exit(127);
      }
      // Done in the child, so neither the test process nor a later run keeps these settings.
      for (const auto& [name, value] : env_) {
        if (value.empty()) {
          ::unsetenv(name.c_str());
        } else {
          ::setenv(name.c_str(), value.c_str(), 1);
        }
      }
      // The output files are truncated, so a second run in the same test does not see the output
      // of the first.
      const int in = ::open("in", O_RDONLY);
      const int out = ::open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(in, STDIN_FILENO);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // Waits before it reads, because the output files are complete only when the program has ended.
  Result finish(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    // The exit code is meaningful only after a normal exit; the status of a killed process must
    // not be read as one.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_file(dir_ / "out");
    r.err = read_file(dir_ / "err");
    return r;
  }

  Result run(const std::vector<std::string>& args, const std::string& input = "") {
    return finish(start(args, input));
  }

  // The history in the scratch directory only. A test that sends the history elsewhere reads that
  // file by its path.
  std::string history() const { return read_file(dir_ / "history.sto"); }

  TempDir scratch_{"kalvex-shell"};
  // Members are initialised in the order of declaration, so this has to stay below scratch_.
  const fs::path dir_ = scratch_.path();
  // Set in the program's environment (an empty value: unset).
  std::vector<std::pair<std::string, std::string>> env_;
};

TEST_F(Shell, HelpDescribesEveryWayInOnStandardOutput) {
  const Result r = run({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // rfind() with position 0 can match only at the very start, so this is a test for "begins with"
  // that does not search the whole text. The added line end asks for an empty line after the
  // usage.
  EXPECT_EQ(r.out.rfind(usage + "\n", 0), 0u) << r.out;
  for (const char* text : {"--batch", "--list", "--record", "--line", "--digits", "--history",
                           "KALVEX_HISTORY", "share/kalvex", "Exit codes", "meters^2"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(r.err, "");
}

TEST_F(Shell, VersionPrintsOneLine) {
  const Result r = run({"--version"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "KALVEX 1.0\n");
  EXPECT_EQ(r.err, "");
}

// Every case has to succeed with exactly this text on standard output and nothing on standard
// error. The table covers how names are matched, how prefixes act, how values are read and how
// results are rounded.
TEST_F(Shell, ConversionsPrintTheResultAsTheCalculatorShowsIt) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Results have at most 12 significant digits and no trailing zeros: 1000 / 0.3048 gives
  // 3280.83989501. A prefix is raised to the power of its unit, so one square kilometer is 1000 x
  // 1000 = 1000000 square meters. Fuel economy turns over: 5 liters for 100 km are 100 / 5 = 20
  // kilometers per liter.
  const Case cases[] = {
      {{"1", "kilometers", "feet (int)"}, "3280.83989501\n"},
      {{"--line", "1", "kilometers", "feet (int)"}, "1 kilometers = 3280.83989501 feet (int)\n"},
      {{"1", "mps", "mph"}, "2.23693629205\n"},
      {{"1", "feet (int)", "meters"}, "0.3048\n"},
      {{"1000", "millifeet (int)", "feet (int)"}, "1\n"},
      {{"1", "meters", "decimeters"}, "10\n"},
      // Names ignoring case, when only one name matches.
      {{"1", "KILOMETERS", "Feet (INT)"}, "3280.83989501\n"},
      {{"1", "MPS", "Mph"}, "2.23693629205\n"},
      // The square unit: its prefix applies twice; ^2 stands for the superscript.
      {{"1", "kilometers\u00B2", "meters\u00B2"}, "1000000\n"},
      {{"1", "kilometers^2", "meters^2"}, "1000000\n"},
      {{"--line", "1", "meters^2", "centimeters^2"}, "1 meters\u00B2 = 10000 centimeters\u00B2\n"},
      // A cubic unit's prefix applies three times; ^3 stands for its superscript.
      {{"1", "kilometers\u00B3", "meters\u00B3"}, "1000000000\n"},
      {{"--line", "2", "meters^3", "liters"}, "2 meters\u00B3 = 2000 liters\n"},
      {{"1", "kilobytes", "bytes"}, "1000\n"},
      {{"1", "mebibytes", "kibibytes"}, "1024\n"},
      {{"65", "mph", "kph"}, "104.60736\n"},
      // Fuel economy through the reciprocal.
      {{"5", "liters/100 km", "kilometers/liter"}, "20\n"},
      {{"30", "miles/gallon (US)", "liters/100 km"}, "7.84048611111\n"},
      // The former spelling of a unit's name.
      {{"--line", "3", "links (Ramden's)", "feet (int)"}, "3 links (Ramsden's) = 3 feet (int)\n"},
      {{"1", "kilochains (Ramden's)", "chains (Ramsden's)"}, "1000\n"},
      // Temperatures may be zero or negative; a prefix scales its own side.
      {{"-40", "degreesC", "degreesF"}, "-40\n"},
      {{"0", "degreesK", "degreesC"}, "-273.15\n"},
      {{"1", "kilodegreesC", "degreesF"}, "1832\n"},
      {{"--", "-40", "degreesC", "degreesF"}, "-40\n"},
      // The value as the value field reads it, and the 12-digit format.
      {{"+1.5e3", "meters", "kilometers"}, "1.5\n"},
      {{" 2 ", "meters", "meters"}, "2\n"},
      {{"--line", "1.50", "meters", "meters"}, "1.5 meters = 1.5 meters\n"},
      {{"1e20", "meters", "meters"}, "1E+20\n"},
      {{"1e307", "mps", "mps"}, "1E+307\n"},
      {{"1e-307", "mps", "mps"}, "1E-307\n"},
      // Zero and negative amounts; the exact value of the decimal typed.
      {{"0", "meters", "feet (int)"}, "0\n"},
      {{"-0", "meters", "feet (int)"}, "0\n"},
      {{"-5", "volts", "millivolts"}, "-5000\n"},
      {{"--line", "-1", "kilometers", "feet (int)"}, "-1 kilometers = -3280.83989501 feet (int)\n"},
      {{"273.151", "degreesK", "degreesC"}, "0.001\n"},
      {{"-273.15", "degreesC", "degreesK"}, "0\n"},
      // --digits: correctly rounded to that many, a tie away from zero.
      {{"--digits", "3", "1", "mps", "mph"}, "2.24\n"},
      {{"--digits", "1", "0.25", "meters", "meters"}, "0.3\n"},
      {{"--digits", "1", "-0.25", "meters", "meters"}, "-0.3\n"},
      {{"--digits", "17", "1", "feet (int)", "meters"}, "0.3048\n"},
      {{"--digits", "17", "1", "meters", "feet (int)"}, "3.2808398950131234\n"},
      {{"--digits", "2", "--line", "1.25", "meters", "meters"}, "1.3 meters = 1.3 meters\n"},
  };
  // The second argument labels a failure, so every case in this table needs at least two.
  for (const Case& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.exit_code, 0) << c.args[1] << " " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[1];
    EXPECT_EQ(r.err, "") << c.args[1];
  }
  // No case asks for --record, so not one of these runs may leave a history behind.
  EXPECT_FALSE(fs::exists(dir_ / "history.sto"));
}

// The exit code tells the kinds of failure apart: 2 for something that could not be understood,
// such as an unknown unit, a malformed number or a wrong option; 3 for units of different
// quantities; 4 for a calculation with no valid result. Scripts can branch on these numbers, so
// the table fixes them together with the words.
TEST_F(Shell, FailuresSayWhyOnStandardErrorWithTheirOwnExitCode) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  // The beginning shared by all malformed values; each case adds the value itself in quotes, as it
  // was typed.
  const std::string nan = "kalvex: Not a number: digits, sign, decimal point and exponent only";
  // The limits are worth a trace: 1e307 kilometers would be 1e310 meters, too large for a double,
  // and -0.001 kilodegreesR are -1 degreesR, below absolute zero. The cases with exit code 0 stand
  // next to similar ones that fail, to show where the line is drawn.
  const Case cases[] = {
      {{"1", "mtr", "feet (int)"},
       2,
       "kalvex: unknown unit \"mtr\" (closest: \"meters\", \"meters\u00B2\", \"meters\u00B3\")\n"},
      // Every unknown name at once.
      {{"1", "kilometrs", "fet"},
       2,
       "kalvex: unknown unit \"kilometrs\" (closest: \"kilometers\", \"kilometers\u00B2\", "
       "\"kilometers\u00B3\"); unknown unit \"fet\" (closest: \"feet/sec\", \"footlamberts\", "
       "\"feet (int)\")\n"},
      {{"1", "qqqqqq", "meters"},
       2,
       "kalvex: unknown unit \"qqqqqq\" (nothing close; kalvex --list lists every unit)\n"},
      {{"1", "meters\u00B9", "meters"},
       2,
       "kalvex: unknown unit \"meters\u00B9\" (nothing close; kalvex --list lists every unit)\n"},
      // No prefix applies to fuel economy; zero has no reciprocal.
      {{"1", "kiloliters/100 km", "kilometers/liter"},
       2,
       "kalvex: unknown unit \"kiloliters/100 km\" (closest: \"liters/100 km\")\n"},
      {{"0", "liters/100 km", "kilometers/liter"}, 4, "kalvex: Invalid calculation\n"},
      {{"0", "miles/gallon (UK)", "liters/100 km"}, 4, "kalvex: Invalid calculation\n"},
      {{"1", "meters\u00B3", "meters"},
       3,
       "kalvex: Incompatible unit. \"meters\u00B3\" is Volume, \"meters\" is Length\n"},
      {{"1", "meters\xFD", "meters"},
       2,
       "kalvex: unknown unit \"meters\xFD\" (nothing close; kalvex --list lists every unit)\n"},
      {{"1", "btu", "Btu"}, 0, ""},
      {{"1,5", "meters", "meters"}, 2, nan + " (\"1,5\")\n"},
      {{"", "meters", "meters"}, 2, nan + " (\"\")\n"},
      {{"1e", "meters", "meters"}, 2, nan + " (\"1e\")\n"},
      {{"+-1", "meters", "meters"}, 2, nan + " (\"+-1\")\n"},
      {{"inf", "meters", "meters"}, 2, nan + " (\"inf\")\n"},
      // Meant as values, and told so: not options.
      {{"-inf", "meters", "meters"}, 2, nan + " (\"-inf\")\n"},
      {{"-1x", "meters", "meters"}, 2, nan + " (\"-1x\")\n"},
      // Blanks around a name are no part of it; what cannot be seen is
      // shown escaped.
      {{"1", " meters ", "\tmeters"}, 0, ""},
      {{"1", "meters", "feet (int)\r"},
       2,
       "kalvex: unknown unit \"feet (int)\\r\" (closest: \"feet (int)\")\n"},
      {{"1", "meters", "qq\"q\x01"},
       2,
       "kalvex: unknown unit \"qq\\\"q\\x01\" (nothing close; kalvex --list lists every unit)\n"},
      {{"1", "meters", "degreesC"},
       3,
       "kalvex: Incompatible unit. \"meters\" is Length, \"degreesC\" is Temperature\n"},
      {{"1", "Btu", "btu/sec"},
       3,
       "kalvex: Incompatible unit. \"Btu\" is Energy, \"btu/sec\" is Power\n"},
      {{"-1e307", "kilometers", "meters"}, 4, "kalvex: Invalid calculation\n"},
      {{"-300", "degreesC", "degreesK"}, 4, "kalvex: below absolute zero\n"},
      {{"-0.001", "kilodegreesR", "degreesF"}, 4, "kalvex: below absolute zero\n"},
      {{"1e307", "kilometers", "meters"}, 4, "kalvex: Invalid calculation\n"},
      {{"1e999", "mps", "mps"}, 4, "kalvex: Invalid calculation\n"},
      {{"1e-308", "mps", "mps"}, 4, "kalvex: Invalid calculation\n"},
      {{"-x"}, 2, "kalvex: unexpected argument '-x'\n" + usage},
      {{"--verbose", "1", "mps", "mph"}, 2, "kalvex: unexpected argument '--verbose'\n" + usage},
      {{"history.sto"}, 2, "kalvex: missing FROM and TO\n" + usage},
      {{"1", "mps", "mph", "knots"}, 2, "kalvex: unexpected argument 'knots'\n" + usage},
      {{"1", "nautical", "mile", "km", "mi"}, 2, "kalvex: unexpected argument 'mi'\n" + usage},
      {{"1", "nautical", "mle", "km"}, 2, "kalvex: unexpected argument 'mle'\n" + usage},
      {{"nautical", "mile", "km"}, 2, nan + " (\"nautical\")\n"},
      {{"--help", "--version"}, 2, "kalvex: unexpected argument '--version'\n" + usage},
      {{"--version", "extra"}, 2, "kalvex: unexpected argument 'extra'\n" + usage},
      {{"--batch", "1"}, 2, "kalvex: unexpected argument '1'\n" + usage},
      {{"--list", "--line"}, 2, "kalvex: --list takes no other option\n" + usage},
      {{"--list", "ft", "m"}, 2, "kalvex: unexpected argument 'm'\n" + usage},
      {{"--names", "lb", "kg"}, 2, "kalvex: --names takes one UNIT\n" + usage},
      {{"--digits", "0", "1", "mps", "mph"}, 2, digits_error},
      {{"--digits", "18", "1", "mps", "mph"}, 2, digits_error},
      {{"--digits", "1x", "1", "mps", "mph"}, 2, digits_error},
      {{"1", "mps", "mph", "--digits"}, 2, digits_error},
  };
  for (const Case& c : cases) {
    const Result r = run(c.args);
    // Some cases have a single argument, so the label falls back to the first.
    const std::string shown = c.args.size() > 1 ? c.args[1] : c.args[0];
    EXPECT_EQ(r.exit_code, c.exit_code) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
    // A failed conversion must not print anything that a caller could take for a result. For the
    // cases that succeed only the exit code and the empty error output are checked here.
    if (c.exit_code != 0) {
      EXPECT_EQ(r.out, "") << shown;
    }
  }
}

// Amounts as people write them: a number and its unit together, sums of
// one quantity, and no TO for every unit of the quantity.
TEST_F(Shell, AmountsAreWrittenAsPeopleWriteThem) {
  // There is no error text in these cases; the loop only asks that something is said exactly when
  // the run fails.
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  };
  // The parts of a sum are converted and added: 5 ft 11 in are 71 inches, and 71 x 2.54 = 180.34
  // cm; a gallon is 128 fluid ounces, so one more makes 129. With no TO each unit of the quantity
  // gets a line of its own, with a tab between name and value.
  const Case cases[] = {
      {{"5", "ft", "11", "in", "cm"}, 0, "180.34\n"},
      {{"5 ft 11 in", "cm"}, 0, "180.34\n"},
      {{"5ft", "11in", "cm"}, 0, "180.34\n"},
      {{"1", "h", "30", "min", "s"}, 0, "5400\n"},
      {{"2", "lb", "3", "oz", "oz"}, 0, "35\n"},
      // A name of several words, unquoted, as it would be quoted.
      {{"1", "nautical", "mile", "km"}, 0, "1.852\n"},
      {{"1 nautical mile", "km"}, 0, "1.852\n"},
      {{"2", "troy", "ounces", "g"}, 0, "62.2069536\n"},
      {{"1", "international", "steam", "table", "calories", "J"}, 0, "4.1868\n"},
      {{"1", "km", "nautical", "miles"}, 0, "0.539956803456\n"},
      {{"1", "nautical", "mile", "1", "mile", "km"}, 0, "3.461344\n"},
      {{"5", "liters/100", "km", "kilometers/liter"}, 0, "20\n"},
      {{"1", "fluid", "ounce", "1", "US", "gallon", "fl", "oz"}, 0, "129\n"},
      {{"65mph", "km/h"}, 0, "104.60736\n"},
      {{"98.6\u00B0F", "C"}, 0, "37\n"},
      {{"-40", "C", "F"}, 0, "-40\n"},
      {{"--", "-40", "C", "F"}, 0, "-40\n"},
      {{"1", "mps"},
       0,
       "mps\t1\nmph\t2.23693629205\nknots\t1.94384449244\nkph\t3.6\nfeet/sec\t3.28083989501\n"},
      {{"1", "ft", "1", "s", "m"}, 3, ""},
      {{"1", "degC", "1", "degC", "degF"}, 3, ""},
      {{"1", "ft", "x", "in", "m"}, 2, ""},
  };
  for (const Case& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << " " << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err.empty(), c.exit_code == 0) << r.err;
  }
  // Exit code 3 alone would not tell this refusal from the one for adding feet to seconds, so the
  // message is looked at too.
  EXPECT_NE(run({"1", "degC", "1", "degC", "degF"}).err.find("temperatures are not added"),
            std::string::npos);
  // Whatever short name was typed, the line shows the catalogue's own name for the unit: mi
  // becomes miles (int) and km becomes kilometers.
  const Result line = run({"--line", "1", "mi", "km"});
  EXPECT_EQ(line.out, "1 miles (int) = 1.609344 kilometers\n");
  EXPECT_EQ(run({"--line", "1", "nautical", "mile", "km"}).out,
            "1 miles (int, naut) = 1.852 kilometers\n");
}

// Besides the names themselves, this compares pairs of runs that must print the same, so that the
// different ways to ask cannot drift apart. The contents of the lists are checked in the test for
// --list.
TEST_F(Shell, NamesListsEveryNameAUnitAnswersTo) {
  const Result r = run({"--names", "lb"});
  EXPECT_EQ(r.exit_code, 0);
  // The catalogue's name comes first and the other names follow, one on each line.
  EXPECT_EQ(r.out.rfind("pounds (avdp)\nlb\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\npound\n"), std::string::npos) << r.out;
  EXPECT_EQ(run({"--names", "calories"}).out.find("Calorie (kilocalories)\n") != std::string::npos,
            true);
  EXPECT_EQ(run({"--names", "qqqqqq"}).exit_code, 2);
  // An option's argument may be joined to it by an equals sign, and a unit stands for the quantity
  // it belongs to.
  EXPECT_EQ(run({"--list=Length"}).out, run({"--list", "meters"}).out);
  EXPECT_EQ(run({"--list", "ft"}).out, run({"--list", "Length"}).out);
  // A name of several words needs no quotes here either.
  EXPECT_EQ(run({"--names", "nautical", "mile"}).out, run({"--names", "nmi"}).out);
  EXPECT_EQ(run({"--list", "fuel", "economy"}).out, run({"--list", "mpg"}).out);
  EXPECT_EQ(run({"-h"}).out, run({"--help"}).out);
}

// Every line gets its answer, in order, whatever the lines before it did.
TEST_F(Shell, BatchAnswersEveryLineAndFailsIfAnyLineFailed) {
  // Nine lines, good and bad ones mixed, must give nine answers. Among them are an empty line, one
  // that ends in CR LF, one with blanks where tabs belong and one with a field too many.
  const std::string input =
      "1\tkilometers\tfeet (int)\n"
      "1\tmeters\tdegreesC\n"
      "1 meters feet\n"
      "1e999\tmps\tmph\r\n"
      "x\tmps\tmph\n"
      "\n"
      "1\tmtr\tmeters\n"
      "1\tmps\tmph\textra\n"
      "-40\tdegreesC\tdegreesF";  // no line end after the last line
  const Result r = run({"--batch"}, input);
  // A batch has one code for any failed line, not the 2, 3 or 4 that the same requests would give
  // on the command line.
  EXPECT_EQ(r.exit_code, 1);
  // Three of the nine lines get this answer: the one without tabs, the empty one and the one with
  // four fields.
  const std::string bad = "error: expected VALUE, FROM and TO separated by tabs\n";
  EXPECT_EQ(r.out,
            "3280.83989501\n"
            "error: Incompatible unit. \"meters\" is Length, \"degreesC\" is Temperature\n" +
                bad +
                "error: Invalid calculation\n"
                "error: Not a number: digits, sign, decimal point and exponent only (\"x\")\n" +
                bad +
                "error: unknown unit \"mtr\" (closest: \"meters\", \"meters\u00B2\", "
                "\"meters\u00B3\")\n" +
                bad + "-40\n");
  // Errors of single lines go to standard output in the place of the result, so the caller can
  // match answers to requests by counting lines.
  EXPECT_EQ(r.err, "");

  // One spelling after another of the same units, and back.
  const Result good = run({"--batch", "--line"},
                          "1\tmps\tmph\r\n"
                          "1\tkilometers^2\tares\n"
                          "1\tmeters^2\tares\n"
                          "1\tMPS\tMPH\n"
                          "1\tkilomps\tmps\n"
                          "1\tmps\tmps\n"
                          "1\tdegreesC\tdegreesC\n"
                          "1\tchains (Ramden's)\tlinks (ramden's)\n");
  // One success after another gives 0, even with a different spelling of the same unit on each
  // line.
  EXPECT_EQ(good.exit_code, 0);
  EXPECT_EQ(good.out,
            "1 mps = 2.23693629205 mph\n"
            "1 kilometers\u00B2 = 10000 ares\n"
            "1 meters\u00B2 = 0.01 ares\n"
            "1 mps = 2.23693629205 mph\n"
            "1 kilomps = 1000 mps\n"
            "1 mps = 1 mps\n"
            "1 degreesC = 1 degreesC\n"
            "1 chains (Ramsden's) = 100 links (Ramsden's)\n");
  EXPECT_FALSE(fs::exists(dir_ / "history.sto"));

  // No lines means no answers and no failure.
  const Result empty = run({"--batch"});
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_EQ(empty.out, "");
}

// A program that writes a line and waits for its answer gets it before it
// writes the next one.
TEST_F(Shell, BatchAnswersEachLineBeforeTheNextComes) {
  // The child is started by hand here because start() gives it files, and this test has to talk to
  // the program while it runs.
  int to_child[2];
  int from_child[2];
  // With O_CLOEXEC the original descriptors close when the program starts, while the copies made
  // by dup2() stay open. Otherwise the program would itself hold a writing end of its input and
  // never see that input end.
  ASSERT_EQ(::pipe2(to_child, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(from_child, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    const std::string exe = std::string(KALVEX_BINARY_DIR) + "/kalvex";
    ::execl(exe.c_str(), exe.c_str(), "--batch", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  // Sends one line and returns the answer to it. The checks inside are EXPECTs because an ASSERT
  // needs a function that returns nothing. The answers used here are far shorter than the buffer,
  // so a single read is enough.
  const auto answer = [&](const std::string& line) {
    EXPECT_EQ(::write(to_child[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    pollfd p{from_child[0], POLLIN, 0};
    // Long enough for any machine; the answer would never come without a flush.
    if (::poll(&p, 1, 10000) != 1) {
      return std::string("(no answer)");
    }
    char buf[256];
    // The end of the output and a read error both give an empty string, which then fails the
    // comparison.
    const ssize_t n = ::read(from_child[0], buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  };
  EXPECT_EQ(answer("1\tmps\tmph\n"), "2.23693629205\n");
  // An error line must arrive as promptly as a result.
  EXPECT_EQ(answer("1e999\tmps\tmph\n"), "error: Invalid calculation\n");
  ::close(to_child[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Closing the pipe ended the input. The code is 1 because the second line failed.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  ::close(from_child[0]);
}

// A line of --list: the unit's quantity and its name, in UTF-8.
std::string list_line(const kvx::Quantity& q, const kvx::UnitRecord& u) {
  // A copy, because the catalogue holds the superscripts as single bytes and they are replaced by
  // their longer UTF-8 form here.
  std::string name(u.name());
  // The question comes before the replacement because replace() throws if find() has found
  // nothing.
  if (kvx::is_square_unit(name)) {
    name.replace(name.find('\xFD'), 1, "\u00B2");
  }
  if (kvx::is_cubic_unit(name)) {
    name.replace(name.find('\xFC'), 1, "\u00B3");
  }
  return std::string(q.name) + "\t" + name + "\n";
}

// Checks the complete list against the catalogue itself and then selected parts against text
// written out here.
TEST_F(Shell, ListShowsUnitsInCatalogueOrderByQuantityOrCompatibleUnit) {
  const Result all = run({"--list"});
  EXPECT_EQ(all.exit_code, 0);
  // Built from the same tables as the program, so a mistake in the tables would show on both
  // sides. The fixed first and last line, the count and the two names below are there to catch
  // that.
  std::string catalogue;
  for (std::size_t i = 0; i < kvx::unit_count; ++i) {
    catalogue += list_line(kvx::quantities[kvx::quantity_of_unit(i)], kvx::units[i]);
  }
  EXPECT_EQ(all.out, catalogue);
  EXPECT_EQ(all.out.rfind("Speed\tmps\n", 0), 0u);
  EXPECT_TRUE(all.out.ends_with("\nFuel economy\tliters/100 km\n"));
  // One line for each unit: whoever adds a unit to the catalogue has to raise this number.
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 216);
  EXPECT_NE(all.out.find("\nArea\tmeters\u00B2\n"), std::string::npos);
  EXPECT_NE(all.out.find("\nLength\tfeet (int)\n"), std::string::npos);

  const std::string temperatures =
      "Temperature\tdegreesC\nTemperature\tdegreesF\nTemperature\tdegreesK\nTemperature\tdegreesR"
      "\n";
  // The quantity in either case, one of its units and even a unit with a prefix all lead to the
  // same list.
  for (const char* which : {"Temperature", "temperature", "degreesK", "kilodegreesK"}) {
    const Result r = run({"--list", which});
    EXPECT_EQ(r.exit_code, 0) << which;
    EXPECT_EQ(r.out, temperatures) << which;
  }
  const Result area = run({"--list", "meters^2"});
  EXPECT_EQ(area.out,
            "Area\tmeters\u00B2\nArea\tares\nArea\tacres\nArea\tbarns\nArea\tfeet\u00B2\n"
            "Area\tinches\u00B2\nArea\tyards\u00B2\nArea\tmiles\u00B2\nArea\thectares\n");
  const Result fuel = run({"--list", "fuel economy"});
  EXPECT_EQ(fuel.out,
            "Fuel economy\tkilometers/liter\nFuel economy\tmiles/gallon (US)\n"
            "Fuel economy\tmiles/gallon (UK)\nFuel economy\tliters/100 km\n");
  // Both halves of length.
  const Result length = run({"--list", "feet (int)"});
  const kvx::Quantity& length_units = kvx::quantities[kvx::quantity_of_unit(
      static_cast<std::size_t>(kvx::unit_index("feet (int)")))];
  // Makes sure that length still comes in two parts; if it did not, the comparison below would
  // pass without showing that both are listed.
  ASSERT_FALSE(length_units.markers[1].empty());
  std::string both_halves;
  for (const kvx::UnitRecord& u : length_units.unit_records()) {
    both_halves += list_line(length_units, u);
  }
  EXPECT_EQ(length.out, both_halves);
  // Pins the first unit in words, since the expected text above comes from the catalogue.
  EXPECT_EQ(length.out.rfind("Length\tlinks (Ramsden's)\n", 0), 0u);

  // A misspelled quantity is answered with the nearest name, as a misspelled unit is.
  const Result unknown = run({"--list", "lenght"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "kalvex: unknown quantity or unit \"lenght\" (closest: \"Length\")\n");
}

// --record appends the line the value form would, under the history's
// lock: while another process holds it past the value form's wait, the
// conversion is shown but not recorded; once the lock is free, the line
// goes in and the full history is trimmed to its 50 newest lines.
TEST_F(Shell, RecordAppendsTheHistoryLineUnderTheLock) {
  // A history filled exactly to its limit, so that a single new line forces a trim.
  std::string old;
  for (int i = 1; i <= 50; ++i) {
    // CR LF stands between the lines and not after the last one, which is the form the comparisons
    // below rely on.
    old += (i > 1 ? "\r\n" : "") + std::to_string(i) + " mps = " + std::to_string(i) + " mps";
  }
  write_file(dir_ / "history.sto", old);
  const std::vector<std::string> args{"--record", "--line", "1", "kilometers^2", "ares"};
  const int held = ::open((dir_ / "history.sto").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The lock belongs to this open file, so the program, which opens the history for itself, runs
  // into it. Closing the descriptor releases it.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const Result locked = run(args);
  ::close(held);
  // The conversion itself worked and is printed; the code 1 and the message are about the
  // recording alone.
  EXPECT_EQ(locked.exit_code, 1);
  EXPECT_EQ(locked.out, "1 kilometers\u00B2 = 10000 ares\n");
  EXPECT_EQ(locked.err, "kalvex: HISTORY.STO is in use by another KALVEX.\n");
  // Not a byte may change without the lock.
  EXPECT_EQ(history(), old);

  const Result r = run(args);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "1 kilometers\u00B2 = 10000 ares\n");
  const std::string line =
      "1 kilometers\xFD = 10000 ares";  // code page 437, as the screen writes it
  EXPECT_EQ(history(), old.substr(old.find("\r\n") + 2) + "\r\n" + line);
  // The trim goes through a scratch file, which must not be left behind.
  EXPECT_FALSE(fs::exists(dir_ / "history.tmp"));
}

TEST_F(Shell, RecordedBatchLinesAndAHistoryThatCannotBeWritten) {
  // The middle line fails. It makes the batch exit with 1, but the lines on both sides of it are
  // still answered and recorded.
  const Result batch = run({"--batch", "--record"}, "1\tmps\tmph\n1e999\tmps\tmph\n2\tmps\tmps\n");
  EXPECT_EQ(batch.exit_code, 1);
  EXPECT_EQ(batch.out, "2.23693629205\nerror: Invalid calculation\n2\n");
  // Only conversions that worked are recorded, so three requests leave two lines.
  EXPECT_EQ(history(), "1 mps = 2.23693629205 mph\r\n2 mps = 2 mps");

  // A batch records its lines with the digits it answers with.
  fs::remove(dir_ / "history.sto");
  const Result digits = run({"--batch", "--record", "--digits", "5"}, "1\tmps\tmph\n");
  EXPECT_EQ(digits.out, "2.2369\n");
  // The history holds the rounded 2.2369, not the 12 digits it would have without --digits.
  EXPECT_EQ(history(), "1 mps = 2.2369 mph");

  fs::remove(dir_ / "history.sto");
  // A directory with the history's name cannot be opened as a file, even by a user whom file
  // permissions would not stop.
  fs::create_directory(dir_ / "history.sto");
  const Result r = run({"--record", "1", "mps", "mph"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "2.23693629205\n");
  EXPECT_EQ(r.err, "kalvex: Cannot open HISTORY.STO file.\n");
}

// A line longer than any request is answered with its error, and the
// lines after it as usual; a long line that ends the input too.
TEST_F(Shell, LinesLongerThanAnyRequestGetTheirErrorLine) {
  const std::string too_long = "error: line longer than 4096 bytes\n";
  const std::string result = "2.23693629205\n";
  const std::string bad = "error: expected VALUE, FROM and TO separated by tabs\n";
  struct Case {
    const char* name;
    std::string input;
    std::string out;
  };
  // The limit is 4096 bytes without the line end. A line of exactly that length is read as a
  // request and fails for lack of tabs; one byte more gets the message about its length. The far
  // longer ones show that the rest of such a line is skipped, and that the next request is found
  // again after it.
  const std::vector<Case> cases = {
      {"at the limit: an ordinary bad line", std::string(4096, 'x') + "\n1\tmps\tmph\n",
       bad + result},
      {"one byte over", std::string(4097, 'x') + "\n1\tmps\tmph\n", too_long + result},
      {"longer than a read", std::string(300'000, '1') + "\n1\tmps\tmph\n", too_long + result},
      {"unfinished at the end", "1\tmps\tmph\n" + std::string(200'000, '1'), result + too_long},
      {"a line end across reads", std::string(65'535, 'x') + "\n1\tmps\tmph", too_long + result},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = run({"--batch"}, c.input);
    // Every case contains one line that fails, hence 1 throughout.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// Output that cannot be written is an error said on standard error: a full
// disk for a conversion, and a batch whose reader has gone (SIGPIPE
// ignored, as some shells and services leave it) stops at once.
TEST_F(Shell, OutputThatCannotBeWrittenIsReportedAndStopsTheBatch) {
  // A function called on the spot, so that the result can be const. It does not use start()
  // because standard output has to be something other than a file in the scratch directory.
  const Result full = [&] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Every write to this device fails as if the disk were full.
      const int devfull = ::open("/dev/full", O_WRONLY);
      const int err = ::open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(devfull, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      const std::string exe = std::string(KALVEX_BINARY_DIR) + "/kalvex";
      ::execl(exe.c_str(), exe.c_str(), "1", "meters", "feet (int)", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Nothing was captured from standard output, so that field stays empty.
    return Result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", read_file(dir_ / "err")};
  }();
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.err, "kalvex: cannot write standard output: No space left on device\n");

  int to_batch[2];
  int from_batch[2];
  // Plain pipes without O_CLOEXEC, so the child has to close the ends it does not use. If it kept
  // the reading end of its own output, the pipe would still have a reader and the write would not
  // fail.
  ASSERT_EQ(::pipe(to_batch), 0);
  ASSERT_EQ(::pipe(from_batch), 0);
  const pid_t pid = ::fork();
  // An ignored signal stays ignored in the program that is started. The write then returns an
  // error that the program can report, where SIGPIPE would otherwise end it without a word.
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_IGN);
    ::dup2(to_batch[0], STDIN_FILENO);
    ::dup2(from_batch[1], STDOUT_FILENO);
    const int err = ::open((dir_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, STDERR_FILENO);
    ::close(to_batch[1]);
    ::close(from_batch[0]);
    const std::string exe = std::string(KALVEX_BINARY_DIR) + "/kalvex";
    ::execl(exe.c_str(), exe.c_str(), "--batch", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to_batch[0]);
  ::close(from_batch[1]);
  ::close(from_batch[0]);  // the reader goes before any answer
  const std::string line = "1\tmps\tmph\n";
  ASSERT_EQ(::write(to_batch[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  // The batch ends by itself, its input still open.
  int status = 0;
  // waitpid() with WNOHANG returns 0 while the child is running, so 0 here means "not ended yet".
  pid_t ended = 0;
  // At most 100 rounds of 50 milliseconds, about five seconds, so a batch that never stops fails
  // the test and does not hang it.
  for (int i = 0; i < 100 && ended == 0; ++i) {
    ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == 0) {
      ::usleep(50'000);
    }
  }
  // A child still running is killed and waited for, so that none is left behind. ended stays 0,
  // and the assertion below reports the failure.
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  ::close(to_batch[1]);
  ASSERT_EQ(ended, pid) << "the batch went on with nobody reading";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_EQ(read_file(dir_ / "err"), "kalvex: cannot write standard output: Broken pipe\n");
}

// --record finds the history where it lives, and --history prints it as
// UTF-8 lines, every byte as the screen shows it.
TEST_F(Shell, HistoryIsRecordedWhereItLivesAndPrintedAsUtf8Lines) {
  // An empty value unsets a variable, so of the three only HOME is left to decide, and it points
  // into the scratch directory.
  env_ = {{"KALVEX_HISTORY", ""}, {"XDG_STATE_HOME", ""}, {"HOME", dir_.string()}};
  const fs::path state = dir_ / ".local" / "state" / "kalvex" / "history.sto";
  // A history that does not exist yet prints as nothing.
  EXPECT_EQ(run({"--history"}).out, "");
  ASSERT_EQ(run({"--record", "1", "kilometers^2", "ares"}).exit_code, 0);
  EXPECT_EQ(read_file(state), "1 kilometers\xFD = 10000 ares");
  // The current directory had no history, and recording must not create one there.
  EXPECT_FALSE(fs::exists(dir_ / "history.sto"));

  // A history here comes first.
  write_file(dir_ / "history.sto", "a\x1B[2J\r\n1 kilometers\xFD = 10000 ares\x1A");
  const Result here = run({"--history"});
  EXPECT_EQ(here.exit_code, 0);
  // The escape byte comes out as a visible arrow and so cannot control the terminal. Byte FD
  // becomes a superscript two, CR LF a plain line end, and the 1A at the end of the file is not
  // printed.
  EXPECT_EQ(here.out, "a\u2190[2J\n1 kilometers\u00B2 = 10000 ares\n");

  // Replaces the whole list, so the settings from above no longer apply to the runs that follow.
  env_ = {{"KALVEX_HISTORY", (dir_ / "named.sto").string()}};
  // Removed because a history in the current directory was used before; now the named file is the
  // only one.
  fs::remove(dir_ / "history.sto");
  ASSERT_EQ(run({"--record", "2", "meters", "meters"}).exit_code, 0);
  EXPECT_EQ(run({"--history"}).out, "2 meters = 2 meters\n");

  fs::remove(dir_ / "named.sto");
  // The same trick with a directory, this time for reading. The message gives the full path, since
  // the history can be in several places.
  fs::create_directory(dir_ / "named.sto");
  const Result unreadable = run({"--history"});
  EXPECT_EQ(unreadable.exit_code, 1);
  EXPECT_EQ(unreadable.err,
            "kalvex: cannot read the history " + (dir_ / "named.sto").string() + "\n");
  EXPECT_EQ(run({"--history", "x"}).exit_code, 2);
}

// SIGTERM while a long trim copies: the copy gives up, its scratch file
// goes, the line appended stays, and the signal ends the program.
TEST_F(Shell, StopDuringALongTrimKeepsTheLineAndRemovesTheScratchFile) {
  // 50 lines, the newest a long one that the trim copies.
  std::string before;
  // These 49 lines and the long one after them make 50, so the recorded line is one too many and
  // starts the trim.
  for (int i = 1; i < 50; ++i) {
    before += std::to_string(i) + " m = " + std::to_string(i) + " m\r\n";
  }
  // 64 MiB, so that the copy lasts long enough to be caught in the middle.
  before += std::string(64 << 20, 'x');
  write_file(dir_ / "history.sto", before);
  // start() and not run(), because the signal has to be sent while the program is working.
  const pid_t pid = start({"--record", "1", "mps", "mph"});
  // Reading up to the long line takes a while in a sanitizer build.
  bool copying = false;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!copying && std::chrono::steady_clock::now() < give_up) {
    // The scratch file exists only during the trim, so its appearance is the sign that the copy
    // has begun.
    copying = fs::exists(dir_ / "history.tmp");
    if (!copying) {
      ::usleep(200);
    }
  }
  ASSERT_TRUE(copying) << "the trim was never seen";
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The program must really die of the signal, so that its parent can see why it ended; an exit
  // with some code would not do.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_FALSE(fs::exists(dir_ / "history.tmp"));
  const std::string after = history();
  // Nothing was trimmed: the old text is still there in full, followed by CR LF, two bytes, and
  // the new line. The history is left with 51 lines.
  EXPECT_EQ(after.size(), before.size() + 2 + std::string("1 mps = 2.23693629205 mph").size());
  EXPECT_EQ(after.substr(before.size()), "\r\n1 mps = 2.23693629205 mph");
}

}  // namespace
