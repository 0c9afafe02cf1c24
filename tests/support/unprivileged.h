#pragma once
// Root reads and writes whatever the permissions say, so a case about
// permissions runs, under root, in a child process as the unprivileged
// user "nobody", with `dir` (the case's own directory) made its own. Its
// failures are the child's: the parent fails when the child did.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace kvx::test {

inline constexpr uid_t nobody = 65534;

inline void chown_tree(const std::filesystem::path& dir) {
  (void)!::chown(dir.c_str(), nobody, nobody);
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    (void)!::lchown(e.path().c_str(), nobody, nobody);
  }
}

inline void as_unprivileged_user(const std::filesystem::path& dir,
                                 const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    chown_tree(dir);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
      ::_exit(3);
    }
    body();
    std::fflush(stdout);  // the child's failure messages, before _exit
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed as the unprivileged user (3: no such user)";
}

}  // namespace kvx::test
