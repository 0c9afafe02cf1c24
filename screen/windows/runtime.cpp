#include "screen/windows/runtime.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "screen/windows/context.h"
#include "screen/windows/key_labels.h"
#include "screen/windows/keytable.h"
#include "screen/windows/window.h"

namespace scr {

namespace {

// The one context of the run (see context.h).
std::unique_ptr<detail::Context> the_context;

detail::Context& ctx() {
  if (!the_context) {
    throw std::logic_error("screen library used before lib_start");
  }
  return *the_context;
}

// Nobody answers a message quicker than this: a key that comes sooner was
// typed before the message was shown.
constexpr std::int64_t typed_ahead_ms = 100;

// The PC with nothing on its first parallel port: never ready.
class NoPrinter : public Printer {
 public:
  std::uint8_t status(const PrintWait&) override { return 0x08; }
  bool print(std::string_view, const PrintWait&) override { return false; }
};

// The terminal changed size: the screen is laid out anew as it would be
// laid out on a screen of that size, keeping everything it shows. Every
// window goes where it asked to be (a centred one centred again), the
// message area to the new bottom row; the program then lays out the
// windows whose size follows the screen's; last, each part of the library
// draws what it shows again, in the order lib_start gave them.
void adopt_terminal_size() {
  detail::Context& c = ctx();
  CellGrid base(c.term->rows(), c.term->cols());
  for (int r = 0; r < std::min(base.rows(), c.base.rows()); ++r) {
    for (int col = 0; col < std::min(base.cols(), c.base.cols()); ++col) {
      base.at(r, col) = c.base.at(r, col);
    }
  }
  c.base = std::move(base);
  for (Window* w : c.windows) {
    detail::window_follow_screen(*w);
  }
  if (c.message_area) {
    window_reshape(*c.message_area, c.base.rows() - 1, 0, 1, c.base.cols());
  }
  if (c.resize_hook) {
    c.resize_hook();
  }
  for (const std::function<void()>& redraw : c.redraw_after_resize) {
    redraw();
  }
}

// The key a click on a key label stands for, key::none when the report
// is no such click.
KeyCode key_label_clicked(const MouseEvent& m) {
  if (!m.click()) {
    return key::none;
  }
  const Window* w = window_at(m.row, m.col);
  int r = 0;
  int c = 0;
  if (w == nullptr || !w->key_labels || !window_text_cell(*w, m.row, m.col, r, c)) {
    return key::none;
  }
  std::string text;
  for (int i = 0; i < w->text.cols(); ++i) {
    text.push_back(static_cast<char>(w->text.at(r, i).ch));
  }
  return key_label_at(text, c);
}

enum class Mouse { passed_over, wanted };

KeyCode read_key(int timeout_ms, Mouse mouse = Mouse::passed_over) {
  detail::Context& c = ctx();
  if (const KeyCode kept = std::exchange(c.kept_key, 0); kept != 0) {
    c.last_key = kept;
    return kept;
  }
  const std::int64_t deadline = timeout_ms < 0 ? 0 : c.term->now_ms() + timeout_ms;
  for (;;) {
    refresh();
    const int left = timeout_ms < 0
                         ? -1
                         : static_cast<int>(std::max<std::int64_t>(deadline - c.term->now_ms(), 0));
    KeyCode k = c.term->read_key(left);
    if (k == key::resize) {
      adopt_terminal_size();
      continue;
    }
    if (k == key::mouse) {
      const MouseEvent m = c.term->mouse_event();
      k = key_label_clicked(m);
      if (k == key::none) {
        // Releases, drags and other buttons mean nothing here.
        if (mouse == Mouse::wanted && (m.click() || m.wheel() != 0)) {
          c.mouse = m;
          return key::mouse;
        }
        if (timeout_ms >= 0 && left == 0) {
          return key::none;
        }
        continue;
      }
    }
    if (k != key::none) {
      c.last_key = k;
    }
    return k;
  }
}

Window& message_area() {
  detail::Context& c = ctx();
  if (!c.message_area) {
    c.message_area = window_create(c.base.rows() - 1, 0, 1, c.base.cols(), c.message_attr, nullptr);
  }
  return *c.message_area;
}

}  // namespace

namespace detail {
Context* context() {
  return the_context.get();
}

FocusScope::FocusScope(const KeyTable& keys) : depth_(ctx().focus.size()) {
  ctx().focus.push_back(&keys);
}

FocusScope::~FocusScope() {
  // A scope the library's end outlived has nothing left to undo.
  if (the_context && the_context->focus.size() > depth_) {
    the_context->focus.resize(depth_);
  }
}

void FocusScope::change_to(const KeyTable& keys) {
  if (the_context && the_context->focus.size() > depth_) {
    the_context->focus[depth_] = &keys;
  }
}

bool context_start(std::unique_ptr<Terminal> terminal) {
  if (!terminal || terminal->rows() <= 0 || terminal->cols() <= 0) {
    return false;
  }
  auto c = std::make_unique<detail::Context>();
  c->base = CellGrid(terminal->rows(), terminal->cols());
  c->term = std::move(terminal);
  c->printer = std::make_unique<NoPrinter>();
  the_context = std::move(c);
  return true;
}

void context_end() {
  if (!the_context) {
    return;
  }
  detail::Context& c = *the_context;
  c.message_area.reset();
  // Windows the program still owns outlive the context: they leave the
  // screen and forget it.
  for (Window* w : c.windows) {
    w->displayed = false;
  }
  c.shown.clear();
  c.windows.clear();
  c.term->restore();
  the_context.reset();
}

}  // namespace detail

bool lib_started() {
  return the_context != nullptr;
}

Terminal& terminal() {
  return *ctx().term;
}

int screen_rows() {
  return the_context ? the_context->base.rows() : 25;
}
int screen_cols() {
  return the_context ? the_context->base.cols() : 80;
}

void screen_clear() {
  ctx().base.fill(Cell{});
}

void refresh() {
  detail::Context& c = ctx();
  if (c.refresh_hook) {
    c.refresh_hook();
  }
  c.term->present(detail::compose(), detail::compose_cursor());
}

KeyCode key_get() {
  return read_key(-1);
}

KeyCode input_get() {
  return read_key(-1, Mouse::wanted);
}

const MouseEvent& mouse_last() {
  return ctx().mouse;
}

KeyCode key_get_timed(int timeout_ms) {
  return read_key(std::max(timeout_ms, 0));
}

KeyCode last_key_code() {
  return the_context ? the_context->last_key : 0;
}

void set_last_key_code(KeyCode k) {
  ctx().last_key = k;
}

void wait_ms(int ms) {
  refresh();
  if (ms > 0) {
    ctx().term->sleep_ms(ms);
  }
}

void wait_seconds(int s) {
  wait_ms(s * 1000);
}

void key_keep(KeyCode k) {
  ctx().kept_key = k;
}

void message_pause_ms(int ms) {
  detail::Context& c = ctx();
  const KeyCode before = c.last_key;
  const std::int64_t start = c.term->now_ms();
  const KeyCode k = read_key(std::max(ms, 0));
  c.last_key = before;  // it is the next read's, not this one's
  if (k == key::none) {
    return;
  }
  c.kept_key = k;
  // A key at once was typed before the message came: the message still
  // stands its time, so that it is read.
  const std::int64_t waited = c.term->now_ms() - start;
  if (waited < typed_ahead_ms) {
    c.term->sleep_ms(static_cast<int>(std::max<std::int64_t>(ms - waited, 0)));
  }
}

std::int64_t clock_ms() {
  return ctx().term->now_ms();
}

void tone(int hz, int ms) {
  refresh();
  ctx().term->tone(hz, std::max(ms, 0));
}

void error_tone() {
  tone(error_tone_hz, error_tone_ms);
}

void cursor_set_shape(CursorShape shape) {
  if (the_context) {
    the_context->cursor.shape = shape;
  }
}

CursorShape cursor_shape() {
  return the_context ? the_context->cursor.shape : CursorShape::normal;
}

void cursor_place(int row, int col) {
  ctx().cursor.row = row;
  ctx().cursor.col = col;
}

void console_write(std::string_view bytes) {
  // The screen is brought up to date first, so the text lands at the
  // cursor the user sees.
  refresh();
  ctx().term->console_write(bytes);
}

void printer_install(std::unique_ptr<Printer> printer) {
  if (printer) {
    ctx().printer = std::move(printer);
  } else {
    ctx().printer = std::make_unique<NoPrinter>();
  }
}

Printer& printer() {
  return *ctx().printer;
}

void message_area_set_attr(std::uint8_t attr) {
  detail::Context& c = ctx();
  c.message_attr = attr;
  if (c.message_area) {
    window_set_attr(*c.message_area, attr);
  }
}

void message_show(std::string_view text) {
  Window& w = message_area();
  window_clear(w);
  window_write_at(w, 0, 0, text);
  window_show(w);
}

void message_clear() {
  detail::Context& c = ctx();
  if (c.message_area) {
    window_clear(*c.message_area);
    window_hide(*c.message_area);
  }
}

void message_area_free() {
  ctx().message_area.reset();
}

const KeyTable* focused_keys() {
  return the_context && !the_context->focus.empty() ? the_context->focus.back() : nullptr;
}

void form_template_set_attr(std::uint8_t attr) {
  ctx().template_attr = attr;
}

std::uint8_t form_template_attr() {
  return ctx().template_attr;
}

void resize_hook_set(std::function<void()> hook) {
  ctx().resize_hook = std::move(hook);
}

void refresh_hook_set(std::function<void()> hook) {
  ctx().refresh_hook = std::move(hook);
}

}  // namespace scr
