// Key decoding from byte strings: what terminals send for keys, and what
// they send that is no key (replies, mouse reports, Alt chords), which must
// never come out as typed characters.

#include "screen/platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace scr {

// GoogleTest finds this through the argument's namespace, so it stands in scr beside InputEvent
// and not in the unnamed namespace below.
void PrintTo(const InputEvent& e, std::ostream* os) {
  if (e.kind == InputEvent::Kind::key) {
    *os << "key 0x" << std::hex << e.key << std::dec;
    return;
  }
  const MouseEvent& m = e.mouse;
  *os << "mouse " << m.button << (m.pressed ? " down" : " up") << (m.motion ? " moving" : "")
      << (m.shift ? " shift" : "") << (m.alt ? " alt" : "") << (m.ctrl ? " ctrl" : "") << " at "
      << m.row << "," << m.col;
}

namespace {

InputEvent k(KeyCode code) {
  return {InputEvent::Kind::key, code, {}};
}

// row and col count from 0, while the reports in the byte strings count from 1.
InputEvent mouse(int button, bool pressed, int row, int col) {
  MouseEvent m;
  m.button = button;
  m.pressed = pressed;
  m.row = row;
  m.col = col;
  return {InputEvent::Kind::mouse, key::none, m};
}

// Takes the event by value and returns the changed copy, so calls can be nested to set several
// flags.
InputEvent with(InputEvent e, bool MouseEvent::*flag) {
  e.mouse.*flag = true;
  return e;
}

using Events = std::vector<InputEvent>;

struct Case {
  // Also becomes the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string bytes;
  Events events;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Some literals are split because a hex escape takes every hex digit after it: "\xc3" followed
// directly by "a" would read as one escape. The overlong case spells ESC in three bytes and must
// be dropped, not taken for the key. U+009B is the one-character form of ESC [, so with 'A' it is
// Up. A final R is Ctrl-F3 in "1;5R" but a cursor report in "24;80R", so the parameters decide.
std::vector<Case> cases() {
  using namespace std::string_literals;
  // Far longer than any reply needs to be: none of the 10,000 letters may come out as typed keys,
  // however the decoder limits what it holds.
  const std::string long_osc = "\x1b]52;c;" + std::string(10'000, 'A') + "\x1b\\";
  const std::string long_csi = "\x1b[" + std::string(100, '1') + "~";
  // SGR reports give button, column and row, so "<0;10;5M" is row 4, column 9. Button 54 is 2 + 4
  // for shift + 16 for ctrl + 32 for motion. X10 reports add 32 to each value: 'a' is 97 - 32 =
  // 65, and 0xFF is column 255 - 33 = 222. In the UTF-8 form C4 80 is 256, so column 223. A lone
  // C4 followed by '5' is read as two plain bytes, 196 - 33 = 163 and 53 - 33 = 20.
  return {
      // Plain keys.
      {"letters_and_digits", "a5Z", {k('a'), k('5'), k('Z')}},
      {"controls", "\r\t\x03\x08", {k(key::enter), k(key::tab), k(3), k(key::backspace)}},
      {"del_is_backspace", "\x7f", {k(key::backspace)}},
      {"esc_esc", "\x1b\x1b", {k(key::esc), k(key::esc)}},
      // Cursor and editing keys, in the forms terminals use.
      {"arrows_normal",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {k(key::up), k(key::down), k(key::right), k(key::left)}},
      {"arrows_application", "\x1bOA\x1bOD", {k(key::up), k(key::left)}},
      {"home_end",
       "\x1b[1~\x1b[7~\x1b[H\x1bOH\x1b[4~\x1b[8~\x1b[F\x1bOF",
       {k(key::home), k(key::home), k(key::home), k(key::home), k(key::end), k(key::end),
        k(key::end), k(key::end)}},
      {"editing",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[Z",
       {k(key::ins), k(key::del), k(key::pgup), k(key::pgdn), k(key::shift_tab)}},
      // Function keys, plain and modified.
      {"f1_to_f4",
       "\x1bOP\x1bOQ\x1b[13~\x1b[14~",
       {k(key::f1), k(key::f2), k(key::f3), k(key::f4)}},
      {"f5_to_f10", "\x1b[15~\x1b[17~\x1b[21~", {k(key::f5), k(key::f6), k(key::f10)}},
      {"linux_console_f1_f5", "\x1b[[A\x1b[[E", {k(key::f1), k(key::f5)}},
      {"modified_f_keys",
       "\x1b[1;2P\x1b[17;2~\x1b[21;5~\x1b[1;3P\x1bO2S\x1b[1;5R",
       {k(key::shift_f(1)), k(key::shift_f(6)), k(key::ctrl_f(10)), k(key::alt_f(1)),
        k(key::shift_f(4)), k(key::ctrl_f(3))}},
      {"keypad_application",
       "\x1bOM\x1bOp\x1bOy\x1bOk\x1bOn",
       {k(key::enter), k('0'), k('9'), k('+'), k('.')}},
      // Characters beyond ASCII, as code page 437.
      {"utf8_characters", "\xc3\xa9\xc2\xb2\xc2\xb5\xc2\xb0", {k(0x82), k(0xFD), k(0xE6), k(0xF8)}},
      {"utf8_outside_the_code_page", "\xe2\x82\xac", {}},
      {"utf8_broken_off",
       "\xc3"
       "a",
       {k('a')}},
      {"utf8_overlong_esc",
       "\xe0\x80\x9b"
       "b",
       {k('b')}},
      {"c1_csi_as_utf8",
       "\xc2\x9b"
       "A",
       {k(key::up)}},
      // No key of the program: dropped whole.
      {"alt_chords", "\x1by\x1b\xc3\xa9", {}},
      {"ctrl_left", "\x1b[1;5D", {}},
      {"modified_editing_key", "\x1b[3;2~", {}},
      {"focus_and_paste_marks", "\x1b[I\x1b[O\x1b[200~\x1b[201~", {}},
      {"device_attributes_reply", "\x1b[?64;1;2;6;22c", {}},
      {"cursor_report", "\x1b[24;80R", {}},
      {"mode_report", "\x1b[?2004;1$y", {}},
      {"colour_reply_st", "\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
      {"colour_reply_bel", "\x1b]10;rgb:ffff/ffff/ffff\a", {}},
      {"status_reply", "\x1bP1$r0;1m\x1b\\", {}},
      {"apc_reply", "\x1b_Gi=31;OK\x1b\\", {}},
      {"long_string", long_osc, {}},
      {"long_sequence", long_csi, {}},
      {"sequence_broken_by_a_control", "\x1b[12\r", {}},
      // Mouse reports.
      {"sgr_press_release",
       "\x1b[<0;10;5M\x1b[<0;10;5m",
       {mouse(0, true, 4, 9), mouse(0, false, 4, 9)}},
      {"sgr_wheel",
       "\x1b[<64;3;4M\x1b[<65;300;200M",
       {mouse(64, true, 3, 2), mouse(65, true, 199, 299)}},
      {"sgr_modifiers_and_motion",
       "\x1b[<54;2;2M",
       {with(with(with(mouse(2, true, 1, 1), &MouseEvent::motion), &MouseEvent::shift),
             &MouseEvent::ctrl)}},
      {"x10_press_release", "\x1b[M !!\x1b[M#!!", {mouse(0, true, 0, 0), mouse(3, false, 0, 0)}},
      {"x10_far_corner", "\x1b[Ma\xff\xfe", {mouse(65, true, 221, 222)}},
      {"x10_utf8_coordinates", "\x1b[M \xc4\x80\xc3\xbf", {mouse(0, true, 222, 223)}},
      {"x10_lead_byte_alone",
       "\x1b[M \xc4"
       "5",
       {mouse(0, true, 20, 163)}},
      {"urxvt", "\x1b[32;10;5M", {mouse(0, true, 4, 9)}},
      {"typed_digit_then_wheel", "5\x1b[<65;12;18M", {k('5'), mouse(65, true, 17, 11)}},
  };
}

class KeyDecoding : public ::testing::TestWithParam<Case> {};

// Whole, a byte at a time (input arrives in pieces), and followed by a key
// that must come through as itself (the sequence ends where it should).
TEST_P(KeyDecoding, GivesTheKeysAndNothingElse) {
  const Case& c = GetParam();
  EXPECT_EQ(decode_input(c.bytes), c.events);

  // One decoder is kept for all the pieces, since it must carry an unfinished sequence from one
  // feed to the next.
  KeyDecoder d;
  Events piecewise;
  for (char b : c.bytes) {
    d.feed(std::string_view(&b, 1), piecewise);
  }
  // Input that ends in an ESC gives that key only now; until the flush it could still begin a
  // sequence.
  d.flush(piecewise);
  EXPECT_EQ(piecewise, c.events);

  // An ESC at the end would join the 'z' into an Alt chord, which is dropped, so those cases are
  // left out. back() also needs each case to have at least one byte.
  if (c.bytes.back() != '\x1b') {
    Events then = c.events;
    then.push_back(k('z'));
    EXPECT_EQ(decode_input(c.bytes + "z"), then);
  }
}

INSTANTIATE_TEST_SUITE_P(Bytes, KeyDecoding, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return std::string(p.param.name); });

// An ESC alone waits for what may follow; when nothing does, it is Esc.
// Any other unfinished sequence is dropped when nothing more comes.
TEST(KeyDecoder, WaitsOnAnEscAndDropsWhatStaysUnfinished) {
  KeyDecoder d;
  Events out;
  d.feed("\x1b", out);
  EXPECT_TRUE(d.lone_escape());
  EXPECT_TRUE(out.empty());
  d.flush(out);
  EXPECT_EQ(out, Events{k(key::esc)});
  EXPECT_FALSE(d.pending());

  out.clear();
  d.feed("\x1b]11;rgb:00", out);
  // An unfinished string is pending too, but it is no lone escape, so a caller can tell a possible
  // Esc key from a reply cut short.
  EXPECT_TRUE(d.pending());
  EXPECT_FALSE(d.lone_escape());
  d.flush(out);
  // After the flush the decoder is back at its start, so this is a typed key and not more of the
  // dropped string.
  d.feed("x", out);
  EXPECT_EQ(out, Events{k('x')});
}

TEST(KeyDecoder, SingleByteLocaleTakesItsCharacters) {
  const Charset latin1 = Charset::latin_1();
  // Each byte goes through Unicode to code page 437: 0xE9 is U+00E9, which comes out as 0x82. As
  // UTF-8 these bytes would be broken characters.
  EXPECT_EQ(decode_input("\xb2\xb5\xb0\xe9"
                         "a",
                         latin1),
            (Events{k(0xFD), k(0xE6), k(0xF8), k(0x82), k('a')}));
  // Its eight-bit introducers are sequences, and the 8-bit ST ends a string.
  EXPECT_EQ(decode_input("\x9b"
                         "B\x9d"
                         "11;rgb:0\x9c"
                         "b",
                         latin1),
            (Events{k(key::down), k('b')}));
  Charset ascii = latin1;
  // A zero entry means the byte has no character, so 0xB2 is dropped, while the plain ASCII 'c'
  // still comes through.
  ascii.byte_to_unicode.fill(0);
  EXPECT_EQ(decode_input("\xb2"
                         "c",
                         ascii),
            Events{k('c')});
}

}  // namespace
}  // namespace scr
