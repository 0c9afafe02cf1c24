// Writes the program's data files from the unit catalogue, so that the unit
// menu, the compatible-unit help topics and the prefix lists can never
// disagree with the units the converters know.
//
//   kalvex_gen_data <output folder>
//
// writes kvx1.toml, help.dat and clist.dat there. Run it by hand after a
// change to the catalogue and commit what it wrote; a test compares the
// committed files with what it writes.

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

#include "units/catalogue.h"

namespace {

using kvx::Quantity;
using kvx::UnitRecord;

// --- the unit menu's layout ---------------------------------------------------

// The menu window fills the screen above the unit bar: 21 rows by 80 with a
// border, so 19 text rows; three columns of 26 characters.
constexpr int menu_rows = 21;
constexpr int menu_text_rows = menu_rows - 2;
constexpr int menu_columns = 3;
constexpr int column_width = 26;

struct Place {
  int page = 0;
  int row = 0;
  int col = 0;
};

struct Heading {
  std::string text;
  Place at;
};

struct Item {
  std::string name;
  std::string text;
  std::string help;
  std::string call;  // the form the item runs; empty for a unit item
  Place at;
};

struct MenuLayout {
  std::vector<Heading> headings;
  std::vector<Item> items;
  int pages = 0;
};

// Fills the columns top to bottom, the pages left to right. A quantity
// starts under a blank row, in the first column where it fits whole; one
// longer than a column starts at the top of one and goes on in the next
// column under its heading again.
class Packer {
 public:
  explicit Packer(MenuLayout& layout) : layout_(layout) {}

  void group(const std::string& heading, std::size_t count) {
    const int whole = 1 + static_cast<int>(count);
    const int needed = whole <= menu_text_rows ? whole : menu_text_rows;
    if (row_ != 0) {
      ++row_;
    }
    if (row_ != 0 && row_ + needed > menu_text_rows) {
      next_column();
    }
    heading_ = heading;
    put_heading(heading_);
  }

  Place next_item_place() {
    if (row_ == menu_text_rows) {
      next_column();
      put_heading(heading_ + " (cont.)");
    }
    Place p = here(2);
    ++row_;
    return p;
  }

  int pages() const { return page_ + 1; }

 private:
  Place here(int indent) const { return {page_, row_, 1 + column_ * column_width + indent}; }

  void put_heading(const std::string& text) {
    layout_.headings.push_back({text, here(0)});
    ++row_;
  }

  void next_column() {
    row_ = 0;
    if (++column_ == menu_columns) {
      column_ = 0;
      ++page_;
    }
  }

  MenuLayout& layout_;
  std::string heading_;
  int page_ = 0;
  int row_ = 0;
  int column_ = 0;
};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::string quantity_topic(const Quantity& q) {
  return "*" + upper(q.name);
}

// The item name: the unit name in the marker form when it is a plain word,
// else its letters and digits followed by the alias code.
std::string item_name(const UnitRecord& u) {
  if (u.alias.empty()) {
    return std::string(u.name) + std::string(u.marker);
  }
  std::string shortname;
  for (char c : u.name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      shortname += c;
    }
  }
  return shortname + std::string(u.alias);
}

constexpr std::string_view si_item_name = "siprefixes";
constexpr std::string_view si_topic = "*SI PREFIXES";

MenuLayout lay_out_menu() {
  MenuLayout layout;
  Packer packer(layout);
  for (const Quantity& q : kvx::quantities) {
    packer.group(std::string(q.name), q.count);
    for (const UnitRecord& u : q.unit_records()) {
      layout.items.push_back(
          {item_name(u), std::string(u.name), quantity_topic(q), "", packer.next_item_place()});
    }
  }
  packer.group("Reference", 1);
  layout.items.push_back({std::string(si_item_name), "SI prefixes", std::string(si_topic),
                          "scicalc", packer.next_item_place()});
  layout.pages = packer.pages();
  return layout;
}

// --- TOML writing -------------------------------------------------------------------

// A TOML basic string. The catalogue is code page 437; the one byte above
// 0x7F it holds, 0xFD, is written as its Unicode character (the loader
// turns it back into 0xFD).
std::string toml_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == 0xFD) {
      out += "\\u00B2";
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
    unit = std::max(unit, u.name.size());
  }
  std::size_t prefix = 0;
  for (std::string_view p : kvx::prefix_names) {
    prefix = std::max(prefix, p.size());
  }
  return unit + prefix;
}

std::string unit_bar_form() {
  const int width = static_cast<int>(longest_prefixed_name()) + 1;
  std::string out;
  out += "# The unit bar: the FROM and TO units, each with its prefix list (F2).\n";
  out += "[[form]]\n";
  put(out, "name", "msgbar1");
  put(out, "top", menu_rows);
  put(out, "left", -1);  // centred on a wider screen
  put(out, "rows", 3);
  put(out, "cols", 80);
  put(out, "border", "single");
  put_attr(out, "attr", 0x17);
  put_attr(out, "field_attr", 0x1E);
  put(out, "title", " U N I T S ");
  put(out, "help", "*UNIT BAR");
  put(out, "on_enter", "putunitname");
  put(out, "on_esc", "redisplay");
  put_text(out, "form", 0, 2, "From:");
  put_text(out, "form", 0, 40, "To:");
  const struct {
    const char* name;
    int col;
    const char* help;
  } fields[] = {{"from", 8, "*FROM"}, {"to", 44, "*TO"}};
  for (const auto& f : fields) {
    out += "  [[form.field]]\n";
    put(out, "  name", f.name);
    put(out, "  row", 0);
    put(out, "  col", f.col);
    put(out, "  width", width);
    put(out, "  kind", "text");
    // Focused for its keys and help, but the text is the picked unit's.
    out += "  locked = true\n";
    put(out, "  help", f.help);
    put(out, "  choices", "*PREFIXES");
    put(out, "  on_focus", "set_key_mbar");
  }
  return out;
}

std::string value_form() {
  std::string out;
  out += "# The value form (the \"calculator\"): the number, and the result.\n";
  out += "[[form]]\n";
  put(out, "name", "calc1");
  put(out, "top", 16);
  put(out, "left", -1);
  put(out, "rows", 4);
  put(out, "cols", 64);
  put(out, "border", "double");
  put_attr(out, "attr", 0x1F);
  put_attr(out, "field_attr", 0x70);
  put_attr(out, "highlight", 0x0F);  // a number kept from before, marked
  put(out, "title", " C A L C U L A T O R ");
  put(out, "help", "*VALUE FORM");
  put(out, "on_enter", "reset_key_mbar");
  put(out, "on_esc", "clear_calc");
  put_text(out, "form", 0, 2, "Value:");
  put_text(out, "form", 0, 32, "Result:");
  put_text(out, "form", 1, 2, "Type a number, then press <Enter>.");
  out += "  [[form.field]]\n";
  put(out, "  name", "value");
  put(out, "  row", 0);
  put(out, "  col", 9);
  put(out, "  width", 20);
  put(out, "  kind", "numeric");
  out += "  readonly = false\n";
  put(out, "  help", "*VALUE");
  out += "  [[form.field]]\n";
  put(out, "  name", "result");
  put(out, "  row", 0);
  put(out, "  col", 40);
  put(out, "  width", 20);
  put(out, "  kind", "text");
  out += "  readonly = true\n";
  put(out, "  help", "*RESULT");
  return out;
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

std::string prefix_form() {
  std::string out;
  out += "# A reference of the SI prefixes, reached from the unit menu.\n";
  out += "[[form]]\n";
  put(out, "name", "scicalc");
  put(out, "top", 3);
  put(out, "left", -1);
  put(out, "rows", 15);
  put(out, "cols", 48);
  put(out, "border", "double");
  put_attr(out, "attr", 0x1F);
  put_attr(out, "field_attr", 0x1F);
  put(out, "title", " S I   P R E F I X E S ");
  put(out, "help", std::string(si_topic));
  put_text(out, "form", 0, 5, "Prefix  Factor          Prefix  Factor");
  const std::size_t half = kvx::prefix_count / 2;
  for (std::size_t i = 0; i < half; ++i) {
    const int row = 2 + static_cast<int>(i);
    put_text(out, "form", row, 5, prefix_entry(i));
    put_text(out, "form", row, 29, prefix_entry(i + half));
  }
  put_text(out, "form", 11, 2, "A prefix multiplies its unit by the factor;");
  put_text(out, "form", 12, 2, "<F2> Prefix List on the unit bar adds one.");
  return out;
}

std::string unit_menu(const MenuLayout& layout) {
  std::string out;
  out += "# The unit menu: every unit of the catalogue, grouped by quantity.\n";
  out += "# Item names carry the unit's quantity marker or its alias code.\n";
  out += "[[menu]]\n";
  put(out, "name", "mainmen1");
  put(out, "top", 0);
  put(out, "left", -1);  // centred on a wider screen
  put(out, "rows", menu_rows);
  put(out, "cols", 80);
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
  for (const Heading& h : layout.headings) {
    out += "  [[menu.text]]\n";
    if (h.at.page != 0) {
      put(out, "  page", h.at.page);
    }
    put(out, "  row", h.at.row);
    put(out, "  col", h.at.col);
    put(out, "  text", h.text);
  }
  for (const Item& it : layout.items) {
    out += "  [[menu.item]]\n";
    put(out, "  name", it.name);
    put(out, "  text", it.text);
    if (it.at.page != 0) {
      put(out, "  page", it.at.page);
    }
    put(out, "  row", it.at.row);
    put(out, "  col", it.at.col);
    put(out, "  help", it.help);
    if (!it.call.empty()) {
      put(out, "  on_select", "");
      put(out, "  call", it.call);
    }
  }
  return out;
}

std::string screen_definitions() {
  const MenuLayout layout = lay_out_menu();
  std::string out;
  out += "# KALVEX screen definitions. Written by kalvex_gen_data from the unit\n";
  out += "# catalogue: edit tools/gen_data.cpp, not this file.\n\n";
  out += unit_bar_form() + "\n" + value_form() + "\n" + prefix_form() + "\n" + unit_menu(layout);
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
    if (kvx::compatible(q.markers[0], u.marker)) {
      names.push_back(u.name);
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

std::string help_file() {
  HelpText h;
  h.topic("*MENU HELP")
      .line(" The unit menu lists every unit KALVEX knows, grouped by quantity.")
      .line()
      .line(" Up, Down      move the highlight          PgUp, PgDn   turn the page")
      .line(" Enter         choose the highlighted unit: the first choice is the")
      .line("               FROM unit, the next one the TO unit")
      .line(" F2            the units the highlighted one converts to")
      .line(" F3            the conversion history")
      .line(" F4            the abbreviations used in unit names")
      .line(" F5            about KALVEX")
      .line(" Esc           clear the chosen unit; with none chosen, leave KALVEX")
      .line()
      .line(" Once both units are chosen, the unit bar at the bottom takes over:")
      .line(" F2 there puts an SI prefix in front of a unit, Enter goes on to the")
      .line(" calculator, where you type the number to convert.");
  h.topic("*HISTORY HELP")
      .line(" The conversion history: the last 50 conversions, oldest first.")
      .line()
      .line(" Cursor keys, PgUp, PgDn, Home, End   scroll")
      .line(" F2                                   print the history")
      .line(" F4                                   erase the history (at once)")
      .line(" Esc                                  back");
  h.topic("*UNIT MENU")
      .line(" Highlight a unit and press Enter. Press F1 for the keys of this")
      .line(" screen, F2 for the units the highlighted one converts to.");
  h.topic("*UNIT BAR")
      .line(" The unit bar shows the FROM and the TO unit of the conversion.")
      .line()
      .line(" Tab, Shift-Tab  go to the other unit")
      .line(" F2              pick an SI prefix for the unit (kilo, milli, ...)")
      .line(" Enter           go on to the calculator")
      .line(" Esc             clear the TO unit; again, the FROM unit");
  h.topic("*FROM")
      .line(" The unit you convert from. Press F2 to put an SI prefix in front of")
      .line(" it: choosing kilo on meters makes kilometers.");
  h.topic("*TO")
      .line(" The unit you convert to. Press F2 to put an SI prefix in front of it:")
      .line(" choosing milli on grams makes milligrams.");
  h.topic("*VALUE FORM")
      .line(" Type the number to convert and press Enter: the result appears on")
      .line(" the right and is added to the history.")
      .line()
      .line(" F2   clear the calculator         F3    the conversion history")
      .line(" Esc  back to the unit bar");
  h.topic("*VALUE")
      .line(" The number to convert, for example 12, -40, 2.5 or 6.02E23.")
      .line(" Press Enter to convert it. Only temperatures may be zero or")
      .line(" negative: any other quantity gives \" Invalid calculation\".");
  h.topic("*RESULT")
      .line(" The converted number, with 12 significant digits. Very large or")
      .line(" very small numbers are shown with an exponent: 1E+12 is a million")
      .line(" million, 1E-05 is 0.00001.");
  h.topic(si_topic)
      .line(" The 16 SI prefixes, from atto (1E-18) to exa (1E+18).")
      .line(" On the unit bar, F2 puts one in front of the FROM or the TO unit.")
      .line(" Press Esc to go back to the unit menu.");
  for (const Quantity& q : kvx::quantities) {
    h.topic(quantity_topic(q));
    compatible_units(h, q);
  }
  return h.text();
}

// --- clist.dat --------------------------------------------------------------------------

std::string choice_lists() {
  std::string out = "*PREFIXES\r\n";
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
  if (argc != 2) {
    std::cerr << "usage: kalvex_gen_data <output folder>\n";
    return 2;
  }
  kvx::build_prefix_factors();
  const std::filesystem::path dir = argv[1];
  const bool ok = write_file(dir / "kvx1.toml", screen_definitions()) &&
                  write_file(dir / "help.dat", help_file()) &&
                  write_file(dir / "clist.dat", choice_lists());
  return ok ? 0 : 1;
}
