// The help window: a topic's lines from the help text, scrolled in a
// window whose two boxes F4 swaps for the rest of the run. Modal: keys go
// to it alone until Enter or Esc.

#include "screen/help/help.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "screen/forms/object_model.h"
#include "screen/text/memfile.h"
#include "screen/windows/context.h"
#include "screen/windows/runtime.h"
#include "screen/windows/window.h"

namespace scr {

namespace {

constexpr int help_line_width = 512;
// Lines a notch of the mouse wheel scrolls.
constexpr int wheel_lines = 3;

struct Scroll {
  int top = 0;
  int left = 0;
};

struct HelpState {
  MemFile* text = nullptr;  // owned by the program (help_load's result)
  std::unique_ptr<Window> window;
  std::optional<Box> normal;  // unset: the default boxes
  std::optional<Box> alternative;
  bool swapped = false;   // F4: help is in the alternative box
  bool showing = false;   // help is modal: no help within help
  KeyTable keys_smaller;  // its keys in the smaller of its boxes
  KeyTable keys_larger;   // and in the larger
  // While showing: the topic's lines and where they are scrolled to.
  const std::vector<std::string>* lines = nullptr;
  Scroll* scroll = nullptr;
};

HelpState& help_state() {
  static HelpState state;
  return state;
}

// Help texts are written for the screen's width less a margin: the default
// boxes are that wide too, so no line is cut before the program sets its own.
int default_help_cols() {
  return std::max(3, screen_cols() - 7);
}

// The plain look help has before the program gives it its own.
std::unique_ptr<Window> default_help_window() {
  auto w = window_create(centred, centred, 12, default_help_cols(), 0x70, &border_single);
  window_set_border_attr(*w, 0x70);
  window_set_title(*w, " Help ", TitlePos::top_center, 0x70);
  return w;
}

Box default_normal() {
  return {centred, centred, 12, default_help_cols()};
}
Box default_alternative() {
  return {1, centred, std::max(3, screen_rows() - 3), default_help_cols()};
}

void place_in(Window& w, Box b) {
  int rows = std::clamp(b.rows, 3, std::max(3, screen_rows()));
  int cols = std::clamp(b.cols, 3, std::max(3, screen_cols()));
  window_place(w, b.top, b.left, rows, cols);
}

// The box help is shown in, and the other one.
Box current_box() {
  const HelpState& st = help_state();
  return st.swapped ? st.alternative.value_or(default_alternative())
                    : st.normal.value_or(default_normal());
}
Box other_box() {
  const HelpState& st = help_state();
  return st.swapped ? st.normal.value_or(default_normal())
                    : st.alternative.value_or(default_alternative());
}

// How far the lines can be scrolled in the window as it is now.
Scroll shown_scroll(const Window& w, const std::vector<std::string>& lines, Scroll s) {
  int longest = 0;
  for (const std::string& l : lines) {
    longest = std::max(longest, static_cast<int>(l.size()));
  }
  s.top = std::clamp(s.top, 0, std::max(0, static_cast<int>(lines.size()) - window_text_rows(w)));
  s.left = std::clamp(s.left, 0, std::max(0, longest - window_text_cols(w)));
  return s;
}

// Draws the lines as far scrolled as the window allows; the asked scroll
// is kept, so that a box grown for a while and shrunk again shows what it
// showed before.
void draw_help(Window& w, const std::vector<std::string>& lines, Scroll asked) {
  int rows = window_text_rows(w);
  int cols = window_text_cols(w);
  const Scroll s = shown_scroll(w, lines, asked);
  w.view_top = s.top;  // for the scroll bars
  w.view_left = s.left;
  window_clear(w);
  for (int r = 0; r < rows; ++r) {
    auto i = static_cast<std::size_t>(s.top + r);
    if (i >= lines.size()) {
      break;
    }
    const std::string& l = lines[i];
    if (static_cast<int>(l.size()) > s.left) {
      window_write_at(w, r, 0,
                      std::string_view(l).substr(static_cast<std::size_t>(s.left),
                                                 static_cast<std::size_t>(cols)));
    }
  }
  // The vertical bar shows view_top plus the window cursor's row: put the
  // cursor where the thumb runs from the first line at the top of the view
  // to the last line at its end.
  int count = static_cast<int>(lines.size());
  int row = count > rows ? s.top * (rows - 1) / (count - rows) : 0;
  window_set_cursor(w, row, 0);
}

const KeyTable& keys_in_box() {
  const HelpState& st = help_state();
  return help_in_larger_box() ? st.keys_larger : st.keys_smaller;
}

// Processes keys in the help window until it is left.
void help_loop(const std::vector<std::string>& lines) {
  HelpState& st = help_state();
  Window& w = help_window();
  const KeyTable* keys = &keys_in_box();
  detail::FocusScope focus(*keys);
  Scroll s;
  st.lines = &lines;
  st.scroll = &s;
  for (;;) {
    draw_help(w, lines, s);
    KeyCode k = input_get();
    s = shown_scroll(w, lines, s);  // a key moves from what is shown
    if (k == key::mouse) {
      s.top += mouse_last().wheel() * wheel_lines;
      continue;
    }
    if (Routine r = keys->find(k)) {
      if (r(object_active()) == Next::leave) {
        return;
      }
      continue;
    }
    int page = std::max(1, window_text_rows(w) - 1);
    switch (k) {
      case key::enter:
      case key::esc:
        return;
      case key::up:
        --s.top;
        break;
      case key::down:
        ++s.top;
        break;
      case key::pgup:
        s.top -= page;
        break;
      case key::pgdn:
        s.top += page;
        break;
      case key::home:
        s = {};
        break;
      case key::end:
        s.top = static_cast<int>(lines.size());
        break;
      case key::left:
        --s.left;
        break;
      case key::right:
        ++s.left;
        break;
      case key::f4:
        st.swapped = !st.swapped;
        window_hide(w);
        place_in(w, current_box());
        window_show(w);
        keys = &keys_in_box();
        focus.change_to(*keys);
        break;
      default:
        detail::error_tone();
        break;
    }
  }
}

std::optional<std::vector<std::string>> find_topic(const HelpRequest& request) {
  MemFile* text = help_state().text;
  for (const HelpRequest* r = &request; r != nullptr; r = r->next) {
    if (text != nullptr && !r->topic.empty()) {
      if (auto block = mf_block(*text, r->topic)) {
        return block;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

namespace detail {

void help_drop() {
  help_state() = HelpState{};
}

void help_resized() {
  HelpState& st = help_state();
  if (st.showing && st.lines != nullptr && st.scroll != nullptr) {
    Window& w = help_window();
    place_in(w, current_box());
    draw_help(w, *st.lines, *st.scroll);
  }
}

}  // namespace detail

std::unique_ptr<MemFile> help_load(const std::string& path, int lines) {
  help_state().text = nullptr;
  auto mf = mf_create(std::max(lines, 0), help_line_width);
  if (!mf || mf_rd(*mf, path) < 0) {
    return nullptr;
  }
  help_state().text = mf.get();
  return mf;
}

std::unique_ptr<MemFile> help_load_text(const std::string& path, std::string_view bytes,
                                        int lines) {
  help_state().text = nullptr;
  auto mf = mf_create(std::max(lines, 0), help_line_width);
  if (!mf) {
    return nullptr;
  }
  mf_rd_text(*mf, bytes, path);
  help_state().text = mf.get();
  return mf;
}

void help_show(const HelpRequest& request) {
  HelpState& st = help_state();
  auto lines = st.showing ? std::nullopt : find_topic(request);
  if (!lines) {
    detail::error_tone();
    return;
  }
  Window& w = help_window();
  place_in(w, current_box());
  // The topic as a memory file of the window, so that its scroll bars show
  // where the view is.
  MemFile topic(static_cast<int>(lines->size()), help_line_width);
  topic.lines() = *lines;
  w.mf = &topic;
  CursorShape shape = cursor_shape();
  cursor_set_shape(CursorShape::hidden);
  st.showing = true;
  window_show(w);
  {
    struct Restore {
      HelpState& st;
      Window& w;
      CursorShape shape;
      ~Restore() {
        window_hide(w);
        w.mf = nullptr;
        st.showing = false;
        st.lines = nullptr;
        st.scroll = nullptr;
        cursor_set_shape(shape);
      }
    } restore{st, w, shape};
    help_loop(*lines);
  }
}

Window& help_window() {
  HelpState& st = help_state();
  if (!st.window) {
    st.window = default_help_window();
  }
  return *st.window;
}

void help_set_boxes(Box normal, Box alternative) {
  help_state().normal = normal;
  help_state().alternative = alternative;
}

void help_set_keys(KeyTable in_smaller_box, KeyTable in_larger_box) {
  help_state().keys_smaller = std::move(in_smaller_box);
  help_state().keys_larger = std::move(in_larger_box);
}

bool help_in_larger_box() {
  const Box now = current_box();
  const Box other = other_box();
  return now.rows * now.cols > other.rows * other.cols;
}

Next lib_context_help(Object* obj) {
  Object* o = obj != nullptr ? obj : object_active();
  if (o == nullptr) {
    detail::error_tone();
    return Next::stay;
  }
  Field* f = field_at(*o, o->current);
  HelpRequest object_topic{o->help, nullptr};
  HelpRequest field_topic{f != nullptr ? std::string_view(f->help) : std::string_view(),
                          &object_topic};
  help_show(field_topic);
  return Next::stay;
}

}  // namespace scr
