// The command line of the built program: --help and --version print on
// standard output and succeed; anything else is refused with the usage
// line on standard error and exit code 2, before the terminal is touched.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Standard input is /dev/null: an argument is judged before the terminal.
Result run_kalvex(const std::string& args) {
  const fs::path dir =
      fs::temp_directory_path() / ("kalvex_command_line_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string cmd = std::string(KALVEX_BINARY_DIR) + "/kalvex " + args + " </dev/null >" +
                          (dir / "out").string() + " 2>" + (dir / "err").string();
  Result r;
  const int status = std::system(cmd.c_str());
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(dir / "out");
  r.err = read_file(dir / "err");
  fs::remove_all(dir);
  return r;
}

TEST(CommandLine, HelpPrintsTheUsageAndTheKeysOnStandardOutput) {
  const Result r = run_kalvex("--help");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("usage: kalvex [--help | --version]\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--version"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("share/kalvex"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, VersionPrintsOneLine) {
  const Result r = run_kalvex("--version");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "KALVEX 1.0\n");
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithTheUsageLine) {
  struct Case {
    const char* args;
    const char* named;  // how the refusal names the argument
  };
  const Case cases[] = {
      {"-h", "'-h'"},
      {"--verbose", "'--verbose'"},
      {"history.sto", "'history.sto'"},
      {"--help --version", "'--version'"},
      {"--version extra", "'extra'"},
      {"''", "''"},
  };
  for (const Case& c : cases) {
    const Result r = run_kalvex(c.args);
    EXPECT_EQ(r.exit_code, 2) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_EQ(r.err, std::string("kalvex: unexpected argument ") + c.named +
                         "\nusage: kalvex [--help | --version]\n")
        << c.args;
  }
}

}  // namespace
