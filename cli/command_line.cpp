#include "cli/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "cli/typed_conversion.h"
#include "history/file/history_file.h"
#include "history/file/history_place.h"
#include "units/base/catalogue.h"
#include "units/base/code_page.h"
#include "units/base/number_text.h"
#include "units/base/unit_names.h"
#include "units/conversion.h"
#include "units/rounded.h"
#include "units/unit_lookup.h"

namespace kvx {

namespace {

constexpr std::string_view usage_text =
    "usage: kalvex [--help | --version]\n"
    "       kalvex [--line] [--record] [--digits N] VALUE FROM [TO]\n"
    "       kalvex [--line] [--record] [--digits N] --batch\n"
    "       kalvex --list [QUANTITY-OR-UNIT]\n"
    "       kalvex --names UNIT\n"
    "       kalvex --history\n";
constexpr std::string_view help_text =
    "KALVEX, a unit converter: full-screen in a terminal, or from the shell.\n"
    "\n"
    "Without arguments it starts the full-screen program, in a terminal of at\n"
    "least 80 x 25. Pick the unit to convert from on the unit menu and press\n"
    "Enter, then the unit to convert to; Enter on the unit bar opens the\n"
    "calculator. The bottom line shows the keys of each screen; F1 gives help,\n"
    "Esc goes back and finally exits. The data files kvx1.toml, help.dat and\n"
    "clist.dat are taken from the current directory, else from the installed\n"
    "share/kalvex.\n"
    "\n"
    "From the shell it needs no data files and no terminal:\n"
    "\n"
    "  kalvex VALUE FROM TO   print VALUE in FROM converted to TO, as the\n"
    "                         calculator shows it (12 significant digits)\n"
    "  --digits N             N significant digits instead, 1 to 17\n"
    "  --line                 print the history line instead:\n"
    "                         1 kilometers = 3280.83989501 feet (int)\n"
    "  --record               also append the history line to history.sto\n"
    "  --batch                read lines VALUE<TAB>FROM<TAB>TO from standard\n"
    "                         input, answer each with the result or with\n"
    "                         \"error: \" and the reason\n"
    "  --list [QUANTITY-OR-UNIT]\n"
    "                         print QUANTITY<TAB>UNIT for every unit, or for\n"
    "                         those of one quantity or compatible with a unit\n"
    "  kalvex VALUE FROM      print VALUE in every unit of its quantity,\n"
    "                         UNIT<TAB>RESULT, in menu order\n"
    "  --names UNIT           print the unit's name and every name it answers to\n"
    "  --history              print the history, one conversion a line\n"
    "  -h, --help, --version  print this text or the version\n"
    "\n"
    "FROM and TO are unit names as the screen shows them (\"feet (int)\",\n"
    "meters\u00B2 or meters^2, meters^3), optionally with an SI prefix in front\n"
    "(kilometers, \"millifeet (int)\"; none on a fuel economy); an exact name\n"
    "wins, else the one that matches ignoring case. Units also answer to their\n"
    "symbols and common names (ft, lb, km/h, kWh, degF, sq ft, nautical mile);\n"
    "a name of several words is read as the longest run of words that is a\n"
    "name (1 nautical mile km), quoted or not; kalvex --names UNIT lists the\n"
    "names a unit answers to. VALUE is a number: sign,\n"
    "digits, decimal point, exponent, written together with FROM or not\n"
    "(65mph); an amount may be a sum of one quantity (5 ft 11 in cm, 1 h 30 min\n"
    "s), but temperatures are not added. Every result is the exact\n"
    "value rounded to the digits shown, a tie away from zero; a temperature\n"
    "below absolute zero is refused. The history is history.sto in the current\n"
    "directory where one exists, else the file KALVEX_HISTORY names, else\n"
    "$XDG_STATE_HOME/kalvex/history.sto (~/.local/state/kalvex/history.sto);\n"
    "only --record writes it from the shell.\n"
    "\n"
    "Exit codes: 0 done; 1 a batch line failed or a conversion could not be\n"
    "recorded; 2 usage, an unknown unit or a value that is not a number;\n"
    "3 incompatible units; 4 a result that cannot be shown or a temperature\n"
    "below absolute zero.\n";
constexpr std::string_view version_text = "KALVEX 1.0\n";

// Plain stdio, not iostreams: the streams' locale machinery alone would
// cost a third of a MiB of resident code at every start.
void put(std::FILE* f, std::string_view s) {
  std::fwrite(s.data(), 1, s.size(), f);
}

void put_error_line(std::string_view s) {
  put(stderr, "kalvex: ");
  put(stderr, s);
  put(stderr, "\n");
}

// `code` when everything written to standard output got there; else 1,
// with the reason.
int flushed(ExitCode code) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    put_error_line(std::string("cannot write standard output: ") + std::strerror(errno));
    return static_cast<int>(ExitCode::failed);
  }
  return static_cast<int>(code);
}

int usage_error(std::string_view reason) {
  put_error_line(reason);
  put(stderr, usage_text);
  return static_cast<int>(ExitCode::usage);
}

struct Request {
  bool list = false;
  bool names = false;
  bool batch = false;
  bool history_line = false;
  bool record = false;
  int digits = result_digits;
  std::vector<std::string_view> operands;
};

// An argument that starts with '-' is an option, unless it is a number or
// meant as one (a digit or a point after the sign, or a word no option is,
// such as -inf): that one is a value, and told as one if it cannot be read.
bool is_option(std::string_view arg) {
  if (arg.size() < 2 || arg.front() != '-' || number_from_text(arg)) {
    return false;
  }
  const char c = arg[1];
  return c == '-' ||
         !(std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || arg.substr(1) == "inf" ||
           arg.substr(1) == "infinity" || arg.substr(1) == "nan");
}

// The count --digits takes: 1 to 17, in plain digits.
std::optional<int> digits_count(std::string_view arg) {
  int n = 0;
  const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), n);
  if (ec != std::errc() || end != arg.data() + arg.size() || n < fewest_digits || n > most_digits) {
    return std::nullopt;
  }
  return n;
}

// Operands of --list and --names, blanks between: a name of several words
// needs no quotes there either.
std::string joined_words(const std::vector<std::string_view>& words) {
  std::string text;
  for (const std::string_view w : words) {
    text += text.empty() ? "" : " ";
    text += w;
  }
  return text;
}

// The unit a typed name means, when it means one.
std::optional<NamedUnit> one_unit_named(std::string_view typed) {
  const std::string name = cp437_name(typed);
  return name.empty() ? std::nullopt : find_unit_meaning(name);
}

bool names_a_quantity_or_unit(std::string_view typed) {
  return find_quantity_named(cp437_name(typed)) || one_unit_named(typed);
}

// The options, then the operands; no value (after the message) when an
// argument cannot be taken.
std::optional<Request> parse(int argc, char** argv, int& code) {
  Request r;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_done || !is_option(arg)) {
      r.operands.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--list") {
      r.list = true;
    } else if (arg.starts_with("--list=")) {
      r.list = true;
      r.operands.push_back(arg.substr(7));
    } else if (arg == "--names") {
      r.names = true;
    } else if (arg == "--batch") {
      r.batch = true;
    } else if (arg == "--line") {
      r.history_line = true;
    } else if (arg == "--record") {
      r.record = true;
    } else if (arg == "--digits") {
      const std::optional<int> n = i + 1 < argc ? digits_count(argv[i + 1]) : std::nullopt;
      if (!n) {
        code = usage_error("--digits takes a number of digits from 1 to 17");
        return std::nullopt;
      }
      r.digits = *n;
      ++i;
    } else {
      code = usage_error("unexpected argument '" + std::string(arg) + "'");
      return std::nullopt;
    }
  }
  if ((r.list || r.names) &&
      (r.list == r.names || r.batch || r.history_line || r.record || r.digits != result_digits)) {
    code = usage_error(r.list ? "--list takes no other option" : "--names takes no other option");
    return std::nullopt;
  }
  if (r.names) {
    if (r.operands.empty() ||
        (r.operands.size() > 1 && !one_unit_named(joined_words(r.operands)))) {
      code = usage_error("--names takes one UNIT");
      return std::nullopt;
    }
    return r;
  }
  if (r.list) {
    // One QUANTITY-OR-UNIT, of one word or several.
    if (r.operands.size() > 1 && !names_a_quantity_or_unit(joined_words(r.operands))) {
      code = usage_error("unexpected argument '" + std::string(r.operands[1]) + "'");
      return std::nullopt;
    }
    return r;
  }
  // A conversion's amounts may be a sum (5 ft 11 in): counted when read.
  const std::size_t wanted = r.batch ? 0 : r.operands.size();
  if (r.operands.size() > wanted) {
    code = usage_error("unexpected argument '" + std::string(r.operands[wanted]) + "'");
    return std::nullopt;
  }
  if (!r.batch && r.operands.empty()) {
    code = usage_error("missing VALUE, FROM and TO");
    return std::nullopt;
  }
  return r;
}

void put_unit_line(std::string& out, std::size_t unit) {
  out += quantities[quantity_of_unit(unit)].name;
  out += '\t';
  out += utf8_text(units[unit].name());
  out += '\n';
}

int list_units(const std::vector<std::string_view>& operands) {
  std::string out;
  if (operands.empty()) {
    for (std::size_t u = 0; u < unit_count; ++u) {
      put_unit_line(out, u);
    }
    put(stdout, out);
    return flushed(ExitCode::ok);
  }
  const std::string typed = joined_words(operands);
  const std::string name = cp437_name(typed);
  std::optional<std::size_t> quantity = find_quantity_named(name);
  if (!quantity && !name.empty()) {
    if (const auto u = find_unit_meaning(name)) {
      quantity = quantity_of_unit(u->unit);
    }
  }
  if (!quantity) {
    put_error_line(unknown_name_message("unknown quantity or unit", typed, name, true));
    return static_cast<int>(ExitCode::usage);
  }
  for (const UnitRecord& u : quantities[*quantity].unit_records()) {
    put_unit_line(out, static_cast<std::size_t>(&u - units.data()));
  }
  put(stdout, out);
  return flushed(ExitCode::ok);
}

ExitCode exit_code_of(TypedOutcome outcome) {
  switch (outcome) {
    case TypedOutcome::converted:
      return ExitCode::ok;
    case TypedOutcome::unreadable:
      return ExitCode::usage;
    case TypedOutcome::incompatible:
      return ExitCode::incompatible;
    case TypedOutcome::invalid:
      return ExitCode::invalid;
  }
  return ExitCode::failed;
}

// An operand that begins as a number holds amounts: blank-separated, each
// number maybe written together with its unit (65mph, 98.6\u00B0F). Any other
// operand is one unit name, blanks and all.
bool begins_as_number(std::string_view s) {
  const std::size_t at = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  return at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) != 0 || s[at] == '.');
}

void add_amount_words(std::string_view word, std::vector<std::string>& tokens) {
  if (number_from_text(word)) {
    tokens.emplace_back(word);
    return;
  }
  // The longest number in front, when the rest names a unit ("1e" and
  // "1,5" stay numbers that cannot be read, and are told so).
  for (std::size_t n = word.size() - 1; n > 0; --n) {
    if (number_from_text(word.substr(0, n)) && !sides_named(cp437_name(word.substr(n))).empty()) {
      tokens.emplace_back(word.substr(0, n));
      tokens.emplace_back(word.substr(n));
      return;
    }
  }
  tokens.emplace_back(word);
}

std::vector<std::string> amount_tokens(const std::vector<std::string_view>& operands) {
  std::vector<std::string> tokens;
  for (const std::string_view op : operands) {
    if (!begins_as_number(op)) {
      tokens.emplace_back(op);
      continue;
    }
    std::size_t at = 0;
    while (at < op.size()) {
      const std::size_t start = op.find_first_not_of(" \t", at);
      if (start == std::string_view::npos) {
        break;
      }
      const std::size_t end = std::min(op.find_first_of(" \t", start), op.size());
      add_amount_words(op.substr(start, end - start), tokens);
      at = end;
    }
  }
  return tokens;
}

// The most words any name has ("miles (int, naut)" has three), so that a
// long command line is not tried as ever longer names.
constexpr std::size_t most_words_in_a_name() {
  const auto words = [](std::string_view name) {
    return static_cast<std::size_t>(std::count(name.begin(), name.end(), ' ')) + 1;
  };
  std::size_t most = 1;
  for (const UnitRecord& u : units) {
    most = std::max(most, words(u.name()));
  }
  for (const UnitName& n : unit_names) {
    most = std::max(most, words(n.text()));
  }
  return most;
}

// Words that together are a name count as one ("nautical mile", "troy
// ounces"), as they would quoted: from each word after the value, the
// longest run of words that names a unit. A number ends a run; a word no
// run takes stays on its own, to be told as it would be alone.
std::vector<std::string> names_joined(std::vector<std::string> tokens) {
  constexpr std::size_t most_words = most_words_in_a_name();
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < tokens.size();) {
    std::size_t end = i + 1;
    if (i > 0 && !number_from_text(tokens[i])) {
      while (end < tokens.size() && end - i < most_words && !number_from_text(tokens[end])) {
        ++end;
      }
    }
    std::string name;
    for (; end > i + 1; --end) {
      name = tokens[i];
      for (std::size_t w = i + 1; w < end; ++w) {
        name += ' ';
        name += tokens[w];
      }
      if (!sides_named(cp437_name(name)).empty()) {
        break;
      }
    }
    joined.push_back(end > i + 1 ? std::move(name) : std::move(tokens[i]));
    i = end;
  }
  return joined;
}

std::string shortest_text(double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// A sum of amounts (VALUE UNIT VALUE UNIT ...) as one value in the first
// unit; no value, after the message, when the amounts cannot be added.
std::optional<std::string> summed(const std::vector<std::string>& tokens, std::size_t amounts,
                                  int& code) {
  if (amounts == 1) {
    return tokens[0];
  }
  TypedConversion part;
  part.set_digits(most_digits);
  double sum = *number_from_text(tokens[0]);
  for (std::size_t i = 1; i < amounts; ++i) {
    const TypedOutcome o = part.convert(tokens[2 * i], tokens[2 * i + 1], tokens[1]);
    if (o != TypedOutcome::converted) {
      put_error_line(part.message());
      code = static_cast<int>(exit_code_of(o));
      return std::nullopt;
    }
    const auto side = side_named(cp437_name(tokens[1]));
    if (side && quantities[quantity_of_unit(side->unit)].arithmetic == Arithmetic::temperature) {
      put_error_line(
          "temperatures are not added: a sum of amounts needs units of one scale's "
          "differences, which a temperature is not");
      code = static_cast<int>(ExitCode::incompatible);
      return std::nullopt;
    }
    sum += *number_from_text(part.result());
  }
  return shortest_text(sum);
}

// VALUE FROM without TO: the value in every unit of FROM's quantity.
int convert_to_every_unit(const Request& r, const std::string& value, const std::string& from) {
  TypedConversion conversion;
  conversion.set_digits(r.digits);
  if (const TypedOutcome o = conversion.convert(value, from, from); o != TypedOutcome::converted) {
    put_error_line(conversion.message());
    return static_cast<int>(exit_code_of(o));
  }
  const auto side = side_named(cp437_name(from));
  std::string out;
  for (const UnitRecord& u : quantities[quantity_of_unit(side ? side->unit : 0)].unit_records()) {
    const std::string to = utf8_text(u.name());
    out += to;
    out += '\t';
    out += conversion.convert(value, from, to) == TypedOutcome::converted ? conversion.result()
                                                                          : conversion.message();
    out += '\n';
  }
  put(stdout, out);
  return flushed(ExitCode::ok);
}

int convert_once(const Request& r) {
  const std::vector<std::string> tokens = names_joined(amount_tokens(r.operands));
  if (tokens.size() < 2 || !number_from_text(tokens[0])) {
    if (tokens.size() < 3) {
      return usage_error(tokens.size() == 1 ? "missing FROM and TO" : "missing TO");
    }
  }
  // VALUE UNIT pairs, then TO when the count is odd.
  const std::size_t amounts = tokens.size() / 2;
  for (std::size_t i = 1; i < amounts; ++i) {
    if (!number_from_text(tokens[2 * i])) {
      // After VALUE FROM TO, what follows is too much; else a value is wrong.
      const bool to_given = i == 1 && !sides_named(cp437_name(tokens[2])).empty();
      return usage_error("unexpected argument '" + tokens[to_given ? 3 : 2 * i] + "'");
    }
  }
  int code = 0;
  const std::optional<std::string> value = summed(tokens, amounts, code);
  if (!value) {
    return code;
  }
  if (tokens.size() % 2 == 0) {
    return convert_to_every_unit(r, *value, tokens[1]);
  }
  TypedConversion conversion;
  conversion.set_digits(r.digits);
  const TypedOutcome outcome = conversion.convert(*value, tokens[1], tokens.back());
  if (outcome != TypedOutcome::converted) {
    put_error_line(conversion.message());
    return static_cast<int>(exit_code_of(outcome));
  }
  std::string out = r.history_line ? utf8_text(conversion.history_line()) : conversion.result();
  out += '\n';
  put(stdout, out);
  ExitCode c = ExitCode::ok;
  if (r.record && !conversion.record(put_error_line)) {
    c = ExitCode::failed;
  }
  return flushed(c);
}

// The unit's catalogue name, then every name it answers to, one a line.
int print_names(std::string_view typed) {
  const std::string name = cp437_name(typed);
  const auto u = one_unit_named(typed);
  if (!u) {
    put_error_line(unknown_name_message("unknown unit", typed, name, false));
    return static_cast<int>(ExitCode::usage);
  }
  std::string out = utf8_text(units[u->unit].name()) + '\n';
  for (const UnitName& n : unit_names) {
    if (n.unit == u->unit) {
      out += utf8_text(n.text());
      if (n.prefix >= 0) {
        out += " (" + std::string(prefix_names[static_cast<std::size_t>(n.prefix)]) +
               utf8_text(units[u->unit].name()) + ")";
      }
      out += '\n';
    }
  }
  put(stdout, out);
  return flushed(ExitCode::ok);
}

// The history as the view shows it (its newest 60 lines at most), in
// UTF-8. No history yet prints nothing.
int print_history() {
  const HistoryPlace place = history_place();
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(place.file, ec))) {
    return flushed(ExitCode::ok);
  }
  const auto bytes = read_history_view(place.file);
  if (!bytes) {
    put_error_line("cannot read the history " + place.file.string());
    return static_cast<int>(ExitCode::failed);
  }
  std::string out;
  for (const std::string& line : split_history_lines(*bytes)) {
    // Every byte as the screen shows it: a control byte of a planted
    // history never reaches the terminal as one.
    out += cp437_to_utf8(line);
    out += '\n';
  }
  put(stdout, out);
  return flushed(ExitCode::ok);
}

}  // namespace

int run_command_line(int argc, char** argv) {
  const std::string_view first = argv[1];
  if (first == "--history") {
    if (argc > 2) {
      return usage_error("unexpected argument '" + std::string(argv[2]) + "'");
    }
    return print_history();
  }
  if (first == "--help" || first == "-h" || first == "--version") {
    if (argc > 2) {
      return usage_error("unexpected argument '" + std::string(argv[2]) + "'");
    }
    if (first != "--version") {
      put(stdout, usage_text);
      put(stdout, "\n");
      put(stdout, help_text);
    } else {
      put(stdout, version_text);
    }
    return flushed(ExitCode::ok);
  }
  int code = 0;
  const std::optional<Request> r = parse(argc, argv, code);
  if (!r) {
    return code;
  }
  if (r->list) {
    return list_units(r->operands);
  }
  if (r->names) {
    return print_names(joined_words(r->operands));
  }
  if (r->batch) {
    return run_batch(STDIN_FILENO, stdout, {r->history_line, r->record, r->digits}, put_error_line);
  }
  return convert_once(*r);
}

}  // namespace kvx
