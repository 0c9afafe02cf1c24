// Moving the highlight of a menu (items, pages) and type-ahead, which also
// serves the choice lists.

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "screen/forms/object_model.h"
#include "screen/windows/runtime.h"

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
    // Leading blanks only indent the entry: the search starts at its text.
    std::string_view t = texts[i];
    t.remove_prefix(std::min(t.size(), t.find_first_not_of(' ')));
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
  // The loop fires on_highlight before the next key, with the routine
  // protocol; a routine that moves twice (page_down, item_next) fires once.
  menu.focus_pending = true;
  redraw_if_shown(&menu);
}

int menu_beside(const Object& menu, int step) {
  const Field* here =
      menu.fields.empty() ? nullptr : menu.fields[static_cast<std::size_t>(menu.current)].get();
  if (here == nullptr) {
    return -1;
  }
  int best = -1;
  int best_cols = 0;
  int best_rows = 0;
  for (std::size_t i = 0; i < menu.fields.size(); ++i) {
    const Field& f = *menu.fields[i];
    int cols = (f.col - here->col) * step;
    if (f.page != here->page || cols <= 0) {
      continue;
    }
    int rows = std::abs(f.row - here->row);
    if (best < 0 || cols < best_cols || (cols == best_cols && rows < best_rows)) {
      best = static_cast<int>(i);
      best_cols = cols;
      best_rows = rows;
    }
  }
  return best;
}

bool printable_key(int key) {
  return (key >= 0x20 && key < 0x7F) || (key >= 0x80 && key <= 0xFF);
}

void type_ahead_reset() {
  forms().typed.clear();
}

int type_ahead_find(const std::vector<std::string>& texts, int key) {
  return type_ahead_find(texts, key, {});
}

int type_ahead_find(const std::vector<std::string>& texts, int key,
                    const std::function<int(std::string_view)>& by_name) {
  const auto match = [&](std::string_view typed) {
    const int pos = best_match(texts, typed);
    return pos >= 0 || !by_name ? pos : by_name(typed);
  };
  FormsState& st = forms();
  std::int64_t now = clock_ms();
  if (now - st.typed_at >= type_ahead_pause_ms) {
    st.typed.clear();
  }
  st.typed_at = now;
  char ch = static_cast<char>(key);
  st.typed.push_back(ch);
  int pos = match(st.typed);
  if (pos < 0 && st.typed.size() > 1) {
    // The new key does not continue the word: it starts a new one.
    st.typed.assign(1, ch);
    pos = match(st.typed);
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
