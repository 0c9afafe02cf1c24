#pragma once

// Exact lookups of short names in constant lists, built at compile time.
//
// A name of up to 24 bytes is packed into a NameKey: its length and a few
// word loads that together cover every byte, so two names are equal exactly
// when their keys are. A lookup packs the name once, hashes the key and
// compares keys, with no byte loop and no library call; no list name is
// longer than 24 bytes, so a longer name is simply not found.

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
  std::uint64_t head = 0;  // first bytes
  std::uint64_t tail = 0;  // last eight bytes (names of 8 bytes or more)
  std::uint64_t mid = 0;   // bytes 8 to 15 (names longer than 16 bytes)
  std::uint64_t size = 0;  // length; an impossible one for names too long

  constexpr bool operator==(const NameKey&) const = default;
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
  k.size = n;
  if (n > max_key_length) {
    k.size = ~std::uint64_t{0};
  } else if (n >= 8) {
    k.head = load<std::uint64_t>(p);
    k.tail = load<std::uint64_t>(p + n - 8);
    k.mid = n > 16 ? load<std::uint64_t>(p + 8) : 0;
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

// Whether s holds the byte c, a word at a time.
constexpr bool contains_byte(std::string_view s, unsigned char c) {
  if (std::is_constant_evaluated() || s.size() < 8) {
    for (char x : s) {
      if (static_cast<unsigned char>(x) == c) {
        return true;
      }
    }
    return false;
  }
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  const auto has = [&](std::uint64_t w) {
    const std::uint64_t x = w ^ (ones * c);
    return ((x - ones) & ~x & highs) != 0;
  };
  const std::size_t n = s.size();
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (has(load<std::uint64_t>(s.data() + i))) {
      return true;
    }
  }
  return has(load<std::uint64_t>(s.data() + n - 8));
}

// Slots must be a power of two larger than the list; every slot holds a
// position in the list or -1.
template <std::size_t Count, std::size_t Slots>
class NameIndex {
  static_assert(Slots > Count && (Slots & (Slots - 1)) == 0);

 public:
  template <class Names, class Key>
  constexpr NameIndex(const Names& names, Key key) {
    slots_.fill(-1);
    if (std::size(names) != Count) {
      throw std::logic_error("NameIndex: wrong count");
    }
    for (std::size_t i = 0; i < Count; ++i) {
      const std::string_view name = key(names[i]);
      if (name.size() > max_key_length) {
        throw std::logic_error("NameIndex: name too long");
      }
      keys_[i] = make_key(name);
      std::size_t s = start(keys_[i]);
      while (slots_[s] >= 0) {
        if (keys_[static_cast<std::size_t>(slots_[s])] == keys_[i]) {
          throw std::logic_error("NameIndex: duplicate name");
        }
        s = (s + 1) & (Slots - 1);
      }
      slots_[s] = static_cast<std::int16_t>(i);
    }
  }

  // Position of name in the list, or -1.
  constexpr int find(std::string_view name) const {
    const NameKey k = make_key(name);
    for (std::size_t s = start(k);; s = (s + 1) & (Slots - 1)) {
      const int i = slots_[s];
      if (i < 0 || keys_[static_cast<std::size_t>(i)] == k) {
        return i;
      }
    }
  }

 private:
  static constexpr std::size_t start(const NameKey& k) {
    return static_cast<std::size_t>(key_hash(k) >> 40) & (Slots - 1);
  }

  std::array<std::int16_t, Slots> slots_{};
  std::array<NameKey, Count> keys_{};
};

}  // namespace kvx::detail
