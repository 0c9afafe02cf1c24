/*
 * Translates between key codes and the names on a key bar through one shared table, so a name
 * written there reads back as the same key. A column is resolved by trying each "<" from the left
 * up to it, until a known label covers it.
 */
#include "screen/windows/key_labels.h"

#include <algorithm>
#include <array>
#include <utility>

namespace scr {

namespace {

constexpr std::array<std::pair<KeyCode, std::string_view>, 24> names{{
    {key::enter, "Enter"}, {key::esc, "Esc"},     {key::tab, "Tab"},
    {key::f1, "F1"},       {key::f2, "F2"},       {key::f3, "F3"},
    {key::f4, "F4"},       {key::f5, "F5"},       {key::f6, "F6"},
    {key::f7, "F7"},       {key::f8, "F8"},       {key::f9, "F9"},
    {key::f10, "F10"},     {key::pgup, "PgUp"},   {key::pgdn, "PgDn"},
    {key::home, "Home"},   {key::end, "End"},     {key::ins, "Ins"},
    {key::del, "Del"},     {key::up, "Up"},       {key::down, "Down"},
    {key::left, "Left"},   {key::right, "Right"}, {key::backspace, "Backspace"},
}};

KeyCode named_key(std::string_view name) {
  for (const auto& [k, n] : names) {
    if (n == name) {
      return k;
    }
  }
  return key::none;
}

// Where the label that starts at `from` (its "<") ends: before two blanks,
// the next "<" or the end of the text, trailing blanks left out.
std::size_t label_end(std::string_view text, std::size_t from) {
  std::size_t end = text.size();
  const std::size_t gap = text.find("  ", from);
  const std::size_t next = text.find('<', from + 1);
  // A search that finds nothing gives npos, the largest value, so min passes over it.
  end = std::min({end, gap, next});
  while (end > from && text[end - 1] == ' ') {
    --end;
  }
  return end;
}

}  // namespace

std::string_view key_label_name(KeyCode k) {
  for (const auto& [code, n] : names) {
    if (code == k) {
      return n;
    }
  }
  return {};
}

// In "<F1> Help  <Esc> Exit" the first label ends at 9: column 8 gives F1, columns 9 and 10 give
// key::none.
KeyCode key_label_at(std::string_view text, int col) {
  if (col < 0 || static_cast<std::size_t>(col) >= text.size()) {
    return key::none;
  }
  const auto at = static_cast<std::size_t>(col);
  for (std::size_t lt = text.find('<'); lt != std::string_view::npos && lt <= at;
       lt = text.find('<', lt + 1)) {
    const std::size_t gt = text.find('>', lt);
    if (gt == std::string_view::npos) {
      break;
    }
    const KeyCode k = named_key(text.substr(lt + 1, gt - lt - 1));
    // A stray "<" can swallow a real label: in "<- <F1>" the first name read is "- <F1", so the
    // search goes on from the next "<".
    if (k == key::none) {
      continue;
    }
    if (at < std::max(label_end(text, lt), gt + 1)) {
      return k;
    }
  }
  return key::none;
}

}  // namespace scr
