#pragma once
// Key tables: each screen has its own (a form or menu, the memory-file
// viewer, help, the choice lists of a form's fields), one row a key. A key
// goes to the table of the screen that has the focus, then to the
// library's built-in handling of that screen; the key bar of the screen is
// written from the same rows, so that a label cannot drift from its key. A
// table is given to its screen when the screen is made or loaded and is not
// rebound afterwards.

#include <functional>
#include <string>
#include <vector>

#include "screen/platform/keys.h"

namespace scr {

class Object;

// What a routine says happens next, wherever it runs: a key routine, an
// event (on_enter, on_focus, on_highlight, on_select, on_esc, on_leave), a
// routine of the viewer, of help or of a choice list.
//   stay   the screen being processed goes on
//   leave  it ends: a form or menu is left normally (its on_leave fires),
//          the viewer and help end, a choice list closes; a menu item's
//          on_select that says leave does not run the item's call
enum class Next { stay, leave };

// Events receive the object they belong to; key routines the object being
// processed (null in the viewer). A program binds what else a routine works
// on when it makes the routine (a lambda holding a reference to its state).
using Routine = std::function<Next(Object* obj)>;

struct KeyRow {
  KeyCode key;
  std::string label;          // on the key bar; empty: not shown there
  Routine routine = nullptr;  // none: the screen's own handling of the key
  // The label as things stand, for a key whose routine does one thing or
  // another (none: `label` always).
  std::function<std::string()> label_now = nullptr;
};

class KeyTable {
 public:
  KeyTable() = default;
  // `gap`: the blanks between two labels on the key bar.
  explicit KeyTable(std::vector<KeyRow> rows, std::string gap = "  ");

  Routine find(KeyCode key) const;  // empty when no row gives the key a routine
  // "<F1> Help  <F2> Compatible": the labelled rows, in order.
  std::string bar_text() const;
  const std::vector<KeyRow>& rows() const { return rows_; }

 private:
  std::vector<KeyRow> rows_;
  std::string gap_ = "  ";
};

// The table of the screen that has the focus now: help, a choice list, the
// viewer or the form or menu being processed, whichever came last; null
// while none runs.
const KeyTable* focused_keys();

}  // namespace scr
