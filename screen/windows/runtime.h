#pragma once
// The runtime services every part of the screen library shares: the
// screen (composed from the window stack), keys, the clock, the speaker,
// the cursor, the console and the printer.
//
// The library keeps one context for the run (the terminal, the window
// stack, the screens that have the focus, its message area); lib_start (library.h) creates
// it afresh and lib_end drops it, so every test starts from the same state.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "screen/platform/keys.h"
#include "screen/platform/printer.h"
#include "screen/platform/terminal.h"

namespace scr {

struct Window;
class Object;

bool lib_started();
Terminal& terminal();

// The screen's size, as the terminal has it now.
int screen_rows();
int screen_cols();

// Blank the screen under all windows (attribute 0x07).
void screen_clear();

// Compose the window stack and present what changed. Called by key_get and
// by every wait, so the user always sees the screen the program waits on.
// The program's refresh hook runs first.
void refresh();

// Read a key (refreshing first) and remember it as the last key code.
// Where the terminal reports the mouse, a click on a key label of a key
// bar (window_set_key_labels) is that key; other mouse reports are passed
// over.
KeyCode key_get();
// As key_get, but a mouse report no key label took comes back as
// key::mouse (the last key code stays as it was), for loops that answer
// the mouse; mouse_last() gives it.
KeyCode input_get();
const MouseEvent& mouse_last();
// As key_get, but gives key::none after timeout_ms without a key.
KeyCode key_get_timed(int timeout_ms);
KeyCode last_key_code();
void set_last_key_code(KeyCode k);

// The clock. The screen is refreshed before the pause starts.
void wait_ms(int ms);
void wait_seconds(int s);
// A message's pause: until `ms` have passed or a key comes, whichever is
// first. The key is not lost: the next read of a key gives it, so that it
// acts at once. A key already typed when the message came (within a tenth
// of a second) lets the message stand its time first.
void message_pause_ms(int ms);
// The next read of a key gives `k`, as if it had been pressed: a routine
// has the screen act on it once its events have run.
void key_keep(KeyCode k);
std::int64_t clock_ms();

// The PC speaker: a tone of hz for ms milliseconds (the bell, then the wait).
void tone(int hz, int ms);

// The library's own error tone (a key it has no use for).
inline constexpr int error_tone_hz = 125;
inline constexpr int error_tone_ms = 100;
void error_tone();

// The text cursor.
void cursor_set_shape(CursorShape shape);
CursorShape cursor_shape();
void cursor_place(int row, int col);  // screen row and column

// Console output at the cursor, over the screen (BEL rings the bell).
void console_write(std::string_view bytes);

// The printer (the default is one that is never ready: status 0x08).
void printer_install(std::unique_ptr<Printer> printer);
Printer& printer();

// The library's own one-line message area on the bottom row, where it
// reports field-entry errors. Its attribute is set by the program.
void message_area_set_attr(std::uint8_t attr);
void message_show(std::string_view text);  // shown until message_clear
void message_clear();
void message_area_free();  // shutdown releases it; later use recreates it

// The attribute of the template from which every form's pop-up windows
// (its choice lists) are made.
void form_template_set_attr(std::uint8_t attr);
std::uint8_t form_template_attr();

// --- following the screen ---

// The program's part in a resize: run once the screen has its new size and
// every window is placed again as it would be placed on that screen (a
// centred one centred anew), before what is shown is drawn again. The
// program lays out there the windows whose size follows the screen's.
void resize_hook_set(std::function<void()> hook);

// Runs at the start of every refresh, before the screen is composed: a
// program draws there what follows the focus from one screen to another
// (its key bar, from focused_keys()), so that it is right whenever the
// user sees it.
void refresh_hook_set(std::function<void()> hook);

}  // namespace scr
