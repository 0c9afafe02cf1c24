// The names units answer to: one meaning each, but for the names listed as
// having several, and the defaults the README promises.

#include "units/base/unit_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "units/base/code_page.h"
#include "units/unit_lookup.h"

namespace kvx {
namespace {

std::string folded(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

using Meaning = std::pair<std::size_t, int>;  // unit, prefix (-1: none)

// A word matches in any case, so catalogue names and words share one space
// of folded names; symbols are matched as written and share another.
TEST(UnitNames, NoNameMeansTwoUnitsUnlessListedAsSeveral) {
  std::map<std::string, std::set<Meaning>> words;
  std::map<std::string, std::set<Meaning>> symbols;
  for (std::size_t u = 0; u < unit_count; ++u) {
    words[folded(units[u].name())].insert({u, -1});
  }
  for (const UnitName& n : unit_names) {
    auto& space = n.word ? words[folded(n.text())] : symbols[std::string(n.text())];
    space.insert({n.unit, n.prefix});
  }
  std::set<std::string> several;
  for (const auto* space : {&words, &symbols}) {
    for (const auto& [name, meanings] : *space) {
      if (meanings.size() > 1) {
        several.insert(name);
      }
    }
  }
  const std::set<std::string> listed(names_of_several_meanings.begin(),
                                     names_of_several_meanings.end());
  EXPECT_EQ(several, listed);
  for (const std::string_view name : names_of_several_meanings) {
    EXPECT_GT(find_named_units(name).size(), 1u) << name;
  }
}

TEST(UnitNames, CaseCarriesMeaningInSymbolsOnly) {
  struct Case {
    const char* typed;
    const char* unit;
    int prefix;  // position in prefix_names, -1: none
  };
  const Case cases[] = {
      {"mm", "meters", 5},          {"Mm", "meters", 11},
      {"B", "bytes", -1},           {"b", "bits", -1},
      {"MB", "bytes", 11},          {"mB", "bytes", 5},
      {"ms", "seconds (solar)", 5}, {"Ms", "seconds (solar)", 11},
      {"Calorie", "calories", 10},  {"calorie", "calories", -1},
      {"CALORIES", "calories", -1}, {"FEET", "feet (int)", -1},
      {"Kilometres", "meters", 10}, {"mK", "degreesK", 5},
      {"mF", "farads", 5},
  };
  for (const Case& c : cases) {
    const auto found = find_unit_meaning(c.typed);
    ASSERT_TRUE(found) << c.typed;
    EXPECT_EQ(units[found->unit].name(), c.unit) << c.typed;
    EXPECT_EQ(found->prefix ? static_cast<int>(*found->prefix) : -1, c.prefix) << c.typed;
  }
  for (const char* unknown : {"FT", "KG", "M", "Lb",
                              "m\xF8"
                              "F"}) {
    EXPECT_FALSE(find_unit_meaning(unknown)) << unknown;
  }
}

// The README lists each default as "- `name` is `catalogue name`".
TEST(UnitNames, EveryDefaultTheReadmeListsIsWhatTheNameMeans) {
  std::ifstream readme(std::string(KALVEX_SOURCE_DIR) + "/README.md");
  const std::regex row(R"(^- `([^`]+)` is `([^`]+)`)");
  int defaults = 0;
  std::string line;
  while (std::getline(readme, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) {
      continue;
    }
    ++defaults;
    const auto found = find_unit_meaning(utf8_to_cp437(m[1].str()).value_or(""));
    ASSERT_TRUE(found) << m[1];
    std::string name(found->prefix ? prefix_names[*found->prefix] : "");
    name += units[found->unit].name();
    EXPECT_EQ(cp437_to_utf8(name), m[2].str()) << m[1];
  }
  EXPECT_GE(defaults, 10);
}

}  // namespace
}  // namespace kvx
