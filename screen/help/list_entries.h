#pragma once
// What the choice lists and the pick lists share: their entries drawn in a
// framed window, the highlight swapping the colours, and the keys that
// move the highlight (the cursor keys and type-ahead).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/forms/objects.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"

namespace scr::detail {

// The entries from `top` (moved so that `pos` shows), each after `lead`,
// the one at `pos` highlighted, the cursor on it.
void draw_entries(Window& w, const std::vector<std::string>& entries, int& top, int pos,
                  std::string_view lead);

// The entry key `k` moves the highlight to from `pos`: a cursor key (a
// page being `page` entries), or a printable key by type-ahead on the
// entries' texts, then on `namer` when given. -1, after the error tone, for
// a key that moves nothing.
int entry_moved_to(const std::vector<std::string>& entries, int pos, KeyCode k, int page,
                   ItemNamer namer = nullptr);

}  // namespace scr::detail
