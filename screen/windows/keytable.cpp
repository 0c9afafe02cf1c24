#include "screen/windows/keytable.h"

#include <algorithm>

namespace scr {

void KeyTable::bind(KeyCode key, Routine routine) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [key](const KeyBinding& b) { return b.key == key; });
  if (it != entries_.end()) {
    it->routine = routine;
  } else {
    entries_.push_back({key, routine});
  }
}

void KeyTable::unbind(KeyCode key) {
  std::erase_if(entries_, [key](const KeyBinding& b) { return b.key == key; });
}

Routine KeyTable::find(KeyCode key) const {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [key](const KeyBinding& b) { return b.key == key; });
  return it == entries_.end() ? nullptr : it->routine;
}

}  // namespace scr
