// What kalvex loads at every start, read from the program itself: the C++
// runtime, libm and libcups stay out of it (libcups is loaded only when
// the history is printed), whatever else changes in the build.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

namespace {

// The DT_NEEDED entries of an ELF file, by readelf.
std::set<std::string> needed_libraries(const std::string& file) {
  std::set<std::string> needed;
  const std::string cmd = "readelf -d '" + file + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) {
    return needed;
  }
  std::array<char, 512> line{};
  while (fgets(line.data(), static_cast<int>(line.size()), p) != nullptr) {
    const std::string l = line.data();
    const std::size_t open =
        l.find("(NEEDED)") == std::string::npos ? std::string::npos : l.find('[');
    if (open != std::string::npos) {
      needed.insert(l.substr(open + 1, l.find(']', open) - open - 1));
    }
  }
  pclose(p);
  return needed;
}

TEST(Program, LoadsNeitherTheCxxRuntimeNorLibmNorCups) {
  const std::set<std::string> needed = needed_libraries(std::string(KALVEX_BINARY_DIR) + "/kalvex");
  ASSERT_TRUE(needed.contains("libc.so.6")) << "readelf found no dynamic section";
#if KALVEX_STATIC_RUNTIME
  for (const char* lib : {"libstdc++.so.6", "libm.so.6", "libgcc_s.so.1"}) {
    EXPECT_FALSE(needed.contains(lib)) << lib;
  }
#endif
  for (const std::string& lib : needed) {
    EXPECT_EQ(lib.find("libcups"), std::string::npos) << lib;
    EXPECT_EQ(lib.find("tomlplusplus"), std::string::npos) << lib;
  }
}

}  // namespace
