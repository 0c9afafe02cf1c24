// Requests made in a child process: the answer comes back, a child that
// never answers is given up when the wait says, and none is left behind.

#include "screen/platform/child_request.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace scr {
namespace {

// No child of this test's is left, running or unreaped.
bool no_child_left() {
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

std::uint8_t never_answer() {
  for (;;) {
    ::pause();
  }
}

TEST(ChildRequest, GivesTheChildsAnswer) {
  EXPECT_EQ(run_bounded([] { return std::uint8_t{42}; }, {}), 42);
  EXPECT_TRUE(no_child_left());
}

TEST(ChildRequest, ChildThatEndsWithoutAnAnswerGivesNone) {
  const auto answer = run_bounded([]() -> std::uint8_t { ::_exit(3); }, {});
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_TRUE(no_child_left());
}

TEST(ChildRequest, ChildThatNeverAnswersIsGivenUpAtTheLimit) {
  EXPECT_EQ(run_bounded(never_answer, {{}, 100}), std::nullopt);
  EXPECT_TRUE(no_child_left());
}

// The screen is served while the child works, and can give it up.
TEST(ChildRequest, MeanwhileServesAndGivesUp) {
  int calls = 0;
  const PrintWait wait{[&calls] { return ++calls < 3; }, 60'000};
  EXPECT_EQ(run_bounded(never_answer, wait), std::nullopt);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(no_child_left());
}

}  // namespace
}  // namespace scr
