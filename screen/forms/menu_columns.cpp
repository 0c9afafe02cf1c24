/*
 * Places menu headings and items by moving one cursor of page, row and column down each column,
 * then to the next column, then to the next page. For each group the caller announces the heading
 * and item count first, then asks for one place per item; the places are appended to the result in
 * that order.
 */
#include "screen/forms/menu_columns.h"

#include <algorithm>

namespace scr {

namespace {

// An item sits this far right of its heading.
constexpr int item_indent = 2;

class Packer {
 public:
  Packer(MenuColumns& out, int text_rows, int text_cols)
      : out_(out),
        rows_(std::max(text_rows, 2)),
        columns_(std::max(1, text_cols / menu_column_width)),
        step_(std::max(menu_column_width, text_cols / columns_)) {}

  void group(const std::string& heading, int count) {
    const int whole = 1 + count;
    const int needed = std::min(whole, rows_);
    if (row_ != 0) {
      ++row_;
    }
    // `needed` is capped at a full column, so a group too long for one still moves to a fresh
    // column before it splits.
    if (row_ != 0 && row_ + needed > rows_) {
      next_column();
    }
    heading_ = heading;
    put_heading(heading_);
  }

  void item() {
    if (row_ == rows_) {
      next_column();
      put_heading(heading_ + std::string(menu_continued));
    }
    out_.items.push_back(here(item_indent));
    ++row_;
  }

  int pages() const { return page_ + 1; }

 private:
  // Columns count from 1 here: with 100 text columns, three fit at a step of 33, so the second has
  // its headings at 34 and its items at 36.
  MenuPlace here(int indent) const { return {page_, row_, 1 + column_ * step_ + indent}; }

  void put_heading(const std::string& text) {
    out_.headings.push_back({text, here(0)});
    ++row_;
  }

  void next_column() {
    row_ = 0;
    if (++column_ == columns_) {
      column_ = 0;
      ++page_;
    }
  }

  MenuColumns& out_;
  const int rows_;
  const int columns_;
  const int step_;  // from one column's start to the next
  std::string heading_;
  int page_ = 0;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

MenuColumns lay_out_columns(const std::vector<MenuGroup>& groups, int text_rows, int text_cols) {
  MenuColumns out;
  Packer packer(out, text_rows, text_cols);
  for (const MenuGroup& g : groups) {
    packer.group(g.heading, g.items);
    for (int i = 0; i < g.items; ++i) {
      packer.item();
    }
  }
  out.pages = packer.pages();
  return out;
}

}  // namespace scr
