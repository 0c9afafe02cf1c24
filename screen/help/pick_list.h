#pragma once
// A list to pick from: entries in a framed window, walked with the cursor
// keys and by typing an entry's start, the highlighted one taken with
// Enter, the list left with Esc. The key bar is the one of the table given.

#include <string>
#include <vector>

#include "screen/forms/objects.h"
#include "screen/windows/keytable.h"

namespace scr {

struct PickList {
  std::string title;
  std::vector<std::string> entries;
  int start = 0;             // the entry highlighted first
  std::uint8_t attr = 0x07;  // the entries' and the frame's; the highlight swaps it
  // Its key bar; a row's routine runs for its key, Enter and Esc are the
  // list's own when the table gives them none.
  KeyTable keys;
  // Typing: the entry a typed name names when no entry starts with it (a
  // unit's symbol, say); unset: the entries' texts only.
  ItemNamer find_by_name = nullptr;
};

// The entry taken, or -1 when the list was left with Esc. Centred on the
// screen, as high as its entries need and the screen allows.
int pick_from_list(const PickList& list);

}  // namespace scr
