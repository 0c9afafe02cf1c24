// Moving the highlight of a menu (items, pages) and type-ahead, which also
// serves the choice lists.

#include <algorithm>
#include <cctype>

#include "screen/internal/object_model.h"
#include "screen/library.h"

namespace scr {

namespace {

// A pause this long between two typed keys starts a new search.
constexpr std::int64_t type_ahead_pause_ms = 1000;

int page_of(const Object& menu, int pos) {
  const Field* f = pos >= 0 && pos < field_count(menu)
                       ? menu.fields[static_cast<std::size_t>(pos)].get()
                       : nullptr;
  return f == nullptr ? 0 : f->page;
}

char folded(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool starts_with_folded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (folded(text[i]) != folded(prefix[i])) {
      return false;
    }
  }
  return true;
}

// The entry matching `typed`: one equal to it (exactly, then ignoring
// case) first, else the first one that starts with it; -1 when none.
int best_match(const std::vector<std::string>& texts, std::string_view typed) {
  int first = -1;
  int folded_equal = -1;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    if (!starts_with_folded(t, typed)) {
      continue;
    }
    int pos = static_cast<int>(i);
    if (t == typed) {
      return pos;
    }
    if (t.size() == typed.size() && folded_equal < 0) {
      folded_equal = pos;
    }
    if (first < 0) {
      first = pos;
    }
  }
  return folded_equal >= 0 ? folded_equal : first;
}

}  // namespace

namespace detail {

void menu_move_to(Object& menu, int pos) {
  int n = field_count(menu);
  if (n == 0) {
    return;
  }
  pos = std::clamp(pos, 0, n - 1);
  if (pos == menu.current) {
    return;
  }
  menu.current = pos;
  redraw_if_shown(&menu);
  Field& item = *menu.fields[static_cast<std::size_t>(pos)];
  if (item.on_highlight != nullptr) {
    item.on_highlight(&menu);
  }
}

void type_ahead_reset() {
  forms().typed.clear();
}

int type_ahead_find(const std::vector<std::string>& texts, int key) {
  FormsState& st = forms();
  std::int64_t now = clock_ms();
  if (now - st.typed_at >= type_ahead_pause_ms) {
    st.typed.clear();
  }
  st.typed_at = now;
  char ch = static_cast<char>(key);
  st.typed.push_back(ch);
  int pos = best_match(texts, st.typed);
  if (pos < 0 && st.typed.size() > 1) {
    // The new key does not continue the word: it starts a new one.
    st.typed.assign(1, ch);
    pos = best_match(texts, st.typed);
  }
  if (pos < 0) {
    st.typed.clear();
  }
  return pos;
}

}  // namespace detail

void page_up(Object& menu) {
  int page = page_of(menu, menu.current);
  int pos = menu.current;
  while (pos > 0 && page_of(menu, pos - 1) == page) {
    --pos;
  }
  detail::menu_move_to(menu, pos);
}

void page_down(Object& menu) {
  int page = page_of(menu, menu.current);
  int pos = menu.current;
  while (pos + 1 < field_count(menu) && page_of(menu, pos + 1) == page) {
    ++pos;
  }
  detail::menu_move_to(menu, pos);
}

void item_prev(Object& menu) {
  if (menu.current > 0) {
    detail::menu_move_to(menu, menu.current - 1);
  }
}

void item_next(Object& menu) {
  if (menu.current + 1 < field_count(menu)) {
    detail::menu_move_to(menu, menu.current + 1);
  }
}

}  // namespace scr
