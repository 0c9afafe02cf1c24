// Every value of a number: each unit of the FROM unit's quantity in menu
// order, the FROM prefix applied, and a value out of range marked as one
// that cannot be shown.

#include "valueform/every_value.h"

#include <gtest/gtest.h>

#include "units/base/catalogue.h"

namespace kvx {
namespace {

UnitBarState kilometers() {
  UnitBarState s;
  s.from_unit = "meters";
  s.from_quantity = std::string(find_unit("meters")->marker());
  s.from_prefix = static_cast<std::int8_t>(*find_prefix("kilo"));
  s.prefixed = true;
  return s;
}

TEST(EveryValue, ListsEveryUnitOfTheQuantityWithThePrefix) {
  const std::vector<UnitValue> rows = every_value(2, kilometers());
  const Quantity& length = quantities[find_unit_place("meters").quantity];
  ASSERT_EQ(rows.size(), length.count);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].unit, length.unit_records()[i].name());
  }
  const auto meters =
      std::find_if(rows.begin(), rows.end(), [](const UnitValue& v) { return v.unit == "meters"; });
  ASSERT_NE(meters, rows.end());
  EXPECT_EQ(meters->value, "2000");
}

TEST(EveryValue, MarksWhatCannotBeShown) {
  const std::vector<UnitValue> rows = every_value(1e306, kilometers());
  const auto meters =
      std::find_if(rows.begin(), rows.end(), [](const UnitValue& v) { return v.unit == "meters"; });
  ASSERT_NE(meters, rows.end());
  EXPECT_EQ(meters->value, std::nullopt);
  UnitBarState unknown;
  unknown.from_unit = "no such unit";
  EXPECT_TRUE(every_value(1, unknown).empty());
}

}  // namespace
}  // namespace kvx
