/*
 * Checks the unit catalogue's tables against one another: units, quantities, markers, aliases and
 * prefixes. Several cases walk every unit and feed its name, alias or index to a lookup, whose
 * answer must lead back to the same record. Others hold literal counts, names and boundaries,
 * which have to change together with the tables. No case leaves state for another, so their order
 * does not matter.
 */
#include "units/base/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvx {
namespace {

TEST(Catalogue, UnitNamesAreDistinctAndUsableInMenuItems) {
  std::set<std::string_view> names;
  for (const UnitRecord& u : units) {
    // insert() reports false for a name already in the set, so a duplicate fails at its later
    // record.
    EXPECT_TRUE(names.insert(u.name()).second) << u.name();
    EXPECT_EQ(u.name().find('_'), std::string_view::npos) << u.name();
    // Addresses are compared, not contents: a copy with equal fields would fail.
    EXPECT_EQ(find_unit(u.name()), &u);
  }
}

// Each half is exactly the alphabetically first (or last) units of its
// quantity.
TEST(Catalogue, SplitQuantitiesAreHalvedAlphabetically) {
  struct Split {
    std::string_view quantity, first_half, second_half;
    // Size of the first half, and so the index in sorted order where the second begins. For
    // Length, 19 puts "lyr" at index 18 and "meters" at index 19.
    std::size_t first_count;
    std::string_view first, last_of_first, first_of_second, last;
  };
  for (const Split& s :
       {Split{"Length", "_lena", "_lenb", 19, "angstroms", "lyr", "meters", "yards (int)"},
        Split{"Volume", "_vola", "_volb", 10, "barrels", "liters", "meters\xFC", "yards\xFC"}}) {
    const auto q = std::ranges::find(quantities, s.quantity, &Quantity::name);
    // An assertion that ends the test, because q is dereferenced right after.
    ASSERT_NE(q, quantities.end());
    EXPECT_EQ(q->markers[0], s.first_half);
    EXPECT_EQ(q->markers[1], s.second_half);
    // Sorting a copy makes the check independent of the order in which the quantity keeps its
    // records.
    std::vector<UnitRecord> sorted(q->unit_records().begin(), q->unit_records().end());
    std::ranges::sort(sorted, {}, &UnitRecord::name);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      EXPECT_EQ(sorted[i].marker(), i < s.first_count ? s.first_half : s.second_half)
          << sorted[i].name();
    }
    EXPECT_EQ(sorted.front().name(), s.first);
    EXPECT_EQ(sorted[s.first_count - 1].name(), s.last_of_first);
    EXPECT_EQ(sorted[s.first_count].name(), s.first_of_second);
    EXPECT_EQ(sorted.back().name(), s.last);
  }
}

// The runs are checked when they are built; the lookups built from them
// must agree, by index and by name.
TEST(Catalogue, EachUnitIsFoundInItsQuantity) {
  for (const Quantity& q : quantities) {
    // The index comes from the element's address, so the loop must bind by reference; a copy would
    // not lie in the array.
    const auto qi = static_cast<std::size_t>(&q - quantities.data());
    for (const UnitRecord& u : q.unit_records()) {
      EXPECT_EQ(quantity_of_unit(static_cast<std::size_t>(&u - units.data())), qi) << u.name();
      EXPECT_EQ(find_unit_place(u.name()).quantity, qi) << u.name();
      // The place holds an index into markers, not the marker's text.
      EXPECT_EQ(markers[find_unit_place(u.name()).marker], u.marker()) << u.name();
    }
  }
  EXPECT_EQ(units.front().name(), "mps");
  EXPECT_EQ(units.back().name(), "liters/100 km");
}

TEST(Catalogue, AliasCodesAreTheExactInverseOfTheAliasColumn) {
  std::set<std::string_view> from_column;
  for (const UnitRecord& u : units) {
    if (u.alias().empty()) {
      continue;
    }
    EXPECT_TRUE(from_column.insert(u.alias()).second) << u.alias();
    // The result may be empty, so it is asserted before the fields are read.
    const auto a = find_alias(u.alias());
    ASSERT_TRUE(a) << u.alias();
    EXPECT_EQ(a->unit, u.name());
    EXPECT_EQ(a->marker, u.marker());
  }
  // The loop skips units without an alias, so one dropped from the column would show only in this
  // count.
  EXPECT_EQ(from_column.size(), 90u);
}

// Units whose names cannot stand in a plain menu item name have an alias,
// and only they (plus three long ones).
TEST(Catalogue, ExactlyTheAwkwardNamesHaveAliases) {
  const std::set<std::string_view> long_ones{"voltseconds", "horsepowerhours", "footpoundals"};
  for (const UnitRecord& u : units) {
    const bool awkward = u.name().find_first_of(" ()/-'\xFD\xFC") != std::string_view::npos;
    // Comparing two booleans checks both directions: "btu/sec" has a slash and must have an alias,
    // while a plain name outside long_ones must have none.
    EXPECT_EQ(!u.alias().empty(), awkward || long_ones.contains(u.name())) << u.name();
  }
}

TEST(Catalogue, ClassifiesCodesWhole) {
  struct Case {
    std::string_view code;
    CodeKind kind;
  };
  // Near misses show that the whole code counts, including its case: "_a" and "_ax" are aliases
  // but "_axx" is not, "_r" is but "_R" is not, and "_len" is only the start of a marker.
  for (const Case& c : {Case{"_lenb", CodeKind::marker}, Case{"_speed", CodeKind::marker},
                        Case{"_r", CodeKind::alias}, Case{"_a", CodeKind::alias},
                        Case{"_ax", CodeKind::alias}, Case{"_t", CodeKind::alias},
                        Case{"_len", CodeKind::neither}, Case{"_axx", CodeKind::neither},
                        Case{"_R", CodeKind::neither}, Case{"tempmem", CodeKind::neither},
                        Case{"", CodeKind::neither}, Case{"_", CodeKind::neither}}) {
    EXPECT_EQ(classify_code(c.code), c.kind) << c.code;
  }
  EXPECT_EQ(find_alias("_a")->unit, "amperes (int)");
  EXPECT_EQ(find_alias("_ax")->unit, "watts (int)");
  EXPECT_EQ(find_alias("_t")->unit, square_meters);
  // A marker is a known code but not an alias, so this lookup must come back empty.
  EXPECT_FALSE(find_alias("_lena"));
  for (std::string_view m : markers) {
    EXPECT_EQ(classify_code(m), CodeKind::marker) << m;
  }
}

TEST(Catalogue, CompatibilityJoinsOnlyEqualMarkersAndHalves) {
  struct Case {
    std::string_view a, b;
    bool compatible;
  };
  // The two halves of a quantity join in either order. Sharing a half letter is not enough, as
  // "_lena" with "_vola" shows, nor is the common stem "_len".
  for (const Case& c :
       {Case{"_lena", "_lenb", true}, Case{"_lenb", "_lena", true}, Case{"_vola", "_volb", true},
        Case{"_volb", "_vola", true}, Case{"_temp", "_temp", true}, Case{"_zz", "_zz", true},
        Case{"_lena", "_vola", false}, Case{"_lenb", "_volb", false}, Case{"_engy", "_pow", false},
        Case{"_temp", "_zz", false}, Case{"_lena", "_len", false}}) {
    EXPECT_EQ(compatible(c.a, c.b), c.compatible) << c.a << " " << c.b;
  }
}

TEST(Catalogue, FindsUnitsByExactName) {
  EXPECT_EQ(find_unit("Btu")->marker(), "_engy");
  EXPECT_EQ(find_unit("btu/sec")->marker(), "_pow");
  EXPECT_EQ(find_unit("u")->marker(), "_mass");
  EXPECT_EQ(find_unit("leagues (int,naut)")->marker(), "_lena");
  // Includes names one step from a real one: another case, a trailing space, a space after the
  // comma, a repeated last byte.
  for (std::string_view missing :
       {"btu", "Meters", "meters ", "leagues (int, naut)", "", "tempmem", "meters\xFD\xFD"}) {
    EXPECT_EQ(find_unit(missing), nullptr) << missing;
  }
}

// A prefix applies once, twice on the square units, three times on the
// cubic ones, and never on fuel economy.
TEST(Catalogue, PrefixesApplyByThePowerOfTheUnit) {
  // The length of 7 is the six letters of "meters" and one more byte.
  EXPECT_EQ(square_meters, std::string_view("meters\xFD", 7));
  EXPECT_EQ(cubic_meters, std::string_view("meters\xFC", 7));
  const std::set<std::string_view> square{square_meters, "feet\xFD", "inches\xFD", "yards\xFD",
                                          "miles\xFD"};
  const std::set<std::string_view> cubic{cubic_meters, "feet\xFC", "inches\xFC", "yards\xFC"};
  for (const UnitRecord& u : units) {
    const auto i = static_cast<std::size_t>(&u - units.data());
    const bool fuel = u.marker() == "_fuel";
    EXPECT_EQ(is_square_unit(u.name()), square.contains(u.name())) << u.name();
    EXPECT_EQ(is_cubic_unit(u.name()), cubic.contains(u.name())) << u.name();
    // Fuel economy is decided first, then the two sets by name. The marker alone does not make a
    // unit cubic: "liters" is a volume but expects 1, "feet\xFC" expects 3.
    EXPECT_EQ(prefix_exponent(i), fuel                        ? 0
                                  : square.contains(u.name()) ? 2
                                  : cubic.contains(u.name())  ? 3
                                                              : 1)
        << u.name();
  }
  EXPECT_EQ(find_unit(square_meters)->marker(), "_area");
  EXPECT_EQ(find_unit(cubic_meters)->marker(), "_volb");
  EXPECT_FALSE(is_square_unit("meters"));
}

TEST(Catalogue, PrefixesAreFoundByExactNameAndScaleByTheirPowerOfTen) {
  // Parallel to prefix_names, in the same order and without a zero; prefix_count must not exceed
  // its 16 entries.
  const int exponents[16] = {-18, -15, -12, -9, -6, -3, -2, -1, 1, 2, 3, 6, 9, 12, 15, 18};
  for (std::size_t i = 0; i < prefix_count; ++i) {
    EXPECT_EQ(find_prefix(prefix_names[i]), i);
    EXPECT_LE(prefix_names[i].size(), 5u);
    // Parsing the decimal text gives the double to match exactly, without the rounding that
    // repeated multiplication could add. Index 10 has exponent 3, so "1e3" gives 1000.
    EXPECT_EQ(prefix_factors[i], std::stod("1e" + std::to_string(exponents[i]))) << i;
  }
  for (std::string_view no : {"FALSE", "Kilo", "kilo ", "kil", "", "tempmem"}) {
    EXPECT_FALSE(find_prefix(no)) << no;
  }
}

}  // namespace
}  // namespace kvx
