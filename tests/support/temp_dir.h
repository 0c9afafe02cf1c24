#pragma once
// Scratch directories of the tests' own, and the current directory moved
// into one for a while.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace kvx::test {

// A process of the test's may still be writing its last files while the
// tree goes (a tmux pane's shell as its server goes down): a removal that
// meets a file made under it tries again rather than ending the test run
// with an exception.
inline void remove_tree(const std::filesystem::path& dir) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!ec) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// "Suite_Test" of the test running, for the name of its directory.
inline std::string current_test_name() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string(info->test_suite_name()) + "_" + info->name();
}

// A fresh directory in the system's temporary directory, its name `prefix`
// and a unique ending (several trees may run their tests at once), removed
// with everything in it when the object goes.
class TempDir {
 public:
  explicit TempDir(std::string prefix = "kalvex") {
    for (char& c : prefix) {
      if (c == '/') {
        c = '_';  // a parameterised test's name
      }
    }
    std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    }
    path_ = name;
  }
  ~TempDir() { remove_tree(path_); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The current directory is `dir` while the object lives, then the one
// before again.
class InDirectory {
 public:
  explicit InDirectory(const std::filesystem::path& dir)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDirectory() {
    std::error_code ec;
    std::filesystem::current_path(before_, ec);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::filesystem::path before_;
};

}  // namespace kvx::test
