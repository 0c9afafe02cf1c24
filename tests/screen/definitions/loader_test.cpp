// The screen-definition loader: what it fetches, and every refusal with
// the file, line and name in its message.

#include "screen/forms/object_model.h"
#include "screen/text/memfile.h"
#include "screen/windows/window.h"
#include "support/forms_fixture.h"

namespace scr::testing {
namespace {

// Stands in for any routine a definition may name. The loader tests bind it and compare its
// address; what it returns plays no part in their checks.
Next known(Object*) {
  return Next::stay;
}

// Two names share one function, so a fetch succeeds only if both "known" (the form's on_enter) and
// "also" (the field's on_focus) are looked up by name. Dropping either makes "bar1" unfetchable.
const NamedRoutine routines[] = {{"known", known}, {"also", known}, {"", nullptr}};

const char* good = R"toml([[form]]
name = "bar1"
top = 22
left = 0
rows = 3
cols = 80
border = "block"
attr = 0x18
border_attr = 0x17
field_attr = 0x1F
title = " Bar "
help = "*BAR"
shadow = true
on_enter = "known"
  [[form.field]]
  name = "from"
  row = 0
  col = 1
  width = 30
  help = "*FROM"
  choices = "*PREFIXES"
  on_focus = "also"

[[menu]]
name = "main1"
rows = 5
cols = 20
  [[menu.item]]
  name = "meters²_areb"
  text = "sq meters²"
  row = 0
  col = 0
  call = "extra"

[[form]]
name = "extra"
rows = 2
cols = 10
)toml";

using LoaderTest = FormsTest;

TEST_F(LoaderTest, FetchesFormsAndMenusWithWhatTheyCall) {
  DataLib& lib = open(good);
  std::string error;
  // No choice lists are passed, although the field names the block "*PREFIXES". The fetch must
  // still succeed, and the field must still report choices and own a list window.
  Object* bar = form_load("bar1", routines, nullptr, lib, &error);
  ASSERT_NE(bar, nullptr) << error;
  EXPECT_EQ(object_find("bar1"), bar);
  EXPECT_EQ(object_kind(*bar), ObjectKind::form);
  EXPECT_EQ(object_help(*bar), "*BAR");
  Window& w = object_window(*bar);
  EXPECT_EQ(window_top(w), 22);
  EXPECT_EQ(window_cols(w), 80);
  EXPECT_EQ(window_attr(w), 0x18);
  EXPECT_TRUE(w.shadow);
  EXPECT_EQ(w.border, border_block);
  EXPECT_EQ(w.border_attr, 0x17);
  EXPECT_EQ(w.title, " Bar ");
  Field* from = field_at(*bar, 0);
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(field_help(*from), "*FROM");
  EXPECT_TRUE(field_has_choices(*from));
  EXPECT_NE(field_list_window(*from), nullptr);

  // Opening the file fetches nothing by itself: "extra" is defined in it but becomes findable only
  // once the menu whose item calls it has been fetched.
  EXPECT_EQ(object_find("extra"), nullptr);
  Object* menu = dl_mnget("main1", routines, lib, &error);
  ASSERT_NE(menu, nullptr) << error;
  EXPECT_NE(object_find("extra"), nullptr);
  // Texts are code page 437 inside: the superscript two is the byte 0xFD.
  EXPECT_EQ(field_name_at(*menu, 0), "meters\xFD_areb");
  EXPECT_EQ(field_get_text(*field_at(*menu, 0)), "sq meters\xFD");
  // Centred when top and left are not given.
  EXPECT_EQ(window_top(object_window(*menu)), 10);
  // The expected corner follows from a screen of 25 rows by 80 columns: (25 - 5) / 2 = 10 for the
  // top and (80 - 20) / 2 = 30 for the left.
  EXPECT_EQ(window_left(object_window(*menu)), 30);

  // Fetching again gives the object already fetched; freeing forgets it.
  EXPECT_EQ(form_load("bar1", routines, nullptr, lib, &error), bar);
  object_free(bar);
  EXPECT_EQ(object_find("bar1"), nullptr);
  // Freeing a null object has to be accepted and do nothing.
  object_free(nullptr);
  dl_close(lib_handle);
  // Closing a handle that is already closed must be harmless, so the same call is made twice.
  dl_close(lib_handle);
}

TEST_F(LoaderTest, ChoiceListsComeFromTheBlockTheFieldNames) {
  auto lists = mf_create(10, 20);
  // The wanted block is deliberately not the first. The loader has to pass over "*OTHER" and its
  // line "x", then start after the "*PREFIXES" heading, which makes "kilo  10^3" choice 0.
  mf_rd(*lists, write_file("clist.dat", "*OTHER\nx\n*PREFIXES\nkilo  10^3\nmega  10^6\n"));
  DataLib& lib = open(good);
  Object* bar = form_load("bar1", routines, lists.get(), lib);
  ASSERT_NE(bar, nullptr);
  Field& from = *field_at(*bar, 0);
  EXPECT_EQ(choice_current(from), 0);
  EXPECT_EQ(choice_get(from), "kilo  10^3");
}

TEST_F(LoaderTest, UnknownNamesAtFetchTime) {
  DataLib& lib = open(good);
  std::string error;
  // Leaves out "also", so the form's on_enter can be bound but its field's on_focus cannot.
  const NamedRoutine only_known[] = {{"known", known}};
  EXPECT_EQ(form_load("bar1", only_known, nullptr, lib, &error), nullptr);
  std::string file = (dir / "screens.toml").string();
  EXPECT_EQ(error, file + ":22: form \"bar1\", field \"from\": unknown routine \"also\"");
  // A failed fetch must leave nothing behind under the form's name, or a later fetch would find a
  // half-built object and return it.
  EXPECT_EQ(object_find("bar1"), nullptr);

  EXPECT_EQ(form_load("nothing", routines, nullptr, lib, &error), nullptr);
  EXPECT_EQ(error, file + ": no form \"nothing\"");
  // "main1" does exist, but as a menu. Each fetch function looks only among its own kind, and
  // reports the name as absent, with no line number because there is no place in the file to point
  // at.
  EXPECT_EQ(form_load("main1", routines, nullptr, lib, &error), nullptr);
  EXPECT_EQ(error, file + ": no form \"main1\"");
  EXPECT_EQ(dl_mnget("bar1", routines, lib, &error), nullptr);
  EXPECT_EQ(error, file + ": no menu \"bar1\"");
}

// The plain function a routine holds; null when it holds none.
using Plain = Next (*)(Object*);
Plain plain(const Routine& r) {
  // target() gives a pointer to the stored function pointer only if the stored type is exactly
  // Plain. A routine wrapped in a lambda would come back as null here, just like an empty one.
  const Plain* p = r.target<Plain>();
  return p == nullptr ? nullptr : *p;
}

// Told apart by their addresses: each does something of its own.
Next highlighted(Object*) {
  return Next::stay;
}
Next chosen(Object*) {
  return Next::leave;
}

TEST_F(LoaderTest, ItemsTakeTheMenusRoutinesUnlessTheyNameTheirOwn) {
  const NamedRoutine table[] = {
      {"highlighted", highlighted}, {"chosen", chosen}, {"known", known}, {"", nullptr}};
  // Item "plain" names no routines and so shows what is inherited; item "own" writes both keys and
  // so shows what is overridden.
  DataLib& lib = open(R"toml([[menu]]
name = "m"
rows = 5
cols = 20
item_on_highlight = "highlighted"
item_on_select = "chosen"
  [[menu.item]]
  name = "plain"
  row = 0
  col = 0
  [[menu.item]]
  name = "own"
  row = 1
  col = 0
  on_highlight = "known"
  on_select = ""
  call = "f"
[[form]]
name = "f"
rows = 1
cols = 1
)toml");
  std::string error;
  Object* menu = dl_mnget("m", table, lib, &error);
  ASSERT_NE(menu, nullptr) << error;
  EXPECT_EQ(plain(field_at(*menu, 0)->on_highlight), &highlighted);
  EXPECT_EQ(plain(field_at(*menu, 0)->on_select), &chosen);
  EXPECT_EQ(plain(field_at(*menu, 1)->on_highlight), &known);
  // The item writes on_select itself and ends up with no routine, not with the menu's "chosen".
  // Writing the key is therefore different from leaving it out.
  EXPECT_FALSE(field_at(*menu, 1)->on_select);

  // A name the program does not know is refused where it is written.
  DataLib& other = open(R"toml([[menu]]
name = "m2"
rows = 5
cols = 20
item_on_select = "chosn"
  [[menu.item]]
  name = "i"
  row = 0
  col = 0
)toml");
  EXPECT_EQ(dl_mnget("m2", table, other, &error), nullptr);
  EXPECT_EQ(error, (dir / "screens.toml").string() +
                       ":5: menu \"m2\", item \"i\": unknown routine \"chosn\"");
}

TEST_F(LoaderTest, RefusalsNameFileLineAndName) {
  struct Case {
    const char* toml;
    const char* message;  // after "<file>:"
  };
  // A bad value or unknown key is reported at its own line, while a missing key or a duplicate
  // name is reported at the header of its table. Forms and menus share one set of names. Limits
  // depend on the surrounding form: with cols = 9 and a field at col 5, width may be at most 9 - 5
  // = 4, and a border takes two rows, so rows must then be at least 3.
  const Case cases[] = {
      {"[[form]\nname = \"a\"\n", "1: "},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 1\n[[form]]\nname = \"a\"\nrows = 1\ncols = 1\n",
       "5: duplicate object \"a\""},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 1\n[[menu]]\nname = \"a\"\nrows = 1\ncols = "
       "1\n[[menu.item]]\nname = \"i\"\nrow = 0\ncol = 0\n",
       "5: duplicate object \"a\""},
      {"[[form]]\nname = \"a\"\nrows = 2\ncols = 9\n[[form.field]]\nname = \"f\"\nrow = 0\ncol = "
       "0\nwidth = 1\n[[form.field]]\nname = \"f\"\nrow = 1\ncol = 0\nwidth = 1\n",
       "10: form \"a\": duplicate field \"f\""},
      {"[[menu]]\nname = \"m\"\nrows = 2\ncols = 9\n[[menu.item]]\nname = \"i\"\nrow = 0\ncol = "
       "0\n[[menu.item]]\nname = \"i\"\nrow = 1\ncol = 0\n",
       "9: menu \"m\": duplicate item \"i\""},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 1\nwidht = 3\n",
       "5: form \"a\": unknown key \"widht\""},
      {"[[form]]\nname = \"a\"\nrows = 2\ncols = 9\n[[form.field]]\nname = \"f\"\nrow = 0\ncol = "
       "0\nwidth = 1\nkind = \"date\"\n",
       "10: form \"a\", field \"f\": bad kind \"date\" (text or numeric)"},
      {"[[form]]\nname = \"a\"\nrows = 3\ncols = 3\nborder = \"wavy\"\n",
       "5: form \"a\": bad border \"wavy\" (none, single, double or block)"},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 1\nattr = 0x100\n",
       "5: form \"a\": bad attribute attr (0x00 to 0xFF)"},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 1\nattr = \"red\"\n",
       "5: form \"a\": bad attribute attr (0x00 to 0xFF)"},
      {"[[menu]]\nname = \"m\"\nrows = 2\ncols = 9\n[[menu.item]]\nname = \"i\"\nrow = 0\ncol = "
       "0\ncall = \"nowhere\"\n",
       "9: menu \"m\", item \"i\": unknown object \"nowhere\""},
      {"[[form]]\nrows = 1\ncols = 1\n", "1: missing name"},
      {"[[form]]\nname = \"a\"\ncols = 1\n", "1: form \"a\": missing rows"},
      {"[[form]]\nname = \"a\"\nrows = 2\ncols = 9\n[[form.field]]\nname = \"f\"\nrow = 0\ncol = "
       "5\nwidth = 5\n",
       "9: form \"a\", field \"f\": width must be from 1 to 4"},
      {"[[form]]\nname = \"a\"\nrows = 2\ncols = 9\nborder = \"single\"\n",
       "3: form \"a\": rows must be from 3 to 255"},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 9\ntitle = \"\xE2\x82\xAC\"\n",
       "5: form \"a\": title holds a character outside code page 437"},
      {"[[menu]]\nname = \"m\"\nrows = 2\ncols = 9\n",
       "1: menu \"m\": a menu needs at least one item"},
      {"form = 3\n", "1: form must be written [[form]]"},
      {"[[widget]]\nname = \"a\"\n", "1: unknown key \"widget\""},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 5\n[[form.text]]\nrow = 0\ncol = 5\ntext = "
       "\"x\"\n",
       "7: form \"a\": col must be from 0 to 4"},
      {"[[form]]\nname = \"a\"\nrows = 1\ncols = 5\nshadow = 1\n",
       "5: form \"a\": shadow must be true or false"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::string path = write_file("bad.toml", c.toml);
    DataLibHandle lib = dl_open(path, &error);
    EXPECT_FALSE(lib) << c.toml;
    // Only the start of the error is compared: the path, one colon and the expected text. This
    // lets the syntax error case give just "1: " and leave the rest of the wording to the parser.
    EXPECT_EQ(error.substr(0, path.size() + 1 + std::string(c.message).size()),
              path + ":" + c.message)
        << c.toml;
  }
  std::string error;
  EXPECT_FALSE(dl_open((dir / "missing.toml").string(), &error));
  EXPECT_EQ(error, (dir / "missing.toml").string() + ": cannot read the screen definitions");
  // A directory exists but has no contents to read as a file, and must give the same message as a
  // missing file.
  EXPECT_FALSE(dl_open(dir.string(), &error));  // a directory
  EXPECT_EQ(error, dir.string() + ": cannot read the screen definitions");
}

TEST_F(LoaderTest, NeverCrashesOnDamagedFiles) {
  std::string base = good;
  // Every cut of a good file, and a few byte flips: refused or accepted,
  // never a crash.
  for (std::size_t n = 0; n < base.size(); n += 7) {
    std::string error;
    DataLibHandle lib = dl_open(write_file("cut.toml", base.substr(0, n)), &error);
    // A cut can fall where the remaining text is still valid, so the fetches run too. Their
    // results are ignored, since a shortened file may rightly lack an object or a routine.
    if (lib) {
      form_load("bar1", routines, nullptr, *lib, &error);
      dl_mnget("main1", routines, *lib, &error);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  // The length 3 is needed because the first byte is zero; without it the string would be built
  // empty. Unlike the cuts above, each of these inputs must be refused.
  for (const std::string& junk : {std::string("\0\1\2", 3), std::string("\xFF\xFE"),
                                  std::string("[[form]]\nname = \"\xC3\"\n"), std::string("=\n")}) {
    std::string error;
    EXPECT_FALSE(dl_open(write_file("junk.toml", junk), &error));
  }
}

}  // namespace
}  // namespace scr::testing
