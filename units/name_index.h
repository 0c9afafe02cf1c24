#pragma once

// A fixed open-addressing index over a constant list of names, built at
// compile time. Lookups hash a few sampled bytes and confirm with one whole
// byte-wise comparison, so a miss or a hit costs about one string compare
// whatever the size of the list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace kvx::detail {

constexpr std::uint64_t name_hash(std::string_view s) {
  const std::size_t n = s.size();
  if (n == 0) {
    return 0;
  }
  const auto byte = [&](std::size_t i) -> std::uint64_t {
    return static_cast<unsigned char>(s[i]);
  };
  const std::uint64_t mixed = (std::uint64_t{n} << 48) ^ (byte(0) << 40) ^ (byte(n / 4) << 32) ^
                              (byte(n / 2) << 24) ^ (byte(3 * n / 4) << 16) ^ (byte(n - 1) << 8) ^
                              byte(n > 1 ? 1 : 0);
  return mixed * 0x9E3779B97F4A7C15ull;
}

// Slots must be a power of two and larger than the list; every slot holds a
// position in the list or -1.
template <std::size_t Slots>
class NameIndex {
  static_assert(Slots != 0 && (Slots & (Slots - 1)) == 0);

 public:
  template <class Names, class Key>
  constexpr NameIndex(const Names& names, Key key) {
    slots_.fill(-1);
    if (std::size(names) >= Slots) {
      throw std::logic_error("NameIndex: too few slots");
    }
    for (std::size_t i = 0; i < std::size(names); ++i) {
      const std::string_view name = key(names[i]);
      std::size_t s = start(name);
      while (slots_[s] >= 0) {
        if (key(names[static_cast<std::size_t>(slots_[s])]) == name) {
          throw std::logic_error("NameIndex: duplicate name");
        }
        s = (s + 1) & (Slots - 1);
      }
      slots_[s] = static_cast<std::int16_t>(i);
    }
  }

  // Position of name in the list, or -1.
  template <class Names, class Key>
  constexpr int find(const Names& names, Key key, std::string_view name) const {
    for (std::size_t s = start(name);; s = (s + 1) & (Slots - 1)) {
      const int i = slots_[s];
      if (i < 0 || key(names[static_cast<std::size_t>(i)]) == name) {
        return i;
      }
    }
  }

 private:
  static constexpr std::size_t start(std::string_view name) {
    return static_cast<std::size_t>(name_hash(name) >> 40) & (Slots - 1);
  }

  std::array<std::int16_t, Slots> slots_{};
};

}  // namespace kvx::detail
