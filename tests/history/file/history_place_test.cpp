// Where the history lives: the current directory's history.sto first, then
// the file KALVEX_HISTORY names, then the user's state folder.

#include "history/file/history_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "history/file/history_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

// Feeds history_place made-up environments and checks which file it picks and whether own_folder
// is set, then carries one such place through to a written history. The first test needs real
// files only in a scratch directory, since the other paths are just compared. The second shows the
// order of calls: history_place picks, make_history_folder creates, append_history_line writes.
TEST(HistoryPlace, FollowsTheOrderOfThePlaces) {
  test::TempDir scratch{"kvx-place"};
  const fs::path here = scratch.path() / "here";
  fs::create_directory(here);
  struct Case {
    const char* name;
    std::function<void()> make;  // in `here`
    HistoryEnvironment env;
    fs::path file;
    // True just for the cases that end in a kalvex folder under a state folder, false for a file
    // named outright or one in `here`.
    bool own_folder;
  };
  const fs::path local = here / history_file_name;
  const std::vector<Case> cases = {
      {"a history here comes first",
       [&] { test::write_file(local, "a"); },
       {"/elsewhere/h.sto", "/state", "/home/u"},
       local,
       false},
      {"even a dangling link here",
       [&] { fs::create_symlink("gone", local); },
       {"/elsewhere/h.sto", "/state", "/home/u"},
       local,
       false},
      {"else the file KALVEX_HISTORY names",
       [] {},
       {"/elsewhere/h.sto", "/state", "/home/u"},
       "/elsewhere/h.sto",
       false},
      {"else the state folder",
       [] {},
       {"", "/state", "/home/u"},
       "/state/kalvex/history.sto",
       true},
      {"a relative state folder is ignored",
       [] {},
       {"", "state", "/home/u"},
       "/home/u/.local/state/kalvex/history.sto",
       true},
      {"no state folder: the one in home",
       [] {},
       {"", "", "/home/u"},
       "/home/u/.local/state/kalvex/history.sto",
       true},
      {"no home either: here", [] {}, {"", "", ""}, local, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the link itself, not its target, so the dangling link of the second case is gone
    // before the third, which would otherwise still pick `local`.
    fs::remove(local);
    c.make();
    const HistoryPlace place = history_place(c.env, here);
    EXPECT_EQ(place.file, c.file);
    EXPECT_EQ(place.own_folder, c.own_folder);
  }
}

TEST(HistoryPlace, StateFolderIsMadeOnFirstUseForTheUserAlone) {
  test::TempDir scratch{"kvx-place"};
  const fs::path state = scratch.path() / "state";
  const HistoryPlace place = history_place({"", state.string(), ""}, scratch.path());
  // Picking a place must leave the disk untouched.
  EXPECT_FALSE(fs::exists(state));
  ASSERT_TRUE(make_history_folder(place));
  // Exactly 0700: one extra bit for group or others fails the comparison.
  EXPECT_EQ(fs::status(state / "kalvex").permissions(), fs::perms::owner_all);
  EXPECT_TRUE(make_history_folder(place));  // already there
  EXPECT_TRUE(append_history_line(place.file, "1 m = 1 m", {}).recorded);
  EXPECT_EQ(test::read_file(state / "kalvex" / history_file_name), "1 m = 1 m");

  // `blocked` is a regular file, so blocked/kalvex cannot be created under it and the call must
  // report false.
  test::write_file(scratch.path() / "blocked", "");  // a file where a folder goes
  EXPECT_FALSE(make_history_folder(
      history_place({"", (scratch.path() / "blocked").string(), ""}, scratch.path())));
}

}  // namespace
}  // namespace kvx
