// Menus laid out in columns: where the headings and items of each group
// go, in a text area of a given size.

#include "screen/forms/menu_columns.h"

#include <gtest/gtest.h>

namespace scr {
namespace {

// Six rows, 60 columns: two columns of 30 a page. A starts at the top; B
// does not fit whole under it and starts the second column; C is longer
// than a column and goes on, on the next page, under its heading again.
TEST(MenuColumns, GroupsFillColumnsThenPages) {
  const MenuColumns got = lay_out_columns({{"A", 2}, {"B", 4}, {"C", 7}}, 6, 60);
  const std::vector<MenuHeading> headings{
      {"A", {0, 0, 1}}, {"B", {0, 0, 31}}, {"C", {1, 0, 1}}, {"C (cont.)", {1, 0, 31}}};
  EXPECT_EQ(got.headings, headings);
  const std::vector<MenuPlace> items{
      {0, 1, 3}, {0, 2, 3}, {0, 1, 33}, {0, 2, 33}, {0, 3, 33}, {0, 4, 33}, {1, 1, 3},
      {1, 2, 3}, {1, 3, 3}, {1, 4, 3},  {1, 5, 3},  {1, 1, 33}, {1, 2, 33},
  };
  EXPECT_EQ(got.items, items);
  EXPECT_EQ(got.pages, 2);
}

// Where a group fits whole, it goes under a blank row; a larger area holds
// every group on one page.
TEST(MenuColumns, ALargerAreaHoldsMoreAPage) {
  const MenuColumns got = lay_out_columns({{"A", 2}, {"B", 1}, {"C", 7}}, 8, 80);
  const std::vector<MenuHeading> headings{{"A", {0, 0, 1}}, {"B", {0, 4, 1}}, {"C", {0, 0, 27}}};
  EXPECT_EQ(got.headings, headings);
  EXPECT_EQ(got.items.at(2), (MenuPlace{0, 5, 3}));
  EXPECT_EQ(got.items.back(), (MenuPlace{0, 7, 29}));
  EXPECT_EQ(got.pages, 1);
}

}  // namespace
}  // namespace scr
