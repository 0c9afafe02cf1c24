// The include graph runs one way: each folder includes only its own files
// and those of the layers below it, so there is no cycle and nothing
// reaches up. Checked on the source tree itself.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bottom up. Folders of one module share a name; two modules of one rank
// may not include each other.
struct Layer {
  const char* module;
  int rank;
};
const std::map<std::string, Layer>& layers() {
  static const std::map<std::string, Layer> l{
      {"units/base", {"units/base", 0}},
      {"units/converters", {"units/converters", 1}},
      {"units", {"units", 2}},
      {"history/file", {"history/file", 3}},
      {"screen/platform", {"screen/platform", 3}},
      {"screen/text", {"screen/text", 4}},
      {"screen/windows", {"screen/windows", 5}},
      {"screen/forms", {"screen/forms", 6}},
      {"screen/viewer", {"screen/viewer", 6}},
      {"screen/help", {"screen/help", 7}},
      {"screen/definitions", {"screen/definitions", 7}},
      {"screen", {"screen", 8}},
      {"services", {"services", 9}},
      {"history", {"history", 10}},
      {"valueform", {"valueform", 11}},
      {"fullscreen", {"fullscreen", 12}},
      {"cli", {"cli", 12}},
      {"program", {"program", 13}},
  };
  return l;
}

TEST(Layers, EveryIncludeStaysInItsModuleOrGoesDown) {
  const fs::path root = KALVEX_SOURCE_DIR;
  const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)/[^/"]+")re");
  int files = 0;
  for (const auto& [folder, from] : layers()) {
    for (const fs::directory_entry& e : fs::directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
        continue;
      }
      ++files;
      std::ifstream in(e.path());
      for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, include_line)) {
          continue;
        }
        const auto to = layers().find(m[1].str());
        ASSERT_NE(to, layers().end()) << e.path() << " includes from an unknown folder: " << line;
        const bool same = std::string(to->second.module) == from.module;
        EXPECT_TRUE(same || to->second.rank < from.rank)
            << fs::relative(e.path(), root).string() << " reaches " << m[1] << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 50);
}

// The conversion core is plain C++: beside its own files it includes the
// standard library alone, no system header ("unistd.h"), nothing installed.
TEST(Layers, TheCoreIncludesOnlyItselfAndTheStandardLibrary) {
  const fs::path root = KALVEX_SOURCE_DIR;
  const std::regex include_line(R"re(^\s*#\s*include\s+([<"])([^>"]+)[>"])re");
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / "units")) {
    if (!e.is_regular_file()) {
      continue;
    }
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) {
        continue;
      }
      const std::string header = m[2].str();
      const bool own = m[1] == "\"" && header.starts_with("units/");
      const bool standard = m[1] == "<" && header.find('.') == std::string::npos &&
                            header.find('/') == std::string::npos;
      EXPECT_TRUE(own || standard) << fs::relative(e.path(), root).string() << ": " << line;
    }
  }
}

// The command line converts without the screen: nothing it includes, nor
// what that includes in turn (a header and the source file beside it),
// is screen code.
TEST(Layers, TheCommandLineReachesNoScreenCode) {
  const fs::path root = KALVEX_SOURCE_DIR;
  const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::set<std::string> seen{"cli/command_line.cpp"};
  std::vector<std::string> todo{"cli/command_line.cpp"};
  while (!todo.empty()) {
    const std::string file = todo.back();
    todo.pop_back();
    std::ifstream in(root / file);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) {
        continue;
      }
      const std::string header = m[1].str();
      if (header.starts_with("screen/")) {
        ADD_FAILURE() << file << ": " << line;
        continue;
      }
      std::string source = header;
      source.replace(source.rfind('.'), std::string::npos, ".cpp");
      for (const std::string& next : {header, source}) {
        if (fs::exists(root / next) && seen.insert(next).second) {
          todo.push_back(next);
        }
      }
    }
  }
  EXPECT_TRUE(seen.contains("units/conversion.cpp"));
}

}  // namespace
