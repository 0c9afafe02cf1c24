// Reads the screen-definition file's TOML into checked definitions: every
// key, kind, range and name, and the objects items call.

#include <toml++/toml.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/definitions/cp437_text.h"
#include "screen/definitions/object_defs.h"
#include "screen/definitions/toml_ascii.h"
#include "screen/windows/runtime.h"

namespace scr::detail {

// The word is used in messages and matches the key the file writes, [[form]] or [[menu]]. Both the
// object's own messages and the unknown object message in read_definitions are built with it.
const char* kind_word(ObjectKind k) {
  return k == ObjectKind::form ? "form" : "menu";
}

std::string quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

namespace {

// Also bounds top and left, which run from -255 to 255. Pages count from 0, so the highest page,
// 255, makes a menu of 256 pages.
constexpr int max_extent = 255;  // rows, columns, widths, pages

int line_of(const toml::node& n) {
  return static_cast<int>(n.source().begin.line);
}

// Reads one TOML table, refusing keys it does not know and values of the
// wrong type or range. `where` names the object for messages.
class TableReader {
 public:
  // The file name and the table are held by reference, so a reader must not outlive the parsed
  // tree. The known keys are copied into a vector, because a braced list passed by a caller is
  // gone once the constructor returns.
  TableReader(const std::string& file, const toml::table& t, std::string where,
              std::initializer_list<std::string_view> known)
      : file_(file), t_(t), where_(std::move(where)), known_(known) {}

  // Refuses the first key the table may not hold (after the name is known,
  // so that the message names the object).
  void check_keys() const {
    // toml++ keeps a table sorted by key, so with several unknown keys the one named is the first
    // by spelling, not the first in the file.
    for (auto&& [k, v] : t_) {
      if (std::find(known_.begin(), known_.end(), k.str()) == known_.end()) {
        fail(line_of(v), "unknown key " + quoted(k.str()));
      }
    }
  }

  // Builds the message and throws it as a Refusal, for example: kvx1.toml:12: form "msgbar1":
  // missing rows. Since it never returns, the callers below use a pointer right after its null
  // check, with no else branch.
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
  // Called once the name has been read. Faults found before that carry the where given to the
  // constructor.
  void set_where(std::string where) { where_ = std::move(where); }
  bool has(std::string_view key) const { return t_.contains(key); }

  // Gives code page 437 bytes, not UTF-8, so size() counts screen cells: "meters²" is 8 bytes in
  // the file and 7 here. An absent optional key and a key set to "" both give an empty string; a
  // caller that must tell them apart asks has() first. A required key may still be empty, which is
  // why names are tested again by their readers.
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

  // Both bounds are inclusive. The fallback is returned without a range check, so a caller whose
  // default depends on the window must clip it first, as read_item does for width. With required
  // set, the fallback is never returned.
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
    // Compared as the 64-bit value toml++ holds, before narrowing to int. Cast first, 4294967297
    // would typically become 1 and pass as a valid number of rows.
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
    // A value over one byte is refused, not cut: 0x118 would otherwise quietly become 0x18.
    if (v == nullptr || v->get() < 0 || v->get() > 0xFF) {
      fail(line_of(*n), "bad attribute " + std::string(key) + " (0x00 to 0xFF)");
    }
    return static_cast<std::uint8_t>(v->get());
  }

  // Absent means false. Only a TOML boolean is taken, so shadow = 1 is refused.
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

  RoutineRef routine(std::string_view key) const {
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      return {};
    }
    return {text(key), line_of(*n)};
  }

  // The tables of an array of tables (absent: none).
  std::vector<const toml::table*> tables(std::string_view key) const {
    std::vector<const toml::table*> out;
    const toml::node* n = t_.get(key);
    if (n == nullptr) {
      return out;
    }
    // A single [form] header makes a plain table, not an array, and is refused here with a hint at
    // the right brackets.
    const auto* arr = n->as_array();
    if (arr == nullptr) {
      fail(line_of(*n), std::string(key) + " must be written [[" + std::string(key) + "]]");
    }
    // Elements are checked one by one, since an inline array such as form = [1, 2] is an array
    // too. The pointers collected point into the parsed tree and are good only while it lives.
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

// An absent border and "none" both give no border. An empty string is neither, so border = "" is
// refused as a bad border.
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

// A border takes one cell on each side: a bordered window of 3 rows and 80 columns leaves an area
// of 1 by 78. The border, rows and cols must be read before this is called. read_object demands at
// least 3 by 3 with a border, so the area is never smaller than 1 by 1 and the ranges built from
// it are never empty.
TextArea text_area(const ObjectDef& d) {
  int edge = d.border ? 2 : 0;
  return {d.rows - edge, d.cols - edge};
}

// Only the starting cell is checked against the text area. The text's length is not, so a text may
// run past the edge and still be accepted.
FixedText read_text(const std::string& file, const toml::table& t, const ObjectDef& d,
                    const std::string& where) {
  bool menu = d.kind == ObjectKind::menu;
  TableReader r(file, t, where,
                menu ? std::initializer_list<std::string_view>{"page", "row", "col", "text"}
                     : std::initializer_list<std::string_view>{"row", "col", "text"});
  r.check_keys();
  TextArea area = text_area(d);
  FixedText ft;
  // In a form, a page key has already been refused by check_keys, so 0 is the only page its texts
  // can have.
  ft.page = menu ? r.integer("page", 0, max_extent, 0) : 0;
  ft.row = r.integer("row", 0, area.rows - 1, 0, true);
  ft.col = r.integer("col", 0, area.cols - 1, 0, true);
  ft.text = r.text("text", true);
  return ft;
}

// The name is read before check_keys, so that a message about an unknown key can name the field.
FieldDef read_field(const std::string& file, const toml::table& t, const ObjectDef& d,
                    const std::string& where) {
  TableReader r(
      file, t, where,
      {"name", "row", "col", "width", "kind", "readonly", "locked", "help", "choices", "on_focus"});
  FieldDef f;
  f.line = r.line();
  f.name = r.text("name", true);
  if (f.name.empty()) {
    r.fail(f.line, "a field needs a name");
  }
  r.set_where(where + ", field " + quoted(f.name));
  r.check_keys();
  TextArea area = text_area(d);
  f.row = r.integer("row", 0, area.rows - 1, 0, true);
  f.col = r.integer("col", 0, area.cols - 1, 0, true);
  // The column must be read first, as it limits the width: in an area 80 wide, a field at column 7
  // may be 1 to 73 wide. A column is at most the area's last, so a width of 1 always fits.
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

// Takes the menu's definition as read so far: the window's size, the border and the item_on_
// routines must be in it already.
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
  // Only a missing text falls back to the name; text = "" stays empty.
  f.text = r.has("text") ? r.text("text") : f.name;
  f.page = r.integer("page", 0, max_extent, 0);
  f.row = r.integer("row", 0, area.rows - 1, 0, true);
  f.col = r.integer("col", 0, area.cols - 1, 0, true);
  // An empty text still gets a highlight one cell wide.
  int natural = std::max(1, static_cast<int>(f.text.size()));
  // The default is cut to the room left, while a written width that is too large is refused. With
  // an area 20 wide and a text of 8 at column 15, the default is 5, but width = 8 is an error.
  f.width = r.integer("width", 1, area.cols - f.col, std::min(natural, area.cols - f.col));
  f.help = r.text("help");
  // Asks has(), not whether the name is empty, so that an item's "" switches the menu's routine
  // off instead of inheriting it.
  f.on_highlight = r.has("on_highlight") ? r.routine("on_highlight") : d.item_on_highlight;
  f.on_select = r.has("on_select") ? r.routine("on_select") : d.item_on_select;
  f.call = r.text("call");
  if (!f.call.empty()) {
    // Kept because the called object may stand further down the file. The check in
    // read_definitions comes after every object is read and needs this line for its message.
    f.call_line = line_of(*t.get("call"));
  }
  return f;
}

const std::initializer_list<std::string_view> form_keys = {
    "name",        "top",        "left",      "rows",       "cols",  "border", "attr",
    "border_attr", "field_attr", "highlight", "focus_attr", "title", "help",   "shadow",
    "on_enter",    "on_esc",     "on_leave",  "text",       "field"};
// Differs from the forms' list beyond item and field: focus_attr is refused in a menu, and the two
// item_on_ keys are refused in a form.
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

// The order of reading matters: the name before the key check, the border before the sizes, and
// the sizes and the item_on_ routines before the texts and items that depend on them.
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
  d.top = r.integer("top", -max_extent, max_extent, centred);
  d.left = r.integer("left", -max_extent, max_extent, centred);
  d.border = border_named(r);
  // With a border, 3 is the least that leaves one row or column inside it.
  int least = d.border ? 3 : 1;
  d.rows = r.integer("rows", least, max_extent, 1, true);
  d.cols = r.integer("cols", least, max_extent, 1, true);
  d.attr = r.attribute("attr", 0x07);
  // Left unset when absent, here and for field_attr and focus_attr, so that a user of the
  // definition can tell no colour given from one that equals attr. The fallback passed to
  // attribute() is therefore never used.
  if (r.has("border_attr")) {
    d.border_attr = r.attribute("border_attr", d.attr);
  }
  if (r.has("field_attr")) {
    d.field_attr = r.attribute("field_attr", d.attr);
  }
  // A menu's highlighted item; a form's marked entry.
  d.highlight = r.attribute("highlight", 0x70);
  if (!menu && r.has("focus_attr")) {
    d.focus_attr = r.attribute("focus_attr", d.attr);
  }
  d.title = r.text("title");
  d.help = r.text("help");
  d.shadow = r.flag("shadow");
  d.on_enter = r.routine("on_enter");
  d.on_esc = r.routine("on_esc");
  d.on_leave = r.routine("on_leave");
  if (menu) {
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
  // Made anew for each object, so two forms may each have a field "from", but one form may not
  // have it twice.
  std::set<std::string, std::less<>> names;
  for (const toml::table* ft : fields) {
    FieldDef f = menu ? read_item(file, *ft, d, where) : read_field(file, *ft, d, where);
    if (!names.insert(f.name).second) {
      r.fail(f.line, std::string(menu ? "duplicate item " : "duplicate field ") + quoted(f.name));
    }
    // The page count is the highest page used plus one, so items on pages 0 and 2 give three
    // pages, the middle one empty. Fields never set a page, which leaves a form at one.
    d.pages = std::max(d.pages, f.page + 1);
    d.fields.push_back(std::move(f));
  }
  // Texts count too: a page holding only fixed text still extends the menu.
  for (const FixedText& ft : d.texts) {
    d.pages = std::max(d.pages, ft.page + 1);
  }
  if (menu && d.fields.empty()) {
    r.fail(d.line, "a menu needs at least one item");
  }
  return d;
}

}  // namespace

// Throws at the first fault, when lib may already hold the objects before it, so a lib must be
// dropped after a Refusal. On return, every non-empty call names an object in lib.
void read_definitions(DataLib& lib, std::string bytes) {
  // Each text goes once used: the file's bytes once converted, the
  // converted text once parsed (the tree holds copies), so neither is held
  // at the peak of the load.
  detail::AsciiToml ascii = detail::ascii_toml(bytes);
  bytes = std::string();
  if (!ascii.refused.empty()) {
    throw Refusal{lib.file + ":" + std::to_string(ascii.line) + ": " + ascii.refused};
  }
  toml::table root;
  // A syntax error from toml++ becomes a Refusal here, so callers have one kind of failure to
  // catch and one form of message.
  try {
    root = toml::parse(ascii.text, lib.file);
  } catch (const toml::parse_error& e) {
    throw Refusal{lib.file + ":" + std::to_string(e.source().begin.line) + ": " +
                  std::string(e.description())};
  }
  ascii.text = std::string();
  // With no object to name, a fault at the top level gives just the file and the line.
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
    // Line and name are copied out first, because d is moved from by the time add() reports a
    // duplicate. Forms and menus share one set of names, so a menu may not reuse a form's.
    const int line = d.line;
    std::string name = d.name;
    if (!lib.add(std::move(d))) {
      throw Refusal{lib.file + ":" + std::to_string(line) + ": duplicate object " + quoted(name)};
    }
  }
  // A second pass, since an item may call an object defined after its own menu. Only existence is
  // checked: an item that calls its own menu, or menus that call each other, pass here.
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

}  // namespace scr::detail
