#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test program's main. The history stays in each case's current
// directory, as the cases expect, and never reaches the user's own state
// folder, also when a test program is run by hand rather than by ctest.
int main(int argc, char** argv) {
  ::setenv("KALVEX_HISTORY", "history.sto", 1);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
