#pragma once
// The keyboard as bytes: what a terminal sends, turned into DOS key codes
// and mouse reports. Knows the sequences of xterm, tmux, screen, the VT
// terminals and the Linux console, whatever TERM says.
//
// Every control sequence and string is read whole, of any length (CSI,
// SS3, OSC, DCS, APC, PM, SOS, the X10 mouse form), with bounded memory.
// What is no key the program uses (terminal replies, focus and paste
// marks, Alt chords, keys without a DOS code) yields nothing, so that none
// of its bytes is ever taken for typing.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/platform/keys.h"
#include "screen/platform/mouse.h"

namespace scr {

struct InputEvent {
  enum class Kind { key, mouse };
  Kind kind = Kind::key;
  KeyCode key = key::none;  // Kind::key
  MouseEvent mouse;         // Kind::mouse
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// How the terminal encodes typed characters: UTF-8, or one byte a
// character with the code point of each byte (0: no character).
struct Charset {
  bool utf8 = true;
  std::array<char32_t, 256> byte_to_unicode{};

  static Charset utf_8() { return Charset{}; }
  static Charset latin_1();
};

// A decoder keeps the unfinished sequence between feeds, so that input may
// arrive in pieces of any size.
class KeyDecoder {
 public:
  explicit KeyDecoder(Charset charset = Charset::utf_8()) : charset_(charset) {}

  // Decodes `bytes`, appending what they complete to `out`.
  void feed(std::string_view bytes, std::vector<InputEvent>& out);
  // Nothing more came in time: a lone ESC is the Esc key, anything else
  // unfinished is dropped.
  void flush(std::vector<InputEvent>& out);

  // Part of a sequence or character is waiting for its rest.
  bool pending() const { return state_ != State::ground; }
  // Only an ESC is waiting: the Esc key, unless more follows at once.
  bool lone_escape() const { return state_ == State::escape; }

 private:
  enum class State {
    ground,
    escape,      // after ESC
    csi,         // after ESC [ (or CSI)
    linux_fkey,  // after ESC [ [: the Linux console's F1..F5
    ss3,         // after ESC O
    string,      // OSC, DCS, APC, PM, SOS: up to ST (or BEL)
    string_esc,  // an ESC inside a string: ST if a backslash follows
    x10,         // after ESC [ M: three coordinates, a byte each (or UTF-8)
    utf8,        // inside a multi-byte character
  };

  void byte(unsigned char b, std::vector<InputEvent>& out);
  void ground(unsigned char b, std::vector<InputEvent>& out);
  void escape(unsigned char b, std::vector<InputEvent>& out);
  void control_sequence(unsigned char b, std::vector<InputEvent>& out);
  void character(char32_t ch, std::vector<InputEvent>& out);
  void c1(char32_t ch);
  void start_sequence(State s);
  void finish_csi(unsigned char final_byte, std::vector<InputEvent>& out);
  void finish_ss3(unsigned char final_byte, std::vector<InputEvent>& out);

  Charset charset_;
  State state_ = State::ground;
  // The parameter and intermediate bytes of the sequence, as far as a key
  // or a mouse report can need them; longer ones are no key.
  std::string params_;
  bool overlong_ = false;
  bool drop_next_char_ = false;  // an Alt chord's character
  char32_t utf8_char_ = 0;
  int utf8_left_ = 0;
  int utf8_len_ = 0;
  void x10_byte(unsigned char b, std::vector<InputEvent>& out);

  std::array<int, 3> x10_{};
  int x10_got_ = 0;
  unsigned char x10_lead_ = 0;  // a UTF-8 lead byte whose coordinate may go on
};

// The events of a complete input: `bytes`, then nothing more.
std::vector<InputEvent> decode_input(std::string_view bytes,
                                     const Charset& charset = Charset::utf_8());

}  // namespace scr
