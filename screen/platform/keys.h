#pragma once
// DOS key codes as KALVEX has always used them: a plain key is its
// character code; an extended key is 0x100 plus the BIOS scan code.

namespace scr {

using KeyCode = int;

namespace key {
inline constexpr KeyCode none = -1;  // no key within a timed read
inline constexpr KeyCode backspace = 8;
inline constexpr KeyCode tab = 9;
inline constexpr KeyCode enter = 13;
inline constexpr KeyCode esc = 27;

inline constexpr KeyCode shift_tab = 0x10F;
inline constexpr KeyCode f1 = 0x13B;
inline constexpr KeyCode f2 = 0x13C;
inline constexpr KeyCode f3 = 0x13D;
inline constexpr KeyCode f4 = 0x13E;
inline constexpr KeyCode f5 = 0x13F;
inline constexpr KeyCode f6 = 0x140;
inline constexpr KeyCode f7 = 0x141;
inline constexpr KeyCode f8 = 0x142;
inline constexpr KeyCode f9 = 0x143;
inline constexpr KeyCode f10 = 0x144;
inline constexpr KeyCode home = 0x147;
inline constexpr KeyCode up = 0x148;
inline constexpr KeyCode pgup = 0x149;
inline constexpr KeyCode left = 0x14B;
inline constexpr KeyCode right = 0x14D;
inline constexpr KeyCode end = 0x14F;
inline constexpr KeyCode down = 0x150;
inline constexpr KeyCode pgdn = 0x151;
inline constexpr KeyCode ins = 0x152;
inline constexpr KeyCode del = 0x153;

// F1..F10 with a modifier: n is 1..10.
constexpr KeyCode f(int n) {
  return 0x13A + n;
}
constexpr KeyCode shift_f(int n) {
  return 0x153 + n;
}
constexpr KeyCode ctrl_f(int n) {
  return 0x15D + n;
}
constexpr KeyCode alt_f(int n) {
  return 0x167 + n;
}

// Not a DOS key: the terminal changed size. The library handles it itself
// (redraw) and never hands it to the program.
inline constexpr KeyCode resize = 0x1000;
// Not a DOS key: a mouse report (Terminal::mouse_event gives it). The
// library turns it into a key where it stands for one, and hands it only
// to the loops that ask for it (input_get).
inline constexpr KeyCode mouse = 0x1001;

// The low byte of a key code, which is all the program's routines look at
// (F4 reads as '>', F5 as '?').
constexpr unsigned char low_byte(KeyCode k) {
  return static_cast<unsigned char>(k & 0xFF);
}
}  // namespace key

}  // namespace scr
