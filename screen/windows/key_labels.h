#pragma once
// How a key bar names its keys ("<F1> Help  <Esc> Exit"), both ways: the
// name written for a key, and the key a position on a bar's text stands
// for, so that a click on a label acts as its key.

#include <string_view>

#include "screen/platform/keys.h"

namespace scr {

// The name a key bar writes between < and > for k ("F1", "Enter", "PgDn");
// empty for a key it has no name for.
std::string_view key_label_name(KeyCode k);

// The key whose label covers column col of a bar's text: a label runs from
// its "<" over the name and the words after it, up to a run of two blanks,
// the next label or the end. key::none when col is on no label or the
// name is no key's.
KeyCode key_label_at(std::string_view text, int col);

}  // namespace scr
