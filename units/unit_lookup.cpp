/*
 * Resolves text naming a unit into catalogue indexes, each with an optional prefix index, and
 * ranks suggestions for text that may be misspelt. Lookup runs through stages from strict to
 * lenient, exact catalogue names first and words in any case last, and the first stage with an
 * answer ends the search. Results are lists because one spelling can mean several units; callers
 * wanting a single unit get nothing when the meaning is ambiguous. Suggestions work apart from
 * this: every candidate gets a closeness score, then the list is sorted, stripped of duplicates
 * and cut to length. Nothing here changes the shared tables of units, names and prefixes.
 */
#include "units/unit_lookup.h"

#include <algorithm>
#include <array>

#include "units/base/catalogue.h"
#include "units/base/unit_names.h"

namespace kvx {

namespace {

// Folds ASCII letters only and ignores the locale, so the bytes of a multibyte character must
// match exactly.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because this form of std::equal reads as many characters from b as
// a has.
bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

bool starts_ignoring_case(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && same_ignoring_case(text.substr(0, start.size()), start);
}

// The prefix a name starts with, if anything follows it.
std::optional<std::size_t> leading_prefix(std::string_view name, bool ignore_case) {
  // The first match in table order wins, so a prefix that begins another one would hide it if
  // listed earlier. The strict size test means callers can cut the prefix off and still have at
  // least one character left.
  for (std::size_t p = 0; p < prefix_count; ++p) {
    const std::string_view pn = prefix_names[p];
    if (name.size() > pn.size() &&
        (ignore_case ? starts_ignoring_case(name, pn) : name.starts_with(pn))) {
      return p;
    }
  }
  return std::nullopt;
}

bool takes_prefix(std::size_t unit) {
  return prefix_exponent(unit) > 0;
}

// A prefix and a unit name, spelt exactly so.
std::optional<NamedUnit> find_exact_prefixed(std::string_view name) {
  if (const auto p = leading_prefix(name, false)) {
    if (const int u = unit_index(name.substr(prefix_names[*p].size()));
        u >= 0 && takes_prefix(static_cast<std::size_t>(u))) {
      return NamedUnit{static_cast<std::size_t>(u), p};
    }
  }
  return std::nullopt;
}

// Names a unit had before, which commands, batches and history lines
// written then still use.
struct FormerName {
  // The second text must be an exact catalogue name, since find_former_name casts its index
  // straight to an unsigned one.
  std::string_view name;
  std::string_view unit;
};
constexpr std::array<FormerName, 2> former_names{{
    {"links (Ramden's)", "links (Ramsden's)"},
    {"chains (Ramden's)", "chains (Ramsden's)"},
}};

// A former name, with or without a prefix, in any case.
std::optional<NamedUnit> find_former_name(std::string_view name, std::optional<std::size_t> p) {
  for (const FormerName& f : former_names) {
    const auto unit = static_cast<std::size_t>(unit_index(f.unit));
    if (same_ignoring_case(name, f.name)) {
      return NamedUnit{unit, std::nullopt};
    }
    if (p && same_ignoring_case(name.substr(prefix_names[*p].size()), f.name)) {
      return NamedUnit{unit, p};
    }
  }
  return std::nullopt;
}

// Edits (insertion, deletion, substitution, swap of neighbours) between two
// texts, ignoring case.
std::size_t typing_distance(std::string_view a, std::string_view b) {
  // Three rows of the edit table are enough: row is being filled for i characters of a, prev holds
  // i - 1 and before holds i - 2, which only the swap of neighbours needs. For "mteer" against
  // "meter", the swap at i = 3, j = 3 takes before[1] + 1 = 1, and the last two letters match, so
  // the distance is 1.
  std::vector<std::size_t> before(b.size() + 1);
  std::vector<std::size_t> prev(b.size() + 1);
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    prev[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = lower(a[i - 1]) == lower(b[j - 1]);
      row[j] = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1])) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // After both swaps prev holds the row just filled, which is why the result is read from prev.
    // The row left over holds old values, all overwritten in the next round.
    before.swap(prev);
    prev.swap(row);
  }
  return prev[b.size()];
}

// A lower score is a better match; order settles ties between equal scores.
struct Candidate {
  std::size_t score;
  std::size_t order;
  std::string text;
};

// Whether the letters of typed appear in name in order, from its first
// ("mtr" in meters).
bool abbreviates(std::string_view typed, std::string_view name) {
  if (typed.size() < 3 || name.empty() || lower(typed[0]) != lower(name[0])) {
    return false;
  }
  // Taking the earliest place for each letter is enough: if that fails, no later choice could
  // succeed. For "mtr" in "meters" the letters are found at 0, 2 and 4.
  std::size_t at = 0;
  for (const char c : typed) {
    while (at < name.size() && lower(name[at]) != lower(c)) {
      ++at;
    }
    if (at == name.size()) {
      return false;
    }
    ++at;
  }
  return true;
}

// 0 for a name that begins with what was typed, 1 for one it abbreviates,
// else twice the typing distance; nothing when it is too far to be meant.
std::optional<std::size_t> closeness(std::string_view typed, std::string_view name) {
  if (starts_ignoring_case(name, typed)) {
    return 0;
  }
  if (abbreviates(typed, name)) {
    return 1;
  }
  // About one edit is allowed for every three letters typed: 3 letters allow 1, 4 to 6 allow 2, 7
  // allow 3.
  const std::size_t limit = std::max<std::size_t>(1, (typed.size() + 2) / 3);
  // Each edit changes the length by one at most.
  const std::size_t longer = std::max(typed.size(), name.size());
  if (longer - std::min(typed.size(), name.size()) > limit) {
    return std::nullopt;
  }
  const std::size_t d = typing_distance(typed, name);
  if (d > limit) {
    return std::nullopt;
  }
  // A distance of 0 was already caught as a matching start, so these scores begin at 2 and stay
  // behind an abbreviation's 1.
  return 2 * d;
}

// Keeps one entry for each pair of unit and prefix. Without this, two names for the same unit
// would look like two meanings, and only_meaning would reject them.
void add_meaning(std::vector<NamedUnit>& found, NamedUnit n) {
  for (const NamedUnit& f : found) {
    if (f.unit == n.unit && f.prefix == n.prefix) {
      return;
    }
  }
  found.push_back(n);
}

// A negative prefix in the name table stands for no prefix.
NamedUnit meaning_of(const UnitName& n) {
  return {n.unit, n.prefix < 0 ? std::nullopt : std::optional<std::size_t>(n.prefix)};
}

// Nobody writes a prefix on a degree of a temperature scale, and F is also a
// farad: only the kelvin takes a prefix symbol among temperatures.
bool takes_prefix_symbol(std::size_t unit) {
  return takes_prefix(unit) &&
         (quantities[quantity_of_unit(unit)].arithmetic != Arithmetic::temperature ||
          units[unit].name() == "degreesK");
}

// Names spelt exactly so.
bool of_several_meanings(std::string_view name) {
  return std::find(names_of_several_meanings.begin(), names_of_several_meanings.end(), name) !=
         names_of_several_meanings.end();
}

std::vector<NamedUnit> find_said_exactly(std::string_view name) {
  const int first = first_said_name(name);
  if (first < 0) {
    return {};
  }
  // The whole table is scanned only for names listed in names_of_several_meanings. A name with a
  // second meaning that is absent from that list yields just its first entry.
  if (!of_several_meanings(name)) {
    return {meaning_of(unit_names[static_cast<std::size_t>(first)])};
  }
  std::vector<NamedUnit> found;
  for (const UnitName& n : unit_names) {
    if (n.text() == name) {
      add_meaning(found, meaning_of(n));
    }
  }
  return found;
}

// Symbols after a prefix symbol.
std::vector<NamedUnit> find_prefixed_symbol(std::string_view name) {
  std::vector<NamedUnit> found;
  // Counts down, so for the break below to work, a longer symbol must have a higher index than a
  // shorter one that it starts with.
  for (std::size_t p = prefix_count; p-- > 0;) {
    // Index 4 has a second spelling, micro_sign; the other indexes get an empty text here, which
    // is skipped. The number is tied to the order of prefix_symbols.
    for (const std::string_view symbol :
         {prefix_symbols[p], p == 4 ? micro_sign : std::string_view{}}) {
      if (symbol.empty() || name.size() <= symbol.size() || !name.starts_with(symbol)) {
        continue;
      }
      const std::string_view rest = name.substr(symbol.size());
      if (const int u = unit_index(rest);
          u >= 0 && takes_prefix_symbol(static_cast<std::size_t>(u))) {
        add_meaning(found, {static_cast<std::size_t>(u), p});
      }
      for (const NamedUnit& n : find_said_exactly(rest)) {
        // A name that already carries a prefix is passed over, so prefixes never stack.
        if (!n.prefix && takes_prefix_symbol(n.unit)) {
          add_meaning(found, {n.unit, p});
        }
      }
    }
    if (!found.empty() && prefix_symbols[p].size() > 1) {
      break;  // "dam" is a decametre, not a deci-am
    }
  }
  return found;
}

// Words in any case, alone or after a prefix word.
std::vector<NamedUnit> find_said_in_any_case(std::string_view name) {
  std::vector<NamedUnit> found;
  for (const UnitName& n : unit_names) {
    // Only entries marked as words are compared without case; symbols have to be matched by the
    // stricter stages.
    if (n.word && same_ignoring_case(n.text(), name)) {
      add_meaning(found, meaning_of(n));
    }
  }
  if (!found.empty()) {
    return found;
  }
  if (const auto p = leading_prefix(name, true)) {
    const std::string_view rest = name.substr(prefix_names[*p].size());
    for (const UnitName& n : unit_names) {
      if (n.word && n.prefix < 0 && takes_prefix(n.unit) && same_ignoring_case(n.text(), rest)) {
        add_meaning(found, {n.unit, p});
      }
    }
  }
  return found;
}

}  // namespace

// The order of the stages decides what a name means, so moving one can change the result for names
// that several stages accept. An ambiguous catalogue match comes back from find_named_unit_slowly
// as nothing, and the search then goes on to symbols and words.
std::vector<NamedUnit> find_named_units(std::string_view name) {
  if (name.empty()) {
    return {};
  }
  if (const int u = unit_index(name); u >= 0) {
    return {NamedUnit{static_cast<std::size_t>(u), std::nullopt}};
  }
  if (auto said = find_said_exactly(name); !said.empty()) {
    return said;
  }
  if (auto catalogue = detail::find_named_unit_slowly(name)) {
    return {*catalogue};
  }
  if (auto prefixed = find_prefixed_symbol(name); !prefixed.empty()) {
    return prefixed;
  }
  return find_said_in_any_case(name);
}

namespace {

std::optional<NamedUnit> only_meaning(std::vector<NamedUnit> meanings) {
  if (meanings.size() != 1) {
    return std::nullopt;
  }
  return meanings.front();
}

}  // namespace

std::optional<NamedUnit> find_unit_meaning(std::string_view name) {
  return only_meaning(find_named_units(name));
}

std::optional<NamedUnit> detail::find_named_unit_slowly(std::string_view name) {
  if (auto exact = find_exact_prefixed(name)) {
    return exact;
  }
  // Readings with and without a prefix are counted together, so a name that fits two of them in
  // any case gives nothing. Former names are tried only when there is no match at all, and so
  // cannot override a current name.
  std::optional<NamedUnit> found;
  int matches = 0;
  const auto p = leading_prefix(name, true);
  for (std::size_t u = 0; u < unit_count; ++u) {
    if (same_ignoring_case(name, units[u].name())) {
      found = NamedUnit{u, std::nullopt};
      ++matches;
    }
    if (p && takes_prefix(u) &&
        same_ignoring_case(name.substr(prefix_names[*p].size()), units[u].name())) {
      found = NamedUnit{u, p};
      ++matches;
    }
  }
  if (matches == 0) {
    return find_former_name(name, p);
  }
  if (matches != 1) {
    return std::nullopt;
  }
  return found;
}

std::optional<std::size_t> find_quantity_named(std::string_view name) {
  for (std::size_t q = 0; q < quantity_count; ++q) {
    if (same_ignoring_case(name, quantities[q].name)) {
      return q;
    }
  }
  return std::nullopt;
}

namespace {

// Whether text starts with start: as written, or ignoring case if folded.
bool starts_so(std::string_view text, std::string_view start, bool folded) {
  return folded ? starts_ignoring_case(text, start) : text.starts_with(start);
}

int position_of(const std::vector<std::string_view>& listed, std::size_t unit) {
  const auto at = std::find(listed.begin(), listed.end(), units[unit].name());
  return at == listed.end() ? -1 : static_cast<int>(at - listed.begin());
}

}  // namespace

// Returns a position in listed, or -1. A full meaning is tried first, and its prefix is dropped,
// so a prefixed name finds the row of its plain unit. Otherwise the first unprefixed table entry
// that starts with the typed text and whose unit is listed wins. An empty text starts every name,
// so it gives the first entry whose unit is listed.
int typed_unit_among(const std::vector<std::string_view>& listed, std::string_view typed) {
  if (const auto u = find_unit_meaning(typed)) {
    if (const int at = position_of(listed, u->unit); at >= 0) {
      return at;
    }
  }
  for (const UnitName& n : unit_names) {
    if (n.prefix < 0 && starts_so(n.text(), typed, n.word)) {
      if (const int at = position_of(listed, n.unit); at >= 0) {
        return at;
      }
    }
  }
  return -1;
}

std::vector<std::string> closest_names(std::string_view name, std::size_t count,
                                       bool with_quantities) {
  std::vector<Candidate> found;
  if (name.empty()) {
    return {};
  }
  std::size_t order = 0;
  if (with_quantities) {
    for (const Quantity& q : quantities) {
      if (const auto score = closeness(name, q.name)) {
        found.push_back({*score, order, std::string(q.name)});
      }
      ++order;
    }
  }
  const auto p = leading_prefix(name, true);
  for (const UnitRecord& u : units) {
    if (const auto score = closeness(name, u.name())) {
      found.push_back({*score, order, std::string(u.name())});
    }
    // The rest after the prefix is scored alone, so the prefix adds nothing to the score. The
    // subtraction gives the unit's index, which relies on u being a reference into units.
    if (p && takes_prefix(static_cast<std::size_t>(&u - units.data()))) {
      const std::string_view rest = name.substr(prefix_names[*p].size());
      if (const auto score = closeness(rest, u.name())) {
        found.push_back({*score, order, std::string(prefix_names[*p]) + std::string(u.name())});
      }
    }
    ++order;
  }
  for (const UnitName& n : unit_names) {
    if (const auto score = closeness(name, n.text())) {
      std::string text(n.prefix >= 0 ? prefix_names[static_cast<std::size_t>(n.prefix)] : "");
      text += units[n.unit].name();
      // By now order is past all the units, so at equal scores these entries follow every
      // catalogue name. Without quantities, unit 5 has order 5 in the loop above and unit_count +
      // 5 here. The text offered is the catalogue name, not the name that matched.
      found.push_back({*score, order + n.unit, std::move(text)});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.score != b.score ? a.score < b.score : a.order < b.order;
  });
  std::vector<std::string> names;
  for (const Candidate& c : found) {
    if (names.size() == count) {
      break;
    }
    // Several entries can yield the same text; as the list is sorted, the best placed one is kept.
    // The result may hold fewer than count names.
    if (std::find(names.begin(), names.end(), c.text) == names.end()) {
      names.push_back(c.text);
    }
  }
  return names;
}

}  // namespace kvx
