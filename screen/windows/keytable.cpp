/*
 * Finds a key's routine and writes the key bar's text, both from the same rows in their given
 * order.
 */
#include "screen/windows/keytable.h"

#include <algorithm>
#include <utility>

#include "screen/windows/key_labels.h"

namespace scr {

KeyTable::KeyTable(std::vector<KeyRow> rows, std::string gap)
    : rows_(std::move(rows)), gap_(std::move(gap)) {}

Routine KeyTable::find(KeyCode key) const {
  // Rows without a routine are passed over, so a later row for the same key can still supply one.
  auto it = std::find_if(rows_.begin(), rows_.end(),
                         [key](const KeyRow& r) { return r.key == key && r.routine != nullptr; });
  return it == rows_.end() ? nullptr : it->routine;
}

std::string KeyTable::bar_text() const {
  std::string text;
  for (const KeyRow& r : rows_) {
    // An empty label hides the row even when label_now is set.
    if (r.label.empty()) {
      continue;
    }
    if (!text.empty()) {
      text += gap_;
    }
    text += "<";
    text += key_label_name(r.key);
    text += "> ";
    text += r.label_now ? r.label_now() : r.label;
  }
  return text;
}

}  // namespace scr
