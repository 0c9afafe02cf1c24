#pragma once

// The unit catalogue: the fixed vocabulary shared by the unit menu, the unit
// bar, the value form and the command line. Units, quantities and prefixes are
// identified everywhere by these exact byte strings (code page 437), compared
// whole and case-sensitive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "units/base/name_index.h"
#include "units/base/unit_table.h"

namespace kvx {

// --- SI prefixes -----------------------------------------------------------

inline constexpr std::size_t prefix_count = 16;

inline constexpr std::array<std::string_view, prefix_count> prefix_names{
    "atto", "femto", "pico", "nano", "micro", "milli", "centi", "deci",
    "deka", "hecto", "kilo", "mega", "giga",  "tera",  "peta",  "exa"};

// The prefix list's first entry, which takes the prefix away.
inline constexpr std::string_view no_prefix_entry = "(none)";

// The power of ten of each prefix, indexed like prefix_names.
inline constexpr std::array<int, prefix_count> prefix_powers{-18, -15, -12, -9, -6, -3, -2, -1,
                                                             1,   2,   3,   6,  9,  12, 15, 18};

// The multiplier of each prefix: 10^n is exact as a double up to 10^22, and
// 1 / 10^n is its correctly rounded reciprocal, the double nearest 1e-n.
inline constexpr std::array<double, prefix_count> prefix_factors = [] {
  std::array<double, prefix_count> f{};
  for (std::size_t i = 0; i < prefix_count; ++i) {
    double ten_to_n = 1;
    for (int k = 0; k < (prefix_powers[i] < 0 ? -prefix_powers[i] : prefix_powers[i]); ++k) {
      ten_to_n *= 10;
    }
    f[i] = prefix_powers[i] < 0 ? 1 / ten_to_n : ten_to_n;
  }
  return f;
}();

// Index of the prefix named exactly so, if any.
inline std::optional<std::size_t> find_prefix(std::string_view name);

// --- Quantities and markers ---------------------------------------------------

// One quantity: its entry of the unit table and its run of units there.
struct Quantity {
  std::string_view name;
  std::array<std::string_view, 2> markers;  // second empty unless split
  Arithmetic arithmetic;
  bool linear;        // converts by unit factors alone
  std::size_t first;  // index of its first unit in `units`
  std::size_t count;

  constexpr std::span<const UnitRecord> unit_records() const {
    return std::span<const UnitRecord>(units).subspan(first, count);
  }
};

namespace detail {

constexpr bool has_marker(const QuantityEntry& q, std::string_view marker) {
  return !marker.empty() && (q.markers[0] == marker || q.markers[1] == marker);
}

// Each quantity's run of units; a quantity without units, or one whose
// units are not all together, stops the build.
constexpr std::array<Quantity, quantity_count> build_quantities() {
  std::array<Quantity, quantity_count> out{};
  std::size_t next = 0;
  for (std::size_t q = 0; q < quantity_count; ++q) {
    const QuantityEntry& e = quantity_entries[q];
    std::size_t count = 0;
    while (next + count < unit_count && has_marker(e, units[next + count].marker())) {
      ++count;
    }
    if (count == 0) {
      throw "a quantity's units must follow the one before's, in the order of the quantities";
    }
    out[q] = {e.name, e.markers, e.arithmetic, e.arithmetic == Arithmetic::linear, next, count};
    next += count;
  }
  if (next != unit_count) {
    throw "a unit's marker belongs to no quantity, or its quantity's run ended before it";
  }
  return out;
}

constexpr std::size_t count_markers() {
  std::size_t n = 0;
  for (const QuantityEntry& q : quantity_entries) {
    n += q.markers[1].empty() ? 1 : 2;
  }
  return n;
}

}  // namespace detail

inline constexpr std::array<Quantity, quantity_count> quantities = detail::build_quantities();

inline constexpr std::size_t marker_count = detail::count_markers();

// The markers in the order of the quantities, a split quantity's halves
// first and second.
inline constexpr std::array<std::string_view, marker_count> markers = [] {
  std::array<std::string_view, marker_count> out{};
  std::size_t m = 0;
  for (const QuantityEntry& q : quantity_entries) {
    for (std::string_view marker : q.markers) {
      if (!marker.empty()) {
        out[m++] = marker;
      }
    }
  }
  return out;
}();

inline constexpr std::string_view temperature_marker = "_temp";

// Every unit converted by factors has a positive factor, the reference
// unit of each such quantity (the one with factor 1) exists, and only a
// quantity of reciprocal arithmetic has reciprocal units.
static_assert([] {
  for (const Quantity& q : quantities) {
    const bool factors = q.arithmetic != Arithmetic::temperature;
    bool reference = !factors;
    for (const UnitRecord& u : q.unit_records()) {
      if ((factors && !(u.factor > 0)) ||
          (u.reciprocal && q.arithmetic != Arithmetic::reciprocal)) {
        return false;
      }
      reference = reference || (u.factor == 1 && !u.reciprocal);
    }
    if (!reference) {
      return false;
    }
  }
  return true;
}());

// --- Alias codes -------------------------------------------------------------

inline constexpr std::size_t alias_count = [] {
  std::size_t n = 0;
  for (const UnitRecord& u : units) {
    n += u.alias().empty() ? 0 : 1;
  }
  return n;
}();

// The codes in catalogue order. They are distinct, so the order in which
// they are searched changes nothing.
inline constexpr std::array<std::string_view, alias_count> alias_codes = [] {
  std::array<std::string_view, alias_count> out{};
  std::size_t a = 0;
  for (const UnitRecord& u : units) {
    if (!u.alias().empty()) {
      out[a++] = u.alias();
    }
  }
  return out;
}();

// What an alias code stands for.
struct Alias {
  std::string_view unit;
  std::string_view marker;
};

// The unit and marker of an alias code, or nothing when code is no alias.
std::optional<Alias> find_alias(std::string_view code);

// --- Lookups -----------------------------------------------------------------

enum class CodeKind { marker, alias, neither };

CodeKind classify_code(std::string_view code);

// Equal markers, or the two halves of length or of volume.
bool compatible(std::string_view marker_a, std::string_view marker_b);

// The help topic that lists a quantity's units: "*" and its name in
// capitals ("*ELECTRIC CURRENT").
std::string quantity_topic(const Quantity& q);

// A square unit carries the byte 0xFD; a prefix on it applies twice.
inline bool is_square_unit(std::string_view name) {
  return detail::contains_byte(name, 0xFD);
}

// A cubic unit carries the byte 0xFC; a prefix on it applies three times.
inline bool is_cubic_unit(std::string_view name) {
  return detail::contains_byte(name, 0xFC);
}

// How many times an SI prefix applies to a unit: once, twice on a square
// unit, three times on a cubic one; 0 when no prefix applies (fuel
// economy).
constexpr int prefix_exponent(std::size_t unit);

// The catalogue record of the unit named exactly so, or null.
const UnitRecord* find_unit(std::string_view name);

// Position of a unit or marker in `units` / `markers`, or -1.
inline int unit_index(std::string_view name);
inline int marker_index(std::string_view marker);

// Position in `quantities` of the quantity a unit index belongs to.
inline std::size_t quantity_of_unit(std::size_t unit);

// --- Lookup tables, built at compile time -----------------------------------
// They sit in the header so that a conversion and the resolving of its
// sides inline every lookup.

namespace detail {

inline constexpr auto text_of = [](std::string_view s) { return s; };
inline constexpr auto unit_name_of = [](const UnitRecord& u) { return u.name(); };

inline constexpr NameIndex<prefix_count, 32> prefix_index(prefix_names, text_of);
inline constexpr NameIndex<marker_count, 64> marker_positions(markers, text_of);

constexpr std::array<std::uint8_t, unit_count> build_unit_quantities() {
  std::array<std::uint8_t, unit_count> owner{};
  for (std::size_t q = 0; q < quantity_count; ++q) {
    for (std::size_t u = quantities[q].first; u < quantities[q].first + quantities[q].count; ++u) {
      owner[u] = static_cast<std::uint8_t>(q);
    }
  }
  return owner;
}
inline constexpr std::array<std::uint8_t, unit_count> unit_quantities = build_unit_quantities();

constexpr std::array<std::uint8_t, unit_count> build_unit_markers() {
  std::array<std::uint8_t, unit_count> marker{};
  for (std::size_t u = 0; u < unit_count; ++u) {
    marker[u] = static_cast<std::uint8_t>(marker_positions.find(units[u].marker()));
  }
  return marker;
}
inline constexpr std::array<std::uint8_t, unit_count> unit_markers = build_unit_markers();

constexpr std::array<std::uint8_t, unit_count> build_prefix_exponents() {
  std::array<std::uint8_t, unit_count> power{};
  for (std::size_t u = 0; u < unit_count; ++u) {
    const std::string_view name = units[u].name();
    power[u] = quantities[unit_quantities[u]].arithmetic == Arithmetic::reciprocal ? 0
               : contains_byte(name, 0xFC)                                         ? 3
               : contains_byte(name, 0xFD)                                         ? 2
                                                                                   : 1;
  }
  return power;
}
inline constexpr std::array<std::uint8_t, unit_count> prefix_exponents = build_prefix_exponents();

// A unit's payload: its quantity in the low byte, its marker in the high.
inline constexpr NameIndex<unit_count, 512> unit_positions(
    units, unit_name_of, [](const UnitRecord& u) {
      const auto i = static_cast<std::size_t>(&u - units.data());
      return static_cast<std::uint16_t>(unit_quantities[i] | unit_markers[i] << 8);
    });

}  // namespace detail

inline std::optional<std::size_t> find_prefix(std::string_view name) {
  const int i = detail::prefix_index.find(name);
  if (i < 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(i);
}

inline int unit_index(std::string_view name) {
  return detail::unit_positions.find(name);
}

// A unit's position in `units` together with its quantity and marker
// positions, in one lookup; position -1 when no unit is named so.
struct UnitPlace {
  int unit;
  std::size_t quantity;
  std::size_t marker;
};

inline UnitPlace find_unit_place(std::string_view name) {
  const detail::Found f = detail::unit_positions.find_entry(name);
  return {f.position, static_cast<std::size_t>(f.payload & 0xFF),
          static_cast<std::size_t>(f.payload >> 8)};
}

inline int marker_index(std::string_view marker) {
  return detail::marker_positions.find(marker);
}

inline std::size_t quantity_of_unit(std::size_t unit) {
  return detail::unit_quantities[unit];
}

constexpr int prefix_exponent(std::size_t unit) {
  return detail::prefix_exponents[unit];
}

}  // namespace kvx
