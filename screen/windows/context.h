#pragma once
// The library's one context for the run, shared by its modules. lib_start
// creates it afresh and lib_end drops it. The fetched objects and the run
// stack (the forms module) and help's state are kept by their own modules,
// which lib_start and lib_end reset with it.
//
// Invariants: `shown` holds exactly the windows whose displayed flag is set,
// bottom first; `windows` holds every live Window, so that releasing a
// memory file can detach it from the windows that show it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "screen/platform/printer.h"
#include "screen/platform/terminal.h"
#include "screen/windows/keytable.h"
#include "screen/windows/runtime.h"

namespace scr {
struct Window;
}

namespace scr::detail {

struct Context {
  std::unique_ptr<Terminal> term;
  CellGrid base;                 // the screen under all windows
  std::vector<Window*> shown;    // the window stack, bottom first
  std::vector<Window*> windows;  // every live window
  // The key tables of the screens processing keys now, innermost last.
  std::vector<const KeyTable*> focus;
  KeyCode last_key = 0;
  // A key that cut a message's pause short, for the next read to act on.
  KeyCode kept_key = 0;
  MouseEvent mouse;  // the last mouse report input_get handed out
  CursorState cursor;
  std::unique_ptr<Printer> printer;
  std::unique_ptr<Window> message_area;
  std::uint8_t message_attr = 0x70;
  std::uint8_t template_attr = 0x07;
  std::function<void()> resize_hook;
  std::function<void()> refresh_hook;
  // After a resize has placed the windows again, each part of the library
  // that shows something draws it anew, in this order (lib_start sets it).
  std::vector<std::function<void()>> redraw_after_resize;
};

// A fresh context on the terminal; false (and nothing taken) when the
// terminal has no size. The one before must have been ended.
bool context_start(std::unique_ptr<Terminal> terminal);
// Every window leaves the screen and the terminal is given back. Safe to
// call when there is no context.
void context_end();

// While a screen processes keys its table has the focus, until the scope
// ends; screens run within it take the focus in turn.
class FocusScope {
 public:
  explicit FocusScope(const KeyTable& keys);
  ~FocusScope();
  FocusScope(const FocusScope&) = delete;
  FocusScope& operator=(const FocusScope&) = delete;
  // The same screen goes on with other keys (help in its other box).
  void change_to(const KeyTable& keys);

 private:
  std::size_t depth_;
};

// Null when the library is not started.
Context* context();

// The screen as the window stack composes it now.
CellGrid compose();
// The cursor the screen shows: the window cursor of the top window when it
// has the cursor-follows option, otherwise the one placed by cursor_place.
CursorState compose_cursor();

// Places a window again where it asked to be, as on the screen's new size
// (a centred one centred again), moved in just far enough to be whole.
void window_follow_screen(Window& w);

// Window bookkeeping, for the Window constructor and destructor.
void window_register(Window* w);
void window_unregister(Window* w);

}  // namespace scr::detail
