// The screen-definition loader. dl_open reads and checks the whole file
// (syntax, keys, kinds, ranges, names, the objects items call); fetching
// builds live objects from the checked definitions and resolves routine
// names, which needs the program's table.

#include "screen/datalib.h"

#include <toml++/toml.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "screen/internal/cp437_text.h"
#include "screen/internal/file_bytes.h"
#include "screen/internal/object_model.h"
#include "screen/internal/toml_ascii.h"
#include "screen/library.h"
#include "screen/memfile.h"
#include "screen/window.h"

namespace scr {

namespace {

// Screen definitions are small; anything larger is not one.
constexpr std::size_t max_file_bytes = 4 * 1024 * 1024;
// For pages this bounds the index, which starts at 0, so a menu can have up to 256 pages.
constexpr int max_extent = 255;  // rows, columns, widths, pages

// A routine's name as written, kept with its line because names are resolved only at a fetch. By
// then the TOML tree is gone, and a refusal must still point into the file.
struct RoutineRef {
  std::string name;  // empty: none
  int line = 0;
};

// One record serves both form fields and menu items. Members that belong to the other kind keep
// their defaults, and build relies on that when it copies them without asking which kind it has.
struct FieldDef {
  int line = 0;
  std::string name;
  std::string help;
  int row = 0;
  int col = 0;
  int width = 1;
  FieldKind kind = FieldKind::text;
  bool readonly = false;
  bool locked = false;
  std::string choices;
  RoutineRef on_focus;
  // Items.
  std::string text;
  int page = 0;
  RoutineRef on_highlight;
  RoutineRef on_select;
  std::string call;
  // The called object may stand further down the file, so the check waits until all objects are
  // read and needs this line for its message.
  int call_line = 0;
};

// An object as checked at load time. It holds copies and nothing that points into the TOML tree,
// so the tree can be freed while the definitions wait for a fetch.
struct ObjectDef {
  int line = 0;
  ObjectKind kind = ObjectKind::form;
  std::string name;
  int top = centred;
  int left = centred;
  int rows = 1;
  int cols = 1;
  std::optional<BorderSet> border;
  std::uint8_t attr = 0x07;
  std::optional<std::uint8_t> border_attr;
  // Left without a value when the key is absent, because the default depends on the kind: build
  // takes attr for a menu and 0x70 for a form.
  std::optional<std::uint8_t> field_attr;
  std::uint8_t highlight = 0x70;
  std::string title;
  std::string help;
  bool shadow = false;
  RoutineRef on_enter;
  RoutineRef on_esc;
  RoutineRef on_leave;
  // Menus: the routines of every item that names none of its own.
  RoutineRef item_on_highlight;
  RoutineRef item_on_select;
  std::vector<FixedText> texts;
  std::vector<FieldDef> fields;
  // One more than the highest page used by an item or a fixed text.
  int pages = 1;
};

const char* kind_word(ObjectKind k) {
  return k == ObjectKind::form ? "form" : "menu";
}

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

int line_of(const toml::node& n) {
  return static_cast<int>(n.source().begin.line);
}

// Thrown inside the loader only; dl_open and the fetches turn it into the
// message the caller gets.
struct Refusal {
  std::string message;
};

// Reads one TOML table, refusing keys it does not know and values of the
// wrong type or range. `where` names the object for messages.
class TableReader {
 public:
  // The file name and the table are held by reference and must outlive the reader. The known keys
  // are copied into a vector, since the array behind a braced list passed here is gone once the
  // constructor call ends.
  TableReader(const std::string& file, const toml::table& t, std::string where,
              std::initializer_list<std::string_view> known)
      : file_(file), t_(t), where_(std::move(where)), known_(known) {}

  // Refuses the first key the table may not hold (after the name is known,
  // so that the message names the object).
  void check_keys() const {
    // A toml++ table iterates in key order, so of two unknown keys the alphabetically first is
    // reported, not the first in the file.
    for (auto&& [k, v] : t_) {
      if (std::find(known_.begin(), known_.end(), k.str()) == known_.end()) {
        fail(line_of(v), "unknown key " + quoted(k.str()));
      }
    }
  }

  // Messages read file:line: where: what, for example: demo.toml:12: form "a", field "b": missing
  // row. As this never returns, callers may use a pointer right after the null check that leads
  // here.
  [[noreturn]] void fail(int line, const std::string& what) const {
    std::string prefix = file_ + ":" + std::to_string(line) + ": ";
    if (!where_.empty()) {
      prefix += where_ + ": ";
    }
    throw Refusal{prefix + what};
  }
  int line() const { return line_of(t_); }
  // The line of a key's value, or the table's when it is absent.
  int line(std::string_view key) const {
    const toml::node* n = t_.get(key);
    return n == nullptr ? line() : line_of(*n);
  }
  void set_where(std::string where) { where_ = std::move(where); }
  bool has(std::string_view key) const { return t_.contains(key); }

  // Returns code page 437 bytes, one for each character, so the size of the result is also its
  // width in columns. `required` refuses only an absent key; an empty string passes, which is why
  // the callers test names for emptiness themselves.
  std::string text(std::string_view key, bool required = false) const {
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      if (required) {
        fail(line(), "missing " + std::string(key));
      }
      return {};
    }
    const auto* s = n->as_string();
    if (s == nullptr) {
      fail(line_of(*n), std::string(key) + " must be a string");
    }
    auto cp = detail::cp437_from_utf8(s->get());
    if (!cp) {
      fail(line_of(*n), std::string(key) + " holds a character outside code page 437");
    }
    return *cp;
  }

  // The range applies to a written value only; the fallback is returned unchecked, so it may lie
  // outside lo to hi.
  int integer(std::string_view key, int lo, int hi, int fallback, bool required = false) const {
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      if (required) {
        fail(line(), "missing " + std::string(key));
      }
      return fallback;
    }
    const auto* v = n->as_integer();
    if (v == nullptr) {
      fail(line_of(*n), std::string(key) + " must be an integer");
    }
    // Compared at TOML's 64-bit width before the cast, so a huge number is refused instead of
    // being cut down to one that fits.
    if (v->get() < lo || v->get() > hi) {
      fail(line_of(*n),
           std::string(key) + " must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    return static_cast<int>(v->get());
  }

  std::uint8_t attribute(std::string_view key, std::uint8_t fallback) const {
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      return fallback;
    }
    const auto* v = n->as_integer();
    if (v == nullptr || v->get() < 0 || v->get() > 0xFF) {
      fail(line_of(*n), "bad attribute " + std::string(key) + " (0x00 to 0xFF)");
    }
    return static_cast<std::uint8_t>(v->get());
  }

  bool flag(std::string_view key) const {
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      return false;
    }
    const auto* v = n->as_boolean();
    if (v == nullptr) {
      fail(line_of(*n), std::string(key) + " must be true or false");
    }
    return v->get();
  }

  // An absent key gives an empty name, which later resolves to no routine. The line is that of the
  // value, not of the table.
  RoutineRef routine(std::string_view key) const {
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      return {};
    }
    return {text(key), line_of(*n)};
  }

  // The tables of an array of tables (absent: none).
  std::vector<const toml::table*> tables(std::string_view key) const {
    // The pointers lead into the parsed tree and are good only while its root lives.
    std::vector<const toml::table*> out;
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      return out;
    }
    const auto* arr = n->as_array();
    // A single table written [form] is not an array and is refused here, while an inline array of
    // tables passes like the [[form]] style.
    if (arr == nullptr) {
      fail(line_of(*n), std::string(key) + " must be written [[" + std::string(key) + "]]");
    }
    for (const toml::node& e : *arr) {
      const auto* t = e.as_table();
      if (t == nullptr) {
        fail(line_of(e), std::string(key) + " must be written [[" + std::string(key) + "]]");
      }
      out.push_back(t);
    }
    return out;
  }

 private:
  const std::string& file_;
  const toml::table& t_;
  std::string where_;
  std::vector<std::string_view> known_;
};

// An absent key and "none" mean the same. An empty string is neither, so it is refused as a bad
// border.
std::optional<BorderSet> border_named(const TableReader& r) {
  if (!r.has("border")) {
    return std::nullopt;
  }
  std::string b = r.text("border");
  if (b == "none") {
    return std::nullopt;
  }
  if (b == "single") {
    return border_single;
  }
  if (b == "double") {
    return border_double;
  }
  if (b == "block") {
    return border_block;
  }
  r.fail(r.line("border"), "bad border " + quoted(b) + " (none, single, double or block)");
}

struct TextArea {
  int rows;
  int cols;
};

// The room inside the border, which takes one cell on each side: 10 rows by 40 columns with a
// border leave 8 by 38. Positions of texts, fields and items count within this area. The border
// and both sizes must be set in `d` before the call.
TextArea text_area(const ObjectDef& d) {
  int edge = d.border ? 2 : 0;
  return {d.rows - edge, d.cols - edge};
}

FixedText read_text(const std::string& file, const toml::table& t, const ObjectDef& d,
                    const std::string& where) {
  bool menu = d.kind == ObjectKind::menu;
  // `page` is known for menus only, so a form's text that names a page is refused by check_keys.
  TableReader r(file, t, where,
                menu ? std::initializer_list<std::string_view>{"page", "row", "col", "text"}
                     : std::initializer_list<std::string_view>{"row", "col", "text"});
  r.check_keys();
  TextArea area = text_area(d);
  FixedText ft;
  ft.page = menu ? r.integer("page", 0, max_extent, 0) : 0;
  ft.row = r.integer("row", 0, area.rows - 1, 0, true);
  ft.col = r.integer("col", 0, area.cols - 1, 0, true);
  ft.text = r.text("text", true);
  return ft;
}

FieldDef read_field(const std::string& file, const toml::table& t, const ObjectDef& d,
                    const std::string& where) {
  TableReader r(
      file, t, where,
      {"name", "row", "col", "width", "kind", "readonly", "locked", "help", "choices", "on_focus"});
  FieldDef f;
  f.line = r.line();
  // The name is read before check_keys so that later messages can name the field. A missing name
  // is therefore reported with only the object's name in front.
  f.name = r.text("name", true);
  if (f.name.empty()) {
    r.fail(f.line, "a field needs a name");
  }
  r.set_where(where + ", field " + quoted(f.name));
  r.check_keys();
  TextArea area = text_area(d);
  f.row = r.integer("row", 0, area.rows - 1, 0, true);
  f.col = r.integer("col", 0, area.cols - 1, 0, true);
  // The upper limit keeps the field inside the area: with 38 columns and col 30, a width of 1 to 8
  // is accepted. It depends on col having been read first.
  f.width = r.integer("width", 1, area.cols - f.col, 1, true);
  std::string kind = r.has("kind") ? r.text("kind") : "text";
  if (kind == "text") {
    f.kind = FieldKind::text;
  } else if (kind == "numeric") {
    f.kind = FieldKind::numeric;
  } else {
    r.fail(r.line("kind"), "bad kind " + quoted(kind) + " (text or numeric)");
  }
  f.readonly = r.flag("readonly");
  f.locked = r.flag("locked");
  f.help = r.text("help");
  f.choices = r.text("choices");
  f.on_focus = r.routine("on_focus");
  return f;
}

FieldDef read_item(const std::string& file, const toml::table& t, const ObjectDef& d,
                   const std::string& where) {
  TableReader r(
      file, t, where,
      {"name", "text", "page", "row", "col", "width", "help", "on_highlight", "on_select", "call"});
  FieldDef f;
  f.line = r.line();
  f.name = r.text("name", true);
  if (f.name.empty()) {
    r.fail(f.line, "an item needs a name");
  }
  r.set_where(where + ", item " + quoted(f.name));
  r.check_keys();
  TextArea area = text_area(d);
  // The name doubles as the shown text only when the key is absent; an empty text that is written
  // stays empty.
  f.text = r.has("text") ? r.text("text") : f.name;
  f.page = r.integer("page", 0, max_extent, 0);
  f.row = r.integer("row", 0, area.rows - 1, 0, true);
  f.col = r.integer("col", 0, area.cols - 1, 0, true);
  // The default width is the text's length, at least 1 for an empty text and cut to what is left
  // of the row. A 12-character text at column 30 of 38 gets width 8. A written width that does not
  // fit is refused, not cut.
  int natural = std::max(1, static_cast<int>(f.text.size()));
  f.width = r.integer("width", 1, area.cols - f.col, std::min(natural, area.cols - f.col));
  f.help = r.text("help");
  // The test is for the key, not for a non-empty name, so an item can write an empty string to opt
  // out of the menu's common routine.
  f.on_highlight = r.has("on_highlight") ? r.routine("on_highlight") : d.item_on_highlight;
  f.on_select = r.has("on_select") ? r.routine("on_select") : d.item_on_select;
  f.call = r.text("call");
  if (!f.call.empty()) {
    // A non-empty call proves that the key is there, so the pointer is not null.
    f.call_line = line_of(*t.get("call"));
  }
  return f;
}

// Every key a form may hold. A key that read_object starts to read must be added here too, or
// check_keys refuses the files that use it.
const std::initializer_list<std::string_view> form_keys = {
    "name",   "top",         "left",       "rows",      "cols",  "border",
    "attr",   "border_attr", "field_attr", "highlight", "title", "help",
    "shadow", "on_enter",    "on_esc",     "on_leave",  "text",  "field"};
// The form's keys with `item` in place of `field`, plus the two routines that items inherit.
const std::initializer_list<std::string_view> menu_keys = {"name",
                                                           "top",
                                                           "left",
                                                           "rows",
                                                           "cols",
                                                           "border",
                                                           "attr",
                                                           "border_attr",
                                                           "field_attr",
                                                           "highlight",
                                                           "title",
                                                           "help",
                                                           "shadow",
                                                           "on_enter",
                                                           "on_esc",
                                                           "on_leave",
                                                           "item_on_highlight",
                                                           "item_on_select",
                                                           "text",
                                                           "item"};

// Reads one form or menu with everything in it. The order matters: the border decides the least
// size, the size bounds the positions of texts and fields, and the common item routines must be
// set before the items copy them.
ObjectDef read_object(const std::string& file, const toml::table& t, ObjectKind kind) {
  bool menu = kind == ObjectKind::menu;
  std::string word = kind_word(kind);
  TableReader r(file, t, "", menu ? menu_keys : form_keys);
  ObjectDef d;
  d.kind = kind;
  d.line = r.line();
  d.name = r.text("name", true);
  if (d.name.empty()) {
    r.fail(d.line, "a " + word + " needs a name");
  }
  std::string where = word + " " + quoted(d.name);
  r.set_where(where);
  r.check_keys();
  d.top = r.integer("top", -1, max_extent, centred);
  d.left = r.integer("left", -1, max_extent, centred);
  d.border = border_named(r);
  // A border takes two rows and two columns, so 3 is the least that leaves a cell inside.
  int least = d.border ? 3 : 1;
  d.rows = r.integer("rows", least, max_extent, 1, true);
  d.cols = r.integer("cols", least, max_extent, 1, true);
  d.attr = r.attribute("attr", 0x07);
  if (r.has("border_attr")) {
    d.border_attr = r.attribute("border_attr", d.attr);
  }
  // The value is set only when the key is written, so that build can tell an absent attribute from
  // one that equals attr.
  if (r.has("field_attr")) {
    d.field_attr = r.attribute("field_attr", d.attr);
  }
  // A menu's highlighted item; a form's marked entry.
  d.highlight = r.attribute("highlight", 0x70);
  d.title = r.text("title");
  d.help = r.text("help");
  d.shadow = r.flag("shadow");
  d.on_enter = r.routine("on_enter");
  d.on_esc = r.routine("on_esc");
  d.on_leave = r.routine("on_leave");
  if (menu) {
    // read_item copies these into each item that lacks its own, so they have to be read before the
    // item loop.
    d.item_on_highlight = r.routine("item_on_highlight");
    d.item_on_select = r.routine("item_on_select");
  }
  // Sized once: a menu's items are many, and a growing vector would hold
  // two copies of them at the peak of the load.
  const std::vector<const toml::table*> texts = r.tables("text");
  d.texts.reserve(texts.size());
  for (const toml::table* tt : texts) {
    d.texts.push_back(read_text(file, *tt, d, where));
  }
  const std::vector<const toml::table*> fields = r.tables(menu ? "item" : "field");
  d.fields.reserve(fields.size());
  std::set<std::string, std::less<>> names;
  for (const toml::table* ft : fields) {
    FieldDef f = menu ? read_item(file, *ft, d, where) : read_field(file, *ft, d, where);
    // Names need to be unique only within one object; two forms may each have a field of the same
    // name.
    if (!names.insert(f.name).second) {
      r.fail(f.line, std::string(menu ? "duplicate item " : "duplicate field ") + quoted(f.name));
    }
    // Pages count from 0, so an item on page 2 makes three pages, even if page 1 holds nothing.
    d.pages = std::max(d.pages, f.page + 1);
    d.fields.push_back(std::move(f));
  }
  // A fixed text can stand on a page beyond the last item and still adds to the count.
  for (const FixedText& ft : d.texts) {
    d.pages = std::max(d.pages, ft.page + 1);
  }
  if (menu && d.fields.empty()) {
    r.fail(d.line, "a menu needs at least one item");
  }
  return d;
}

}  // namespace

// The checked definitions in file order, with an index by name. The index stores positions, not
// pointers, because defs may move its elements as it grows. Forms and menus share one set of
// names. A pointer from find is good until the next add.
class DataLib {
 public:
  std::string file;
  std::vector<ObjectDef> defs;

  const ObjectDef* find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : &defs[it->second];
  }
  // False (and nothing added) when the name is taken. Found by name, not
  // by a walk over defs: a large file of many objects loads in n log n.
  bool add(ObjectDef d) {
    // The size before the push is the position the new definition will take. The name is copied
    // into the map here, before `d` is moved from.
    if (!by_name_.emplace(d.name, defs.size()).second) {
      return false;
    }
    defs.push_back(std::move(d));
    return true;
  }

 private:
  std::map<std::string, std::size_t, std::less<>> by_name_;
};

// Defined below DataLib because deleting it needs the complete type.
void DataLibClose::operator()(DataLib* lib) const {
  std::default_delete<DataLib>{}(lib);
}

namespace {

// Works in stages: convert the bytes, parse them, read the objects in order, then check the calls
// between them. A fault at any stage throws a Refusal, and `lib` may then hold part of the
// definitions; dl_open discards it.
void load_definitions(DataLib& lib, std::string bytes) {
  // Each text goes once used: the file's bytes once converted, the
  // converted text once parsed (the tree holds copies), so neither is held
  // at the peak of the load.
  detail::AsciiToml ascii = detail::ascii_toml(bytes);
  bytes = std::string();
  if (!ascii.refused.empty()) {
    throw Refusal{lib.file + ":" + std::to_string(ascii.line) + ": " + ascii.refused};
  }
  toml::table root;
  try {
    root = toml::parse(ascii.text, lib.file);
  } catch (const toml::parse_error& e) {
    // Syntax errors are rewritten to the same file:line form as the loader's own messages.
    throw Refusal{lib.file + ":" + std::to_string(e.source().begin.line) + ": " +
                  std::string(e.description())};
  }
  ascii.text = std::string();
  TableReader top(lib.file, root, "", {"form", "menu"});
  top.check_keys();
  // Objects in file order, whatever their kind, so the first fault found is
  // the first in the file.
  std::vector<std::pair<const toml::table*, ObjectKind>> order;
  for (const toml::table* t : top.tables("form")) {
    order.emplace_back(t, ObjectKind::form);
  }
  for (const toml::table* t : top.tables("menu")) {
    order.emplace_back(t, ObjectKind::menu);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return line_of(*a.first) < line_of(*b.first);
  });
  for (const auto& [t, kind] : order) {
    ObjectDef d = read_object(lib.file, *t, kind);
    const int line = d.line;
    // Copied for the message, since `d` is moved from by the time add reports a duplicate.
    std::string name = d.name;
    if (!lib.add(std::move(d))) {
      throw Refusal{lib.file + ":" + std::to_string(line) + ": duplicate object " + quoted(name)};
    }
  }
  // Run once all objects are in, so an item may call one defined later in the file. It also lets
  // collect use the result of find without a null check.
  for (const ObjectDef& d : lib.defs) {
    for (const FieldDef& f : d.fields) {
      if (!f.call.empty() && lib.find(f.call) == nullptr) {
        throw Refusal{lib.file + ":" + std::to_string(f.call_line) + ": " + kind_word(d.kind) +
                      " " + quoted(d.name) + ", item " + quoted(f.name) + ": unknown object " +
                      quoted(f.call)};
      }
    }
  }
}

// Resolves routine names against the program's table.
class Resolver {
 public:
  Resolver(const DataLib& lib, RoutineTable routines) : lib_(lib), routines_(routines) {}

  // An empty name means no routine and gives null. Otherwise the first entry with that name and a
  // routine wins, and finding none is a refusal that stops the whole fetch.
  Routine operator()(const RoutineRef& ref, const std::string& where) const {
    if (ref.name.empty()) {
      return nullptr;
    }
    for (const NamedRoutine& nr : routines_) {
      // An entry with an empty name ends the table early; those after it are not looked at.
      if (nr.name.empty()) {
        break;
      }
      // An entry with the right name but a null routine is passed over, so the name counts as
      // unknown unless a later entry supplies one.
      if (nr.name == ref.name && nr.routine != nullptr) {
        return nr.routine;
      }
    }
    throw Refusal{lib_.file + ":" + std::to_string(ref.line) + ": " + where + ": unknown routine " +
                  quoted(ref.name)};
  }

 private:
  const DataLib& lib_;
  RoutineTable routines_;
};

// Makes a live object from its definition without registering it. If a routine name is refused
// halfway, the unique_ptr frees what was built so far.
std::unique_ptr<Object> build(const DataLib& lib, const ObjectDef& d, RoutineTable routines,
                              MemFile* lists) {
  Resolver resolve(lib, routines);
  std::string where = std::string(kind_word(d.kind)) + " " + quoted(d.name);
  auto obj = std::make_unique<Object>();
  obj->name = d.name;
  obj->kind = d.kind;
  obj->help = d.help;
  obj->title = d.title;
  obj->attr = d.attr;
  // Without a field_attr of its own, a menu's items take the menu's colours and a form's fields
  // get 0x70.
  obj->field_attr = d.field_attr.value_or(d.kind == ObjectKind::menu ? d.attr : 0x70);
  obj->highlight = d.highlight;
  obj->texts = d.texts;
  obj->pages = d.pages;
  obj->on_enter = resolve(d.on_enter, where);
  obj->on_esc = resolve(d.on_esc, where);
  obj->on_leave = resolve(d.on_leave, where);
  for (const FieldDef& fd : d.fields) {
    auto f = std::make_unique<Field>();
    std::string fwhere =
        where + (d.kind == ObjectKind::menu ? ", item " : ", field ") + quoted(fd.name);
    // The raw pointer stays right when `obj` is moved later, because only the owning pointer moves
    // and not the Object.
    f->owner = obj.get();
    f->name = fd.name;
    f->help = fd.help;
    f->row = fd.row;
    f->col = fd.col;
    f->width = fd.width;
    f->kind = fd.kind;
    f->readonly = fd.readonly;
    f->locked = fd.locked;
    f->display = fd.text;
    f->page = fd.page;
    f->call = fd.call;
    if (d.kind == ObjectKind::form) {
      f->on_focus = resolve(fd.on_focus, fwhere);
    }
    // Form fields leave both names empty and so get null here.
    f->on_highlight = resolve(fd.on_highlight, fwhere);
    f->on_select = resolve(fd.on_select, fwhere);
    f->choices_key = fd.choices;
    if (!f->choices_key.empty()) {
      // Without a memory file, or without a block of that name in it, the choices are left
      // unfilled and no error is raised.
      if (lists != nullptr) {
        if (auto block = mf_block(*lists, f->choices_key)) {
          f->choices = std::move(*block);
        }
      }
      // Created whether or not a block was found: the key alone decides that the field has a list
      // window.
      f->list_window = window_create(0, 0, 3, 3, form_template_attr(), &border_single);
    }
    obj->fields.push_back(std::move(f));
  }
  const BorderSet* border = d.border ? &*d.border : nullptr;
  obj->window = window_create(d.top, d.left, d.rows, d.cols, d.attr, border);
  // The title and the page label use the border's attribute too, so they match the frame.
  std::uint8_t battr = d.border_attr.value_or(d.attr);
  window_set_border_attr(*obj->window, battr);
  window_set_title(*obj->window, d.title, TitlePos::top_center, battr);
  window_set_shadow(*obj->window, d.shadow);
  window_set_help(*obj->window, d.help);
  // Only a menu with more than one page gets a label window.
  if (d.kind == ObjectKind::menu && d.pages > 1) {
    obj->page_label = window_create(0, 0, 1, 1, battr, nullptr);
  }
  return obj;
}

// The parsed tree is the largest thing the program ever holds, and it is
// gone once the definitions are read; without this its pages would stay
// resident for the whole run, on top of everything touched later.
void give_back_freed_heap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// A caller that passes null gets no message and learns of the failure from the null result alone.
void set_error(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
}

// Builds the object and, for a menu, every object its items call, before
// registering any of them: a refusal leaves nothing half fetched.
void collect(const DataLib& lib, const ObjectDef& d, RoutineTable routines, MemFile* lists,
             std::vector<std::unique_ptr<Object>>& out, std::set<std::string>& seen) {
  // `seen` stops endless recursion when menus call each other: if A calls B and B calls A, the
  // second visit to A returns at once. An object that is already registered is not built again,
  // and its calls are not followed.
  if (!seen.insert(d.name).second || object_find(d.name) != nullptr) {
    return;
  }
  // Added before the calls are followed, so the object asked for is first in `out`; fetch depends
  // on that.
  out.push_back(build(lib, d, routines, lists));
  for (const FieldDef& f : d.fields) {
    if (!f.call.empty()) {
      // Only menu items carry a call, and menus are fetched without lists, so passing null here
      // drops nothing.
      collect(lib, *lib.find(f.call), routines, nullptr, out, seen);
    }
  }
}

// Looks up the definition, returns the object if it is already registered, and otherwise builds it
// with all it calls. An object of the other kind is reported as absent, with the same message as
// an unknown name.
Object* fetch(std::string_view name, ObjectKind kind, RoutineTable routines, MemFile* lists,
              DataLib& lib, std::string* error) {
  const ObjectDef* d = lib.find(name);
  if (d == nullptr || d->kind != kind) {
    set_error(error, lib.file + ": no " + kind_word(kind) + " " + quoted(name));
    return nullptr;
  }
  // A repeated fetch returns the existing object, so the routines and lists passed this time have
  // no effect on it.
  if (Object* known = object_find(name)) {
    return known;
  }
  std::vector<std::unique_ptr<Object>> built;
  std::set<std::string> seen;
  try {
    collect(lib, *d, routines, lists, built, seen);
  } catch (const Refusal& r) {
    // Nothing has been registered yet; the objects built so far are freed with `built`.
    set_error(error, r.message);
    return nullptr;
  }
  Object* first = nullptr;
  for (auto& obj : built) {
    // Registering takes over ownership, so from here on only the returned pointer is used. The
    // first one is the object that was asked for.
    Object* kept = detail::object_register(std::move(obj));
    if (first == nullptr) {
      first = kept;
    }
  }
  return first;
}

}  // namespace

DataLibHandle dl_open(const std::string& path, std::string* error) {
  std::optional<std::string> bytes = detail::read_regular_file(path, max_file_bytes);
  if (!bytes) {
    set_error(error, path + ": cannot read the screen definitions");
    return nullptr;
  }
  // The handle has its own deleter, so the object is released from the plain unique_ptr and handed
  // over.
  DataLibHandle lib(std::make_unique<DataLib>().release());
  lib->file = path;
  try {
    load_definitions(*lib, std::move(*bytes));
  } catch (const Refusal& r) {
    // Returning null also destroys the handle and with it any definitions read before the fault.
    set_error(error, r.message);
    return nullptr;
  }
  // Called after load_definitions has returned, because the parsed tree is destroyed only then.
  give_back_freed_heap();
  return lib;
}

// Leaves the handle null, so closing it a second time does nothing.
void dl_close(DataLibHandle& lib) {
  lib.reset();
}

// `lists` supplies the choice lists the form's fields name; it may be null.
Object* form_load(std::string_view name, RoutineTable routines, MemFile* lists, DataLib& lib,
                  std::string* error) {
  return fetch(name, ObjectKind::form, routines, lists, lib, error);
}

// Menu items have no choice lists, so no memory file is asked for.
Object* dl_mnget(std::string_view name, RoutineTable routines, DataLib& lib, std::string* error) {
  return fetch(name, ObjectKind::menu, routines, nullptr, lib, error);
}

}  // namespace scr
