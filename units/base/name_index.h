#pragma once

// Exact lookups of short names in constant lists, built at compile time.
//
// A name of up to 24 bytes is packed into a NameKey: its length and a few
// word loads that together cover every byte, so two names are equal exactly
// when their keys are. A lookup packs the name once, hashes the key and
// compares keys, with no byte loop and no library call; no list name is
// longer than 24 bytes, so a longer name is simply not found.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace kvx::detail {

static_assert(std::endian::native == std::endian::little);

inline constexpr std::size_t max_key_length = 24;

struct NameKey {
  std::uint64_t head = 0;  // first eight bytes, or every byte of a shorter name
  std::uint64_t tail = 0;  // last eight bytes (names of 8 bytes or more)
  std::uint64_t mid = 0;   // bytes 8 to 15, or the tail again (8 bytes or more)
  std::uint64_t size = 0;  // length; an impossible one for names too long

  // One branch for the whole comparison.
  constexpr bool operator==(const NameKey& o) const {
    return ((head ^ o.head) | (tail ^ o.tail) | (mid ^ o.mid) | (size ^ o.size)) == 0;
  }
};

template <class Word>
constexpr Word load(const char* p) {
  if (std::is_constant_evaluated()) {
    Word w = 0;
    for (std::size_t i = 0; i < sizeof(Word); ++i) {
      w |= static_cast<Word>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return w;
  }
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

constexpr NameKey make_key(std::string_view s) {
  const std::size_t n = s.size();
  const char* p = s.data();
  NameKey k;
  k.size = n > max_key_length ? ~std::uint64_t{0} : n;
  if (n > max_key_length) {
    return k;  // never equal to a listed name's key
  }
  if (n >= 8) {
    // Up to 16 bytes the middle word repeats the tail; beyond, it covers
    // bytes 8 to 15. Either way equal names give equal words.
    k.head = load<std::uint64_t>(p);
    k.tail = load<std::uint64_t>(p + n - 8);
    k.mid = load<std::uint64_t>(p + std::min<std::size_t>(8, n - 8));
  } else if (n >= 4) {
    k.head = load<std::uint32_t>(p) | std::uint64_t{load<std::uint32_t>(p + n - 4)} << 32;
  } else if (n > 0) {
    const auto byte = [&](std::size_t i) -> std::uint64_t {
      return static_cast<unsigned char>(p[i]);
    };
    k.head = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
  }
  return k;
}

constexpr std::uint64_t key_hash(const NameKey& k) {
  const std::uint64_t mixed = k.head ^ std::rotl(k.tail, 21) ^ std::rotl(k.mid, 42) ^ k.size;
  return (mixed ^ (mixed >> 29)) * 0x9E3779B97F4A7C15ull;
}

// Byte-wise equality, through the keys where both names are short enough.
constexpr bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  if (a.size() > max_key_length) {
    return a == b;
  }
  return make_key(a) == make_key(b);
}

// The first position of c in s, or npos. At compile time texts are
// searched with this rather than string_view::find: find tests a pointer
// into the text against null, which GCC cannot decide at compile time for
// a pointer into a named array when the sanitizers are on.
constexpr std::size_t find_byte(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Whether s holds the byte c: on a short text, a test of the key's words
// (which together hold every byte of it, and zeros) for that byte.
constexpr bool contains_byte(std::string_view s, unsigned char c) {
  if (c == 0 || s.size() > max_key_length || std::is_constant_evaluated()) {
    return find_byte(s, static_cast<char>(c)) != std::string_view::npos;
  }
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  const auto has = [&](std::uint64_t w) {
    const std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & highs;
  };
  const NameKey k = make_key(s);
  return (has(k.head) | has(k.tail) | has(k.mid)) != 0;
}

// One entry of an index: a name's key words, its length, its position in
// the list and a small payload the list's owner chose (what a lookup needs
// next, so that it reads a single cache line).
struct IndexEntry {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::uint64_t mid = 0;
  std::uint32_t size = 0;
  std::int16_t position = -1;  // -1: an empty slot
  std::uint16_t payload = 0;
};

struct Found {
  int position;  // -1: not found
  std::uint16_t payload;
};

// Open addressing with linear probing. Slots must be a power of two larger
// than the list.
template <std::size_t Count, std::size_t Slots>
class NameIndex {
  static_assert(Slots > Count && (Slots & (Slots - 1)) == 0);

 public:
  template <class Names, class Key>
  constexpr NameIndex(const Names& names, Key key)
      : NameIndex(names, key, [](const auto&) { return std::uint16_t{0}; }) {}

  template <class Names, class Key, class Payload>
  constexpr NameIndex(const Names& names, Key key, Payload payload) {
    if (std::size(names) != Count) {
      throw std::logic_error("NameIndex: wrong count");
    }
    // Set explicitly: GCC 12 was seen to leave the member default of the
    // array's entries at 0 when the index is built at compile time, and a
    // table without empty slots would make a miss probe for ever.
    for (IndexEntry& e : slots_) {
      e.position = -1;
    }
    for (std::size_t i = 0; i < Count; ++i) {
      const std::string_view name = key(names[i]);
      if (name.size() > max_key_length) {
        throw std::logic_error("NameIndex: name too long");
      }
      const NameKey k = make_key(name);
      std::size_t s = start(k);
      while (slots_[s].position >= 0) {
        if (matches(slots_[s], k)) {
          throw std::logic_error("NameIndex: duplicate name");
        }
        s = (s + 1) & (Slots - 1);
      }
      slots_[s] = {k.head,
                   k.tail,
                   k.mid,
                   static_cast<std::uint32_t>(k.size),
                   static_cast<std::int16_t>(i),
                   static_cast<std::uint16_t>(payload(names[i]))};
    }
  }

  // Position of name in the list and its payload; position -1 if absent.
  [[gnu::always_inline]] constexpr Found find_entry(std::string_view name) const {
    const NameKey k = make_key(name);
    for (std::size_t s = start(k);; s = (s + 1) & (Slots - 1)) {
      const IndexEntry& e = slots_[s];
      if (e.position < 0 || matches(e, k)) {
        return {e.position, e.payload};
      }
    }
  }

  // Position of name in the list, or -1.
  [[gnu::always_inline]] constexpr int find(std::string_view name) const {
    return find_entry(name).position;
  }

 private:
  static constexpr std::size_t start(const NameKey& k) {
    return static_cast<std::size_t>(key_hash(k) >> 40) & (Slots - 1);
  }

  static constexpr bool matches(const IndexEntry& e, const NameKey& k) {
    return ((e.head ^ k.head) | (e.tail ^ k.tail) | (e.mid ^ k.mid) | (e.size ^ k.size)) == 0;
  }

  std::array<IndexEntry, Slots> slots_{};
};

}  // namespace kvx::detail
