#pragma once
// A mouse report as the terminal sent it, whatever its encoding (X10,
// SGR 1006 or urxvt 1015).

namespace scr {

struct MouseEvent {
  // 0 left, 1 middle, 2 right, 3 a release without a button (X10); 64 and
  // 65 the wheel up and down, 66 and 67 left and right; 128.. further buttons.
  int button = 0;
  bool pressed = true;  // false: released
  bool motion = false;  // moved with the button held
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  int row = 0;  // the screen cell, counted from 0
  int col = 0;
  friend bool operator==(const MouseEvent&, const MouseEvent&) = default;

  static constexpr int left_button = 0;
  static constexpr int wheel_up = 64;
  static constexpr int wheel_down = 65;

  // A press of the left button where it lies (not a drag).
  bool click() const { return button == left_button && pressed && !motion; }
  // A notch of the wheel: -1 up, +1 down, 0 for anything else.
  int wheel() const {
    if (!pressed) {
      return 0;
    }
    return button == wheel_up ? -1 : button == wheel_down ? 1 : 0;
  }
};

}  // namespace scr
