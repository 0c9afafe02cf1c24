// Start-up refusals: a screen-definition file that is missing or refused
// stops the program with the reason, naming the file, and exit code 1.

#include <gtest/gtest.h>

#include "fullscreen/routines.h"
#include "services/program.h"
#include "support/files.h"
#include "support/scenario.h"

namespace kvx::test {
namespace {

namespace key = scr::key;

using StartUp = ScenarioTest;

// The screen definitions name routines by these texts, in this order.
TEST(RoutineTable, NineNamedRoutinesThenTheEnd) {
  const auto table = named_routines(program());
  const std::vector<std::string_view> expected{"clear_calc",     "get_input",    "getmsgbar",
                                               "getunitname",    "putunitname",  "redisplay",
                                               "reset_key_mbar", "set_key_main", "set_key_mbar"};
  ASSERT_EQ(table.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table[i].name, expected[i]);
    EXPECT_TRUE(table[i].routine) << expected[i];
  }
  EXPECT_TRUE(table.back().name.empty());
  EXPECT_FALSE(table.back().routine);
}

TEST_F(StartUp, MissingScreenDefinitionsStopBeforeTheTerminalIsTouched) {
  DataPaths paths = source_data_paths();
  paths.screens = "no-such-dir/kvx1.toml";
  const Outcome run = run_script(Script{}, paths);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("no-such-dir/kvx1.toml"), std::string::npos) << run.err;
  EXPECT_TRUE(run.shots.empty());
  EXPECT_EQ(run.terminal->bytes_presented(), 0u);
}

TEST_F(StartUp, RefusedScreenDefinitionsNameTheFileAndTheLine) {
  std::string defs = read_file(source_data_paths().screens);
  const std::string good = "on_enter = \"putunitname\"";
  ASSERT_NE(defs.find(good), std::string::npos);
  defs.replace(defs.find(good), good.size(), "on_enter = \"putunitnames\"");
  write_file("broken.toml", defs);

  DataPaths paths = source_data_paths();
  paths.screens = "broken.toml";
  Script s;
  s.key(key::enter);  // the About box comes first
  const Outcome run = run_script(s, paths);
  ASSERT_FALSE(run.script_ran_out);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("broken.toml:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("putunitnames"), std::string::npos) << run.err;
  const std::string last = run.terminal->to_string();
  EXPECT_EQ(last.find_first_not_of(" \n"), std::string::npos) << last;
  EXPECT_EQ(run.terminal->cursor().shape, scr::CursorShape::normal);
}

// Without the help and prefix-list files the program still runs: help only
// sounds the error tone, and the prefix list has nothing to offer.
TEST_F(StartUp, MissingHelpAndPrefixListsAreTolerated) {
  DataPaths paths = source_data_paths();
  paths.help = "none/help.dat";
  paths.clist = "none/clist.dat";
  Script s;
  s.keys({key::enter, key::f1});
  const auto helped = s.mark();
  s.keys({key::esc, 'y'});
  const Outcome run = run_script(s, paths);
  ASSERT_TRUE(ended_normally(run));
  EXPECT_EQ(run.shot(helped).tones, run.shot(helped - 1).tones + 1);
}

}  // namespace
}  // namespace kvx::test
