#pragma once
// A started library on the in-memory terminal, a temp dir for the tests'
// own screen definitions, and a log the tests' routines write to.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "screen/definitions/datalib.h"
#include "screen/forms/objects.h"
#include "screen/library.h"
#include "screen/platform/memory_terminal.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace scr::testing {

// What the routines of a scenario did, in order.
inline std::vector<std::string>& event_log() {
  static std::vector<std::string> log;
  return log;
}

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<MemoryTerminal>(25, 80);
    term = t.get();
    ASSERT_TRUE(lib_start(std::move(t)));
    event_log().clear();
  }
  void TearDown() override { lib_end(); }

  // The file's path.
  std::string write_file(const std::string& name, const std::string& text) {
    std::string path = (dir / name).string();
    kvx::test::write_file(path, text);
    return path;
  }

  // Opens a screen definition written from `toml`; fails the test when it
  // is refused.
  DataLib& open(const std::string& toml) {
    std::string error;
    lib_handle = dl_open(write_file("screens.toml", toml), &error);
    EXPECT_TRUE(lib_handle) << error;
    return *lib_handle;
  }

  std::string row(int r) const { return term->row_text(r); }

  MemoryTerminal* term = nullptr;
  kvx::test::TempDir scratch{"kalvex_forms_" + kvx::test::current_test_name()};
  const std::filesystem::path dir = scratch.path();
  DataLibHandle lib_handle;
};

}  // namespace scr::testing
