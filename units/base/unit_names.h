#pragma once

// The names people write for units, flattened at compile time from the
// unit table's rows, and the SI prefix symbols.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "units/base/catalogue.h"
#include "units/base/name_index.h"

namespace kvx {

// Indexed like prefix_names; micro also answers to "\xE6" (code page 437 mu).
inline constexpr std::array<std::string_view, prefix_count> prefix_symbols{
    "a", "f", "p", "n", "u", "m", "c", "d", "da", "h", "k", "M", "G", "T", "P", "E"};
inline constexpr std::string_view micro_sign = "\xE6";

// Names that mean more than one unit. The meaning that makes a conversion's
// pair of units compatible is taken; when both or neither do, the name is
// ambiguous.
inline constexpr auto names_of_several_meanings =
    std::to_array<std::string_view>({"C", "F", "rad"});

struct UnitName {
  TextSpan text_span;  // in unit_text, within its unit's names
  std::uint16_t unit = 0;
  std::int8_t prefix = -1;  // -1: none; else the name stands for the prefixed unit
  bool word = false;        // any case, prefix words; else as written, prefix symbols

  constexpr std::string_view text() const { return unit_text_of(text_span); }
};

namespace detail {

constexpr bool is_word_name(std::string_view s) {
  if (s.size() < 3) {
    return false;
  }
  for (const char c : s) {
    if (c >= 'A' && c <= 'Z') {
      return false;
    }
  }
  return true;
}

template <class Visit>
constexpr void for_each_said_name(Visit visit) {
  for (std::size_t u = 0; u < unit_count; ++u) {
    std::string_view rest = units[u].names();
    while (!rest.empty()) {
      const std::size_t bar = find_byte(rest, '|');
      visit(u, rest.substr(0, bar));
      rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    }
  }
}

constexpr std::size_t count_said_names() {
  std::size_t n = 0;
  for_each_said_name([&](std::size_t, std::string_view) { ++n; });
  return n;
}

constexpr UnitName said_name(std::size_t unit, std::string_view entry) {
  UnitName n;
  n.unit = static_cast<std::uint16_t>(unit);
  const std::size_t at = find_byte(entry, '@');
  const std::string_view text = entry.substr(0, at);
  n.text_span = {static_cast<std::uint32_t>(text.data() - unit_text.data()),
                 static_cast<std::uint16_t>(text.size())};
  if (text.empty()) {
    throw std::logic_error("unit names: empty name");
  }
  if (at != std::string_view::npos) {
    const std::string_view prefix = entry.substr(at + 1);
    for (std::size_t p = 0; p < prefix_count; ++p) {
      if (prefix_names[p] == prefix) {
        n.prefix = static_cast<std::int8_t>(p);
      }
    }
    if (n.prefix < 0) {
      throw std::logic_error("unit names: no such prefix");
    }
  }
  n.word = is_word_name(text);
  if (text.size() > max_key_length && !n.word) {
    // Beyond the hashed index only the scan of words in any case finds it.
    throw std::logic_error("unit names: a symbol too long for the index");
  }
  return n;
}

template <std::size_t Count>
constexpr std::array<UnitName, Count> build_unit_names() {
  std::array<UnitName, Count> names{};
  std::size_t i = 0;
  for_each_said_name(
      [&](std::size_t u, std::string_view entry) { names[i++] = said_name(u, entry); });
  return names;
}

}  // namespace detail

inline constexpr auto unit_names = detail::build_unit_names<detail::count_said_names()>();

namespace detail {

// Each text once, with the position of its first entry in unit_names, for
// a hashed lookup: a name is found in one probe, not a scan of them all.
// The few words longer than a key are left to the scan of words.
struct SaidText {
  std::string_view text;
  std::uint16_t first = 0;
};

constexpr bool indexed(std::size_t i) {
  if (unit_names[i].text().size() > max_key_length) {
    return false;
  }
  for (std::size_t j = 0; j < i; ++j) {
    if (unit_names[j].text() == unit_names[i].text()) {
      return false;
    }
  }
  return true;
}

constexpr std::size_t count_said_texts() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < unit_names.size(); ++i) {
    n += indexed(i) ? 1 : 0;
  }
  return n;
}

inline constexpr std::size_t said_text_count = count_said_texts();

constexpr std::array<SaidText, said_text_count> build_said_texts() {
  std::array<SaidText, said_text_count> texts{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < unit_names.size(); ++i) {
    if (indexed(i)) {
      texts[n++] = {unit_names[i].text(), static_cast<std::uint16_t>(i)};
    }
  }
  return texts;
}

inline constexpr auto said_texts = build_said_texts();
inline constexpr NameIndex<said_text_count, 2048> said_index(
    said_texts, [](const SaidText& t) { return t.text; },
    [](const SaidText& t) { return t.first; });

}  // namespace detail

// The position in unit_names of the first entry spelt exactly so, or -1.
inline int first_said_name(std::string_view text) {
  const detail::Found f = detail::said_index.find_entry(text);
  return f.position < 0 ? -1 : static_cast<int>(f.payload);
}

}  // namespace kvx
