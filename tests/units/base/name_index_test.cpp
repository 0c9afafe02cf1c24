#include "units/base/name_index.h"

#include <gtest/gtest.h>

#include <string>

namespace kvx::detail {
namespace {

// Two texts of one length that differ in a single byte, at every position
// and for every length a key covers and beyond, must never compare equal.
TEST(NameKey, TellsApartTextsThatDifferInAnyOneByte) {
  for (std::size_t n = 0; n <= max_key_length + 6; ++n) {
    const std::string base(n, 'a');
    EXPECT_TRUE(same_text(base, std::string(n, 'a')));
    EXPECT_FALSE(same_text(base, base + "a"));
    for (std::size_t i = 0; i < n; ++i) {
      std::string other = base;
      other[i] = '\xFD';
      EXPECT_FALSE(same_text(base, other)) << n << " " << i;
      EXPECT_TRUE(contains_byte(other, 0xFD)) << n << " " << i;
    }
    EXPECT_FALSE(contains_byte(base, 0xFD)) << n;
  }
}

TEST(NameIndex, FindsEveryListedNameAndNothingElse) {
  static constexpr std::string_view names[] = {"a",     "ab",    "abc",         "abcd",
                                               "abcde", "_lena", "feet (int)",  "abcdefghijklmnopq",
                                               "",      "x\xFD", "same length!"};
  constexpr auto self = [](std::string_view s) { return s; };
  constexpr NameIndex<std::size(names), 16> index(names, self);
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(index.find(names[i]), static_cast<int>(i)) << names[i];
  }
  using namespace std::string_view_literals;
  for (std::string_view missing : {"b"sv, "abce"sv, "_lenb"sv, "feet (int) "sv,
                                   "abcdefghijklmnopr"sv, "SAME LENGTH!"sv, "a\0"sv}) {
    EXPECT_EQ(index.find(missing), -1) << missing;
  }
}

}  // namespace
}  // namespace kvx::detail
