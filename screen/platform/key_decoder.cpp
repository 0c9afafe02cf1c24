#include "screen/platform/key_decoder.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "screen/platform/cp437.h"

namespace scr {

namespace {

constexpr unsigned char esc = 0x1B;
constexpr unsigned char bel = 0x07;
constexpr unsigned char can = 0x18;  // CAN and SUB cancel a sequence
constexpr unsigned char sub = 0x1A;
constexpr unsigned char st_8bit = 0x9C;

// Parameter and intermediate bytes kept of one sequence: more than any key
// or mouse report needs.
constexpr std::size_t longest_params = 32;

// --- the one table from terminal keys to DOS key codes ---------------------

// ESC [ n ~ (n the first parameter).
struct TildeKey {
  int number;
  KeyCode dos;
  int f = 0;  // a function key takes modifiers: its number 1..10
};
constexpr TildeKey tilde_keys[] = {
    {1, key::home},   {7, key::home},   {4, key::end},      {8, key::end},    {2, key::ins},
    {3, key::del},    {5, key::pgup},   {6, key::pgdn},     {11, key::f1, 1}, {12, key::f2, 2},
    {13, key::f3, 3}, {14, key::f4, 4}, {15, key::f5, 5},   {17, key::f6, 6}, {18, key::f7, 7},
    {19, key::f8, 8}, {20, key::f9, 9}, {21, key::f10, 10},
};

// ESC [ letter and ESC O letter.
struct LetterKey {
  unsigned char letter;
  KeyCode dos;
  int f = 0;
};
constexpr LetterKey letter_keys[] = {
    {'A', key::up},  {'B', key::down},  {'C', key::right}, {'D', key::left},  {'H', key::home},
    {'F', key::end}, {'P', key::f1, 1}, {'Q', key::f2, 2}, {'R', key::f3, 3}, {'S', key::f4, 4},
};

// ESC O letter only: the numeric keypad in application mode.
constexpr LetterKey keypad_keys[] = {
    {'M', key::enter}, {'I', key::tab}, {'j', '*'}, {'k', '+'}, {'l', ','},
    {'m', '-'},        {'n', '.'},      {'o', '/'}, {'X', '='},
};

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl). Only the
// function keys have codes with a modifier.
KeyCode with_modifier(int f, KeyCode plain, int modifier) {
  if (modifier == 1) {
    return plain;
  }
  if (f == 0) {
    return key::none;
  }
  switch (modifier) {
    case 2:
      return key::shift_f(f);
    case 3:
      return key::alt_f(f);
    case 5:
      return key::ctrl_f(f);
    default:
      return key::none;
  }
}

// --- parameters ------------------------------------------------------------

constexpr int absent = -1;

struct Params {
  char marker = 0;            // a private marker first: < = > ?
  bool intermediate = false;  // a byte 0x20..0x2F: no key
  bool malformed = false;
  std::vector<int> numbers;  // absent where left out
  int at(std::size_t i) const { return i < numbers.size() ? numbers[i] : absent; }
};

Params parse_params(std::string_view bytes) {
  Params p;
  if (!bytes.empty() && bytes[0] >= '<' && bytes[0] <= '?') {
    p.marker = bytes[0];
    bytes.remove_prefix(1);
  }
  if (bytes.empty()) {
    return p;
  }
  int value = absent;
  bool sub_parameter = false;  // after ':', the rest of the field is ignored
  for (char c : bytes) {
    if (c >= '0' && c <= '9') {
      if (!sub_parameter) {
        value = std::min((value == absent ? 0 : value) * 10 + (c - '0'), 1'000'000);
      }
    } else if (c == ';') {
      p.numbers.push_back(value);
      value = absent;
      sub_parameter = false;
    } else if (c == ':') {
      sub_parameter = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      p.intermediate = true;
    } else {
      p.malformed = true;
    }
  }
  p.numbers.push_back(value);
  return p;
}

int modifier_of(const Params& p) {
  const int m = p.at(1);
  return m == absent ? 1 : m;
}

// xterm's button byte: the button, then 4 shift, 8 alt, 16 ctrl, 32 motion.
MouseEvent mouse_event(int code, int col, int row, std::optional<bool> pressed) {
  MouseEvent m;
  m.button = (code & 3) | (code & 0xC0);
  m.shift = (code & 4) != 0;
  m.alt = (code & 8) != 0;
  m.ctrl = (code & 16) != 0;
  m.motion = (code & 32) != 0;
  // X10 and urxvt reports say a release as button 3.
  m.pressed = pressed.value_or(m.button != 3);
  m.col = std::max(col - 1, 0);
  m.row = std::max(row - 1, 0);
  return m;
}

void emit_key(KeyCode k, std::vector<InputEvent>& out) {
  if (k != key::none) {
    out.push_back({InputEvent::Kind::key, k, {}});
  }
}

void emit_mouse(const MouseEvent& m, std::vector<InputEvent>& out) {
  out.push_back({InputEvent::Kind::mouse, key::none, m});
}

}  // namespace

Charset Charset::latin_1() {
  Charset c;
  c.utf8 = false;
  for (std::size_t b = 0; b < c.byte_to_unicode.size(); ++b) {
    c.byte_to_unicode[b] = static_cast<char32_t>(b);
  }
  return c;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out) {
  for (char b : bytes) {
    byte(static_cast<unsigned char>(b), out);
  }
}

void KeyDecoder::flush(std::vector<InputEvent>& out) {
  if (state_ == State::escape) {
    emit_key(key::esc, out);
  }
  state_ = State::ground;
  drop_next_char_ = false;
}

void KeyDecoder::start_sequence(State s) {
  state_ = s;
  params_.clear();
  overlong_ = false;
}

void KeyDecoder::byte(unsigned char b, std::vector<InputEvent>& out) {
  switch (state_) {
    case State::ground:
      ground(b, out);
      return;
    case State::escape:
      escape(b, out);
      return;
    case State::csi:
    case State::ss3:
      control_sequence(b, out);
      return;
    case State::linux_fkey:
      state_ = State::ground;
      if (b >= 'A' && b <= 'E') {
        emit_key(key::f(b - 'A' + 1), out);
      } else if (b == esc) {
        state_ = State::escape;
      }
      return;
    case State::string:
      if (b == esc) {
        state_ = State::string_esc;
      } else if (b == bel || b == can || b == sub || (!charset_.utf8 && b == st_8bit)) {
        state_ = State::ground;
      }
      return;
    case State::string_esc:
      // ESC \ ends the string; an ESC before anything else begins a new
      // sequence, as terminals take it.
      state_ = State::escape;
      if (b == '\\') {
        state_ = State::ground;
      } else {
        escape(b, out);
      }
      return;
    case State::x10:
      x10_byte(b, out);
      return;
    case State::utf8:
      if ((b & 0xC0) != 0x80) {
        state_ = State::ground;  // a character broken off: dropped
        ground(b, out);
        return;
      }
      utf8_char_ = (utf8_char_ << 6) | (b & 0x3F);
      if (--utf8_left_ == 0) {
        state_ = State::ground;
        // Overlong forms (an ESC in three bytes) and surrogates are no
        // characters.
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool valid = utf8_char_ >= least[utf8_len_] && utf8_char_ <= 0x10FFFF &&
                           (utf8_char_ < 0xD800 || utf8_char_ > 0xDFFF);
        if (valid) {
          character(utf8_char_, out);
        } else {
          drop_next_char_ = false;
        }
      }
      return;
  }
}

// A byte of an X10 report. A terminal in UTF-8 mouse mode (1005) sends a
// coordinate beyond 95 as two bytes; a lead byte not followed by a
// continuation was a coordinate of its own.
void KeyDecoder::x10_byte(unsigned char b, std::vector<InputEvent>& out) {
  const auto take = [&](int value) {
    x10_[static_cast<std::size_t>(x10_got_++)] = value;
    if (x10_got_ == 3) {
      state_ = State::ground;
      emit_mouse(mouse_event(x10_[0] - 32, x10_[1] - 32, x10_[2] - 32, std::nullopt), out);
    }
  };
  if (x10_lead_ != 0) {
    const unsigned char lead = std::exchange(x10_lead_, 0);
    if ((b & 0xC0) == 0x80) {
      take(((lead & 0x1F) << 6) | (b & 0x3F));
      return;
    }
    take(lead);
    if (state_ != State::x10) {
      byte(b, out);  // the report is whole: this byte is the next input
      return;
    }
  }
  if (charset_.utf8 && b >= 0xC2 && b <= 0xDF) {
    x10_lead_ = b;
    return;
  }
  take(b);
}

void KeyDecoder::ground(unsigned char b, std::vector<InputEvent>& out) {
  if (b == esc) {
    state_ = State::escape;
    return;
  }
  if (b < 0x80) {
    character(b, out);
    return;
  }
  if (!charset_.utf8) {
    const char32_t ch = charset_.byte_to_unicode[b];
    if (ch != 0) {
      character(ch, out);
    } else {
      drop_next_char_ = false;
    }
    return;
  }
  if (b >= 0xC2 && b <= 0xF4) {
    utf8_len_ = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    utf8_left_ = utf8_len_ - 1;
    utf8_char_ = b & (0x7F >> utf8_len_);
    state_ = State::utf8;
    return;
  }
  drop_next_char_ = false;  // a byte that begins no character
}

void KeyDecoder::character(char32_t ch, std::vector<InputEvent>& out) {
  if (drop_next_char_) {
    drop_next_char_ = false;
    return;
  }
  if (ch >= 0x80 && ch <= 0x9F) {
    c1(ch);
    return;
  }
  if (ch == 0) {
    return;
  }
  if (ch == 0x7F) {
    emit_key(key::backspace, out);  // what most terminals send for it
    return;
  }
  if (ch < 0x80) {
    emit_key(static_cast<KeyCode>(ch), out);
    return;
  }
  if (const auto b = unicode_to_cp437(ch)) {
    emit_key(*b, out);
  }
}

// The eight-bit forms of the sequence introducers.
void KeyDecoder::c1(char32_t ch) {
  switch (ch) {
    case 0x9B:
      start_sequence(State::csi);
      return;
    case 0x8F:
      start_sequence(State::ss3);
      return;
    case 0x90:  // DCS
    case 0x98:  // SOS
    case 0x9D:  // OSC
    case 0x9E:  // PM
    case 0x9F:  // APC
      state_ = State::string;
      return;
    default:
      return;
  }
}

void KeyDecoder::escape(unsigned char b, std::vector<InputEvent>& out) {
  switch (b) {
    case '[':
      start_sequence(State::csi);
      return;
    case 'O':
      start_sequence(State::ss3);
      return;
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      state_ = State::string;
      return;
    case esc:
      emit_key(key::esc, out);  // Esc, and another ESC begins
      return;
    default:
      break;
  }
  // An Alt chord: ESC and a character. No key of the program: dropped, so
  // that it neither leaves a screen as Esc nor types its character.
  state_ = State::ground;
  if (b >= 0x80) {
    drop_next_char_ = true;
    ground(b, out);
  }
}

void KeyDecoder::control_sequence(unsigned char b, std::vector<InputEvent>& out) {
  if (b == esc) {
    state_ = State::escape;
  } else if (b >= 0x20 && b <= 0x3F) {
    if (params_.size() < longest_params) {
      params_.push_back(static_cast<char>(b));
    } else {
      overlong_ = true;
    }
  } else if (b >= 0x40 && b <= 0x7E) {
    if (state_ == State::ss3) {
      finish_ss3(b, out);
    } else if (b == '[' && params_.empty()) {
      state_ = State::linux_fkey;
    } else if (b == 'M' && params_.empty()) {
      state_ = State::x10;
      x10_got_ = 0;
      x10_lead_ = 0;
    } else {
      finish_csi(b, out);
    }
  } else {
    state_ = State::ground;  // broken off by a control or a byte beyond ASCII: no key
  }
}

void KeyDecoder::finish_csi(unsigned char final_byte, std::vector<InputEvent>& out) {
  state_ = State::ground;
  if (overlong_) {
    return;
  }
  const Params p = parse_params(params_);
  if (p.malformed || p.intermediate) {
    return;
  }
  if (p.marker == '<' && (final_byte == 'M' || final_byte == 'm') && p.numbers.size() == 3) {
    emit_mouse(mouse_event(p.at(0), p.at(1), p.at(2), final_byte == 'M'), out);
    return;
  }
  if (p.marker != 0) {
    return;  // a terminal's reply (device attributes, modes, ...)
  }
  if (final_byte == 'M' && p.numbers.size() == 3) {
    emit_mouse(mouse_event(p.at(0) - 32, p.at(1), p.at(2), std::nullopt), out);
    return;
  }
  const int modifier = modifier_of(p);
  if (final_byte == '~') {
    for (const TildeKey& k : tilde_keys) {
      if (k.number == p.at(0)) {
        emit_key(with_modifier(k.f, k.dos, modifier), out);
        return;
      }
    }
    return;
  }
  if (final_byte == 'Z') {
    emit_key(key::shift_tab, out);
    return;
  }
  // ESC [ letter, or ESC [ 1 ; modifier letter; ESC [ 24 ; 80 R is a
  // cursor report, no key.
  if (p.at(0) != absent && p.at(0) != 1) {
    return;
  }
  for (const LetterKey& k : letter_keys) {
    if (k.letter == final_byte) {
      emit_key(with_modifier(k.f, k.dos, modifier), out);
      return;
    }
  }
}

void KeyDecoder::finish_ss3(unsigned char final_byte, std::vector<InputEvent>& out) {
  state_ = State::ground;
  if (overlong_) {
    return;
  }
  // Some terminals send a modifier alone (ESC O 2 P), some after a 1.
  Params p = parse_params(params_);
  if (p.malformed || p.intermediate || p.marker != 0) {
    return;
  }
  int modifier = 1;
  if (p.numbers.size() == 1 && p.at(0) != absent) {
    modifier = p.at(0);
  } else if (p.numbers.size() == 2) {
    modifier = modifier_of(p);
  } else if (p.numbers.size() > 2) {
    return;
  }
  for (const LetterKey& k : letter_keys) {
    if (k.letter == final_byte) {
      emit_key(with_modifier(k.f, k.dos, modifier), out);
      return;
    }
  }
  if (modifier != 1) {
    return;
  }
  if (final_byte >= 'p' && final_byte <= 'y') {
    emit_key('0' + (final_byte - 'p'), out);
    return;
  }
  for (const LetterKey& k : keypad_keys) {
    if (k.letter == final_byte) {
      emit_key(k.dos, out);
      return;
    }
  }
}

std::vector<InputEvent> decode_input(std::string_view bytes, const Charset& charset) {
  KeyDecoder d(charset);
  std::vector<InputEvent> out;
  d.feed(bytes, out);
  d.flush(out);
  return out;
}

}  // namespace scr
