// Writes the program's data files from the unit catalogue, so that the unit
// menu, the compatible-unit help topics and the prefix lists can never
// disagree with the units the converters know.
//
//   kalvex_gen_data <data folder> [<output folder>]
//
// reads the fixed forms and help topics from the data folder's templates/
// and writes kvx1.toml, help.dat and clist.dat to the output folder (the
// data folder itself when none is given). Run it by hand after a change to
// the catalogue or the templates and commit what it wrote; a test compares
// the committed files with what it writes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/forms/menu_columns.h"
#include "services/unit_menu.h"
#include "units/base/catalogue.h"

namespace {

using kvx::Quantity;
using kvx::quantity_topic;
using kvx::UnitRecord;

// --- the unit menu's layout ---------------------------------------------------

// The menu window fills an 80 x 25 screen above the unit bar: 21 rows by 80
// with a border (the program lays it out again for a larger screen).
constexpr int menu_rows = 21;
constexpr int menu_cols = 80;

struct Item {
  std::string name;
  std::string text;
  std::string help;
  std::string call;  // the form the item runs; empty for a unit item
};

// The item name: the unit name in the marker form when it is a plain word,
// else its letters and digits followed by the alias code.
std::string item_name(const UnitRecord& u) {
  if (u.alias().empty()) {
    return std::string(u.name()) + std::string(u.marker());
  }
  std::string shortname;
  for (char c : u.name()) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      shortname += c;
    }
  }
  return shortname + std::string(u.alias());
}

constexpr std::string_view si_item_name = "siprefixes";
constexpr std::string_view si_topic = "*SI PREFIXES";

// The items in the order of the groups (kvx::unit_menu_groups).
std::vector<Item> menu_items() {
  std::vector<Item> items;
  for (const Quantity& q : kvx::quantities) {
    for (const UnitRecord& u : q.unit_records()) {
      items.push_back({item_name(u), std::string(u.name()), quantity_topic(q), ""});
    }
  }
  items.push_back({std::string(si_item_name), "SI prefixes", std::string(si_topic), "scicalc"});
  return items;
}

// --- TOML writing -------------------------------------------------------------------

// A TOML basic string. The catalogue is code page 437; the bytes above
// 0x7F it holds, the superscripts 0xFD and 0xFC, are written as their
// Unicode characters (the loader turns them back into the bytes).
std::string toml_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == 0xFD) {
      out += "\\u00B2";
    } else if (c == 0xFC) {
      out += "\\u00B3";
    } else if (c < 0x20 || c > 0x7E) {
      std::fprintf(stderr, "kalvex_gen_data: no TOML form for byte 0x%02X\n", c);
      std::exit(1);
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

void put(std::string& out, std::string_view key, std::string_view value) {
  out += std::string(key) + " = " + toml_string(value) + "\n";
}
void put(std::string& out, std::string_view key, int value) {
  out += std::string(key) + " = " + std::to_string(value) + "\n";
}
void put_attr(std::string& out, std::string_view key, int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", value);
  out += std::string(key) + " = " + buf + "\n";
}

void put_text(std::string& out, std::string_view table, int row, int col, std::string_view text) {
  out += "  [[" + std::string(table) + ".text]]\n";
  put(out, "  row", row);
  put(out, "  col", col);
  put(out, "  text", text);
}

// The longest field text: a prefix run together with the longest unit name.
std::size_t longest_prefixed_name() {
  std::size_t unit = 0;
  for (const UnitRecord& u : kvx::units) {
    unit = std::max(unit, u.name().size());
  }
  std::size_t prefix = 0;
  for (std::string_view p : kvx::prefix_names) {
    prefix = std::max(prefix, p.size());
  }
  return unit + prefix;
}

// The power of ten of a prefix, from the catalogue's own factors.
int prefix_power(std::size_t i) {
  return static_cast<int>(std::lround(std::log10(kvx::prefix_factors[i])));
}

// "kilo    1E+03": the prefix, blanks, its power of ten.
std::string prefix_entry(std::size_t i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%-8s1E%+03d", std::string(kvx::prefix_names[i]).c_str(),
                prefix_power(i));
  return buf;
}

// --- templates ------------------------------------------------------------------

// A template's text without its own "## " comment lines, or an exit with a
// message when it cannot be read.
std::string read_template(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    std::cerr << "kalvex_gen_data: cannot read " << path.string() << "\n";
    std::exit(1);
  }
  std::string out;
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("## ", 0) != 0) {
      out += line + "\n";
    }
  }
  return out;
}

// Puts `value` in the place of every @name@; a name left over is a template
// this program does not know how to fill.
std::string filled(std::string text,
                   std::initializer_list<std::pair<std::string_view, std::string>> values) {
  for (const auto& [name, value] : values) {
    const std::string mark = "@" + std::string(name) + "@";
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
      text.replace(at, mark.size(), value);
    }
  }
  if (const std::size_t at = text.find('@'); at != std::string::npos) {
    std::cerr << "kalvex_gen_data: unknown name in a template: "
              << text.substr(at, text.find('\n', at) - at) << "\n";
    std::exit(1);
  }
  return text;
}

// The prefix reference's table: two columns of eight, from row 2.
std::string prefix_table() {
  std::string out;
  const std::size_t half = kvx::prefix_count / 2;
  for (std::size_t i = 0; i < half; ++i) {
    const int row = 2 + static_cast<int>(i);
    put_text(out, "form", row, 5, prefix_entry(i));
    put_text(out, "form", row, 29, prefix_entry(i + half));
  }
  // The template has the placeholder on a line of its own.
  out.pop_back();
  return out;
}

constexpr int unit_bar_rows = 3;

// The unit bar's top, counted from the bottom: just above the key bar on
// the bottom row, on a screen of any height (the fourth row from the
// bottom, below the unit menu at 80 x 25).
std::string unit_bar_top() {
  return std::to_string(-(unit_bar_rows + 1));
}

// The unit bar, the value form and the prefix reference.
std::string fixed_forms(const std::filesystem::path& templates) {
  const int field_width = static_cast<int>(longest_prefixed_name()) + 1;
  return filled(read_template(templates / "forms.toml"),
                {{"UNIT_BAR_TOP", unit_bar_top()},
                 {"UNIT_FIELD_WIDTH", std::to_string(field_width)},
                 {"PREFIX_TABLE", prefix_table()}});
}

std::string unit_menu() {
  const std::vector<Item> items = menu_items();
  const scr::MenuColumns layout =
      scr::lay_out_columns(kvx::unit_menu_groups(), menu_rows - 2, menu_cols - 2);
  std::string out;
  out += "# The unit menu: every unit of the catalogue, grouped by quantity.\n";
  out += "# Item names carry the unit's quantity marker or its alias code.\n";
  out += "[[menu]]\n";
  put(out, "name", "mainmen1");
  put(out, "top", 0);
  put(out, "left", -1);  // centred on a wider screen
  put(out, "rows", menu_rows);
  put(out, "cols", menu_cols);
  put(out, "border", "double");
  put_attr(out, "attr", 0x17);
  put_attr(out, "highlight", 0x70);
  put(out, "title", " K A L V E X   U N I T   C O N V E R T E R ");
  put(out, "help", "*UNIT MENU");
  put(out, "on_enter", "set_key_main");
  // The items' routines once for the menu, and page 0 left to its default:
  // every key is a node of the parsed tree, which is the largest thing the
  // program ever holds.
  put(out, "item_on_highlight", "getunitname");
  put(out, "item_on_select", "getmsgbar");
  for (const scr::MenuHeading& h : layout.headings) {
    out += "  [[menu.text]]\n";
    if (h.at.page != 0) {
      put(out, "  page", h.at.page);
    }
    put(out, "  row", h.at.row);
    put(out, "  col", h.at.col);
    put(out, "  text", h.text);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const scr::MenuPlace& at = layout.items[i];
    out += "  [[menu.item]]\n";
    put(out, "  name", it.name);
    put(out, "  text", it.text);
    if (at.page != 0) {
      put(out, "  page", at.page);
    }
    put(out, "  row", at.row);
    put(out, "  col", at.col);
    put(out, "  help", it.help);
    if (!it.call.empty()) {
      put(out, "  on_select", "");
      put(out, "  call", it.call);
    }
  }
  return out;
}

std::string screen_definitions(const std::filesystem::path& templates) {
  std::string out;
  out += "# KALVEX screen definitions. Written by kalvex_gen_data from the unit\n";
  out += "# catalogue and data/templates/: edit those, not this file.\n\n";
  out += fixed_forms(templates) + "\n" + unit_menu();
  return out;
}

// --- help.dat -------------------------------------------------------------------------

// Help lines end in CR LF, as the program's text files always have.
class HelpText {
 public:
  HelpText& topic(std::string_view name) { return line(name); }
  HelpText& line(std::string_view text = "") {
    out_ += text;
    out_ += "\r\n";
    return *this;
  }
  const std::string& text() const { return out_; }

 private:
  std::string out_;
};

// The units a quantity's items convert to, three to a line.
void compatible_units(HelpText& help, const Quantity& q) {
  std::vector<std::string_view> names;
  for (const UnitRecord& u : kvx::units) {
    if (kvx::compatible(q.markers[0], u.marker())) {
      names.push_back(u.name());
    }
  }
  help.line(" " + std::string(q.name) + ": each unit below converts to every other.");
  help.line();
  for (std::size_t i = 0; i < names.size(); i += 3) {
    std::string row;
    for (std::size_t j = i; j < std::min(i + 3, names.size()); ++j) {
      std::string cell = " " + std::string(names[j]);
      cell.resize(j + 1 < std::min(i + 3, names.size()) ? 24 : cell.size(), ' ');
      row += cell;
    }
    help.line(row);
  }
}

// What a quantity with reciprocal units says of them under its list: how
// each is found from the reference unit, and that no prefix applies.
void reciprocal_note(HelpText& help, const Quantity& q) {
  if (q.arithmetic != kvx::Arithmetic::reciprocal) {
    return;
  }
  std::string_view reference;
  for (const UnitRecord& u : q.unit_records()) {
    if (u.factor == 1 && !u.reciprocal) {
      reference = u.name();
    }
  }
  help.line();
  for (const UnitRecord& u : q.unit_records()) {
    if (u.reciprocal) {
      char factor[32];
      std::snprintf(factor, sizeof factor, "%g", u.factor);
      help.line(" " + std::string(u.name()) + " is the reciprocal of " + std::string(reference) +
                ": " + factor + " divided");
      help.line(" by the one gives the other.");
    }
  }
  help.line(" A fuel economy is positive, and no SI prefix applies to it.");
}

std::string help_file(const std::filesystem::path& templates) {
  HelpText h;
  const std::string fixed = read_template(templates / "help.txt");
  for (std::size_t from = 0, end; (end = fixed.find('\n', from)) != std::string::npos;
       from = end + 1) {
    h.line(std::string_view(fixed).substr(from, end - from));
  }
  for (const Quantity& q : kvx::quantities) {
    h.topic(quantity_topic(q));
    compatible_units(h, q);
    reciprocal_note(h, q);
  }
  return h.text();
}

// --- clist.dat --------------------------------------------------------------------------

// The entry that takes a field's prefix away, ahead of the prefixes.
std::string no_prefix_line() {
  return std::string(kvx::no_prefix_entry) + "\r\n";
}

std::string choice_lists() {
  std::string out = "*PREFIXES\r\n";
  out += no_prefix_line();
  for (std::size_t i = 0; i < kvx::prefix_count; ++i) {
    out += prefix_entry(i) + "\r\n";
  }
  return out;
}

bool write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) {
    std::cerr << "kalvex_gen_data: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: kalvex_gen_data <data folder> [<output folder>]\n";
    return 2;
  }
  const std::filesystem::path templates = std::filesystem::path(argv[1]) / "templates";
  const std::filesystem::path dir = argv[argc - 1];
  const bool ok = write_file(dir / "kvx1.toml", screen_definitions(templates)) &&
                  write_file(dir / "help.dat", help_file(templates)) &&
                  write_file(dir / "clist.dat", choice_lists());
  return ok ? 0 : 1;
}
