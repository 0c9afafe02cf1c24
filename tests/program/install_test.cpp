// The installed program: `cmake --install` into a scratch prefix puts the
// program in bin/, the data files in share/kalvex/ and the manual page in
// share/man/man1/; started from an unrelated directory, the program finds
// its data files there. A copy with no data files anywhere names the file
// it could not find.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/key_bar_texts.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "units/base/catalogue.h"

namespace kvx::test {
namespace {

namespace fs = std::filesystem;

class Installed : public RealTerminal {
 protected:
  void SetUp() override {
    RealTerminal::SetUp();
    if (IsSkipped()) {
      return;
    }
    prefix_dir_.emplace("kalvex_install");
    prefix_ = prefix_dir_->path();
    const std::string cmd = "cmake --install " + shell_quote(KALVEX_BINARY_DIR) + " --prefix " +
                            shell_quote(prefix_.string()) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::optional<TempDir> prefix_dir_;
  fs::path prefix_;
};

TEST_F(Installed, FilesLandInBinShareAndTheManualSection) {
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "bin" / "kalvex"));
  for (const char* name : {"kvx1.toml", "help.dat", "clist.dat"}) {
    EXPECT_EQ(read_file(prefix_ / "share" / "kalvex" / name),
              read_file(fs::path(KALVEX_SOURCE_DIR) / "data" / name))
        << name;
  }
  EXPECT_TRUE(fs::is_regular_file(prefix_ / "share" / "man" / "man1" / "kalvex.1"));
  EXPECT_EQ(read_file(prefix_ / "share" / "bash-completion" / "completions" / "kalvex"),
            read_file(fs::path(KALVEX_SOURCE_DIR) / "completion" / "kalvex.bash"));
  // Stripped: no debug information and no symbol table.
  const std::string sections =
      capture("readelf -S " + shell_quote((prefix_ / "bin" / "kalvex").string()));
  EXPECT_NE(sections.find(".text"), std::string::npos) << sections;
  EXPECT_EQ(sections.find(".debug"), std::string::npos) << sections;
  EXPECT_EQ(sections.find(".symtab"), std::string::npos) << sections;
}

// The Debian package holds the installed tree under /usr and declares what
// the program needs.
TEST_F(Installed, DebianPackageHoldsTheInstalledTree) {
  const fs::path out = prefix_ / "package";
  const std::string cmd = "cd " + shell_quote(KALVEX_BINARY_DIR) + " && cpack -G DEB -B " +
                          shell_quote(out.string()) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const fs::path deb = out / "kalvex_1.0_amd64.deb";
  ASSERT_TRUE(fs::is_regular_file(deb));
  const std::string info = capture("dpkg-deb -f " + shell_quote(deb.string()));
  EXPECT_NE(info.find("Package: kalvex\n"), std::string::npos) << info;
  // dpkg-shlibdeps found the libraries the program loads.
  const std::size_t depends = info.find("\nDepends: ");
  ASSERT_NE(depends, std::string::npos) << info;
  EXPECT_NE(info.substr(depends, info.find('\n', depends + 1) - depends).find("libc6"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("Recommends: libcups2\n"), std::string::npos) << info;
  const std::string files = capture("dpkg-deb -c " + shell_quote(deb.string()));
  for (const char* path :
       {"./usr/bin/kalvex", "./usr/share/kalvex/kvx1.toml", "./usr/share/kalvex/help.dat",
        "./usr/share/kalvex/clist.dat", "./usr/share/man/man1/kalvex.1",
        "./usr/share/bash-completion/completions/kalvex"}) {
    EXPECT_NE(files.find(std::string(path) + "\n"), std::string::npos) << path << "\n" << files;
  }
}

// The test's own directory holds no data files: help, the prefix list and
// the screens all come from share/kalvex.
TEST_F(Installed, RunsFromAnUnrelatedDirectoryOnItsInstalledDataFiles) {
  TmuxStart start;
  start.program = (prefix_ / "bin" / "kalvex").string();
  TmuxSession t(name(), start);
  ASSERT_TRUE(t.wait_for("V e r s i o n   1.0")) << t.screen();
  t.send("Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::main_bar))) << t.screen();
  t.send_repeated("Down", kvx::unit_index("meters"));
  t.send("Enter Down Enter");
  ASSERT_TRUE(t.wait_for(std::string(kvx::unit_bar))) << t.screen();
  t.send("F2");
  ASSERT_TRUE(t.wait_for("atto    1E-18")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("atto    1E-18")) << t.screen();
  t.send("F1");
  ASSERT_TRUE(t.wait_for("F2 to put an SI prefix")) << t.screen();
  t.send("Escape");
  ASSERT_TRUE(t.wait_gone("F2 to put an SI prefix")) << t.screen();
  t.send("Escape Escape Escape");
  ASSERT_TRUE(t.wait_for("Do you want to exit the program? (y / n)")) << t.screen();
  t.send("y");
  EXPECT_TRUE(t.ended_normally());
  for (const char* name : {"kvx1.toml", "help.dat", "clist.dat"}) {
    EXPECT_FALSE(fs::exists(t.dir() / name)) << name;
  }
}

// Moved away from its data files, the program names the one it needs,
// before the terminal is touched.
TEST_F(Installed, WithoutItsDataFilesItNamesTheScreenDefinitions) {
  // Not under the prefix: its ../share/kalvex would be found.
  const TempDir alone_dir("kalvex_alone");
  const fs::path alone = alone_dir / "bin";
  fs::create_directories(alone);
  fs::copy_file(prefix_ / "bin" / "kalvex", alone / "kalvex");
  TmuxStart start;
  start.program = (alone / "kalvex").string();
  TmuxSession t(name(), start);
  EXPECT_TRUE(t.ended_with("1", "kalvex: kvx1.toml: cannot open the screen definitions\n"));
  EXPECT_TRUE(t.shell_in_view());
}

}  // namespace
}  // namespace kvx::test
