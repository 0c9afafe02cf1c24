// The committed data files against the unit catalogue: what the generator
// writes now, and what the files say on their own.

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"
#include "units/base/catalogue.h"

namespace {

namespace fs = std::filesystem;
using kvx::test::read_file;
using kvx::test::TempDir;

fs::path source_data(const char* name) {
  return fs::path(KALVEX_SOURCE_DIR) / "data" / name;
}

// Help and list files: CR LF lines, split into keyword blocks.
std::map<std::string, std::vector<std::string>> blocks_of(const std::string& bytes) {
  std::map<std::string, std::vector<std::string>> blocks;
  std::vector<std::string>* current = nullptr;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      end = bytes.size();
    }
    const std::string line = bytes.substr(start, end - start);
    start = end + 2;
    if (!line.empty() && line[0] == '*') {
      current = &blocks[line];
    } else if (current != nullptr) {
      current->push_back(line);
    }
  }
  return blocks;
}

TEST(DataFiles, CommittedFilesAreWhatTheGeneratorWritesFromTheCatalogue) {
  const TempDir scratch("kalvex_gen_data_test");
  const fs::path& out = scratch.path();
  const std::string cmd = std::string(KALVEX_BINARY_DIR) + "/kalvex_gen_data " +
                          KALVEX_SOURCE_DIR "/data " + out.string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const char* name : {"kvx1.toml", "help.dat", "clist.dat"}) {
    EXPECT_EQ(read_file(out / name), read_file(source_data(name)))
        << name << " is stale: run kalvex_gen_data data";
  }
}

// Every unit once, in catalogue order, named so that the unit-name fields
// resolve it to the catalogue's name and marker, and shown by that name.
TEST(DataFiles, UnitMenuHasEveryUnitInCatalogueOrder) {
  const toml::table defs = toml::parse_file(source_data("kvx1.toml").string());
  const toml::array* menus = defs["menu"].as_array();
  ASSERT_NE(menus, nullptr);
  const toml::array* items = (*menus)[0].as_table()->get("item")->as_array();
  ASSERT_NE(items, nullptr);
  std::vector<std::string> names;
  std::vector<std::string> texts;
  std::vector<std::string> topics;
  for (const toml::node& n : *items) {
    const toml::table& t = *n.as_table();
    if (t.contains("call")) {
      EXPECT_EQ(t["call"].value_or(std::string()), "scicalc");
      continue;
    }
    names.push_back(t["name"].value_or(std::string()));
    texts.push_back(t["text"].value_or(std::string()));
    topics.push_back(t["help"].value_or(std::string()));
  }
  ASSERT_EQ(names.size(), kvx::unit_count);
  const auto blocks = blocks_of(read_file(source_data("help.dat")));
  for (std::size_t i = 0; i < kvx::unit_count; ++i) {
    const kvx::UnitRecord& u = kvx::units[i];
    const std::size_t underscore = names[i].find('_');
    ASSERT_NE(underscore, std::string::npos) << names[i];
    const std::string code = names[i].substr(underscore);
    if (const auto alias = kvx::find_alias(code)) {
      EXPECT_EQ(alias->unit, u.name()) << names[i];
      EXPECT_EQ(alias->marker, u.marker()) << names[i];
    } else {
      EXPECT_EQ(names[i].substr(0, underscore), u.name());
      EXPECT_EQ(code, u.marker());
    }
    // The menu text is UTF-8: the superscripts 0xFD and 0xFC are written
    // as U+00B2 and U+00B3.
    std::string shown = std::string(u.name());
    if (kvx::is_square_unit(u.name())) {
      shown.replace(shown.find('\xFD'), 1, "\xC2\xB2");
    }
    if (kvx::is_cubic_unit(u.name())) {
      shown.replace(shown.find('\xFC'), 1, "\xC2\xB3");
    }
    EXPECT_EQ(texts[i], shown);
    EXPECT_TRUE(blocks.contains(topics[i])) << topics[i];
  }
}

// Each quantity's topic names exactly the units that convert with its own.
TEST(DataFiles, CompatibleUnitTopicsListExactlyTheCompatibleUnits) {
  const auto blocks = blocks_of(read_file(source_data("help.dat")));
  for (const kvx::Quantity& q : kvx::quantities) {
    std::string topic = "*";
    for (char c : q.name) {
      topic += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ASSERT_TRUE(blocks.contains(topic)) << topic;
    std::vector<std::string> listed;
    const auto& lines = blocks.at(topic);
    for (std::size_t l = 2; l < lines.size(); ++l) {  // after the sentence and a blank line
      const std::string& rest = lines[l];
      if (rest.find_first_not_of(' ') == std::string::npos) {
        break;  // a note may follow the list
      }
      std::size_t pos = 0;
      while (pos < rest.size()) {
        const std::size_t b = rest.find_first_not_of(' ', pos);
        if (b == std::string::npos) {
          break;
        }
        std::size_t e = rest.find("  ", b);
        if (e == std::string::npos) {
          e = rest.size();
        }
        listed.push_back(rest.substr(b, e - b));
        pos = e;
      }
    }
    std::vector<std::string> expected;
    for (const kvx::UnitRecord& u : kvx::units) {
      if (kvx::compatible(q.markers[0], u.marker())) {
        expected.emplace_back(u.name());
      }
    }
    EXPECT_EQ(listed, expected) << topic;
  }
  EXPECT_TRUE(blocks.contains("*MENU HELP"));
  EXPECT_TRUE(blocks.contains("*HISTORY HELP"));
}

// The help window on an 80-column screen is 73 columns wide, its text 71:
// a longer line of help is cut.
TEST(DataFiles, HelpLinesFitTheHelpWindow) {
  constexpr std::size_t help_text_cols = 80 - 7 - 2;
  for (const auto& [topic, lines] : blocks_of(read_file(source_data("help.dat")))) {
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), help_text_cols) << topic << ": " << line;
    }
  }
}

// Every help topic and choice list the screen definitions name is there.
TEST(DataFiles, NamedTopicsAndListsExist) {
  const toml::table defs = toml::parse_file(source_data("kvx1.toml").string());
  const auto help = blocks_of(read_file(source_data("help.dat")));
  const auto lists = blocks_of(read_file(source_data("clist.dat")));
  int named = 0;
  const auto check = [&](const toml::table& t) {
    if (auto topic = t["help"].value<std::string>()) {
      EXPECT_TRUE(help.contains(*topic)) << *topic;
      ++named;
    }
    if (auto list = t["choices"].value<std::string>()) {
      EXPECT_TRUE(lists.contains(*list)) << *list;
    }
  };
  for (const char* kind : {"form", "menu"}) {
    for (const toml::node& obj : *defs[kind].as_array()) {
      const toml::table& o = *obj.as_table();
      check(o);
      for (const char* part : {"field", "item"}) {
        if (const toml::array* parts = o[part].as_array()) {
          for (const toml::node& n : *parts) {
            check(*n.as_table());
          }
        }
      }
    }
  }
  EXPECT_GT(named, static_cast<int>(kvx::unit_count));
}

TEST(DataFiles, PrefixListEntriesStartWithAPrefixAndABlank) {
  const auto blocks = blocks_of(read_file(source_data("clist.dat")));
  ASSERT_TRUE(blocks.contains("*PREFIXES"));
  const auto& entries = blocks.at("*PREFIXES");
  ASSERT_EQ(entries.size(), kvx::prefix_count + 1);
  EXPECT_EQ(entries[0], kvx::no_prefix_entry);  // first, the entry that takes it away
  for (std::size_t i = 0; i < kvx::prefix_count; ++i) {
    const std::string& entry = entries[i + 1];
    const std::size_t blank = entry.find(' ');
    ASSERT_LT(blank, 6u) << entry;
    EXPECT_EQ(entry.substr(0, blank), kvx::prefix_names[i]);
  }
}

}  // namespace
