/*
 * Looks up units, markers and alias codes in tables fixed at compile time. An alias code goes
 * through an index to its table entry, and the entry's number leads to the unit record.
 * Classifying a code builds on the same lookups, while compatibility is judged from the quantity
 * entries.
 */
#include "units/base/catalogue.h"

#include <stdexcept>

namespace kvx {

namespace {

struct AliasEntry {
  std::string_view code;
  std::size_t unit;
};

// The alias table is the inverse of the catalogue's alias column, in the
// order of alias_codes.
constexpr std::array<AliasEntry, alias_count> build_alias_table() {
  std::array<AliasEntry, alias_count> table{};
  for (std::size_t i = 0; i < alias_count; ++i) {
    // unit_count is one past the last unit, so it stands for "not found". The throw below is
    // reached during compile-time evaluation and therefore stops the build.
    std::size_t found = unit_count;
    for (std::size_t u = 0; u < unit_count; ++u) {
      if (units[u].alias() == alias_codes[i]) {
        found = u;
      }
    }
    if (found == unit_count) {
      throw std::logic_error("alias code without a unit");
    }
    table[i] = {alias_codes[i], found};
  }
  return table;
}
constexpr std::array<AliasEntry, alias_count> alias_table = build_alias_table();

constexpr auto alias_code_of = [](const AliasEntry& a) { return a.code; };
constexpr detail::NameIndex<alias_count, 256> alias_index(alias_table, alias_code_of);

}  // namespace

std::optional<Alias> find_alias(std::string_view code) {
  const int i = alias_index.find(code);
  if (i < 0) {
    return std::nullopt;
  }
  const UnitRecord& u = units[alias_table[static_cast<std::size_t>(i)].unit];
  return Alias{u.name(), u.marker()};
}

CodeKind classify_code(std::string_view code) {
  // Markers are tried first, so a code that was both would count as a marker.
  if (marker_index(code) >= 0) {
    return CodeKind::marker;
  }
  if (find_alias(code)) {
    return CodeKind::alias;
  }
  return CodeKind::neither;
}

bool compatible(std::string_view marker_a, std::string_view marker_b) {
  // Equal strings pass without any check that they are known markers.
  if (marker_a == marker_b) {
    return true;
  }
  // The two halves of a split quantity (length, volume).
  for (const QuantityEntry& q : quantity_entries) {
    if (detail::has_marker(q, marker_a) && detail::has_marker(q, marker_b)) {
      return true;
    }
  }
  return false;
}

std::string quantity_topic(const Quantity& q) {
  std::string topic = "*";
  for (char c : q.name) {
    // Only a to z change; blanks and other bytes are kept.
    topic += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return topic;
}

const UnitRecord* find_unit(std::string_view name) {
  const int i = unit_index(name);
  return i < 0 ? nullptr : &units[static_cast<std::size_t>(i)];
}

}  // namespace kvx
