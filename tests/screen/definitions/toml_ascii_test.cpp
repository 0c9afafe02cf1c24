// Characters outside ASCII in screen definitions: in texts in double quotes
// they are the text's own; anywhere else the file is refused with the line,
// before the TOML parser could meet them.

#include "support/forms_fixture.h"

namespace scr::testing {
namespace {

const NamedRoutine no_routines[] = {{"", nullptr}};

std::string menu_with(const std::string& item_lines) {
  return "[[menu]]\nname = \"m\"\nrows = 3\ncols = 20\n  [[menu.item]]\n  name = \"i\"\n  row = 0\n"
         "  col = 0\n" +
         item_lines;
}

struct Case {
  const char* name;
  std::string toml;
  const char* shown;    // the item's text in code page 437, or null when refused
  const char* message;  // after "<file>:" when refused
};

using NonAscii = FormsTest;

TEST_F(NonAscii, OnlyInTextsInDoubleQuotes) {
  const Case cases[] = {
      {"in_a_text", menu_with("  text = \"m²\"\n"), "m\xFD", nullptr},
      {"after_a_line_ending_backslash", menu_with("  text = \"\"\"\\\n  °C\"\"\"\n"),
       "\xF8"
       "C",
       nullptr},
      {"in_a_comment", "# ² and ³ and ° and €\n" + menu_with("  text = \"x\" # m²\n"), "x",
       nullptr},
      {"after_a_value", menu_with("  text = \"x\"\n  width = 2²\n"), nullptr,
       "10: a character outside ASCII must be in a text in double quotes"},
      {"in_a_bare_key", menu_with("  wïdth = 2\n"), nullptr,
       "9: a character outside ASCII must be in a text in double quotes"},
      {"in_a_literal_text", menu_with("  text = 'm²'\n"), nullptr,
       "9: a character outside ASCII must be in a text in double quotes"},
      {"in_a_quoted_key", menu_with("  \"wïdth\" = 2\n"), nullptr,
       "9: menu \"m\", item \"i\": unknown key \"wïdth\""},
      {"escaped", menu_with("  text = \"\\°\"\n"), nullptr,
       "9: a backslash before a character outside ASCII"},
      {"not_utf8", menu_with("  text = \"m\xC3\"\n"), nullptr, "9: not UTF-8 text"},
      {"cut_in_a_character", menu_with("  text = \"m\xC2"), nullptr, "9: not UTF-8 text"},
      {"overlong", menu_with("  text = \"\xC0\xAF\"\n"), nullptr, "9: not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = write_file("screens.toml", c.toml);
    std::string error;
    DataLibHandle lib = dl_open(path, &error);
    if (c.shown == nullptr) {
      EXPECT_FALSE(lib);
      EXPECT_EQ(error, path + ":" + c.message);
      continue;
    }
    ASSERT_TRUE(lib) << error;
    Object* menu = dl_mnget("m", no_routines, *lib, &error);
    ASSERT_NE(menu, nullptr) << error;
    EXPECT_EQ(field_get_text(*field_at(*menu, 0)), c.shown);
    object_free(menu);
  }
}

}  // namespace
}  // namespace scr::testing
