/*
 * Converts TOML text to ASCII in one pass, while a small state machine tracks whether the current
 * byte lies in plain TOML, a comment or one of the four kinds of quoted text. ASCII bytes are
 * copied unchanged and move the state on; a byte of 0x80 or more is decoded as UTF-8 and replaced
 * as the state allows, or ends the pass with a reason and a line number. The states follow quotes,
 * backslashes and line ends, so malformed TOML made of ASCII passes through for the parser to
 * report.
 */
#include "screen/definitions/toml_ascii.h"

#include <cstdint>
#include <optional>

namespace scr::detail {

namespace {

enum class State { plain, comment, basic, multi_basic, literal, multi_literal };

constexpr std::string_view outside_quotes =
    "a character outside ASCII must be in a text in double quotes";

// The code point of the UTF-8 sequence at `pos` (moved past it); none when
// the bytes are no valid UTF-8.
std::optional<char32_t> decode(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(pos);
  int extra = 0;
  char32_t cp = 0;
  // 0x80 to 0xBF can only continue a sequence, 0xC0 and 0xC1 could only start overlong forms, and
  // leads above 0xF4 would pass U+10FFFF, so none of them gets a branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + static_cast<std::size_t>(extra) >= s.size()) {
    return std::nullopt;  // cut short by the end of the file
  }
  for (int i = 1; i <= extra; ++i) {
    const std::uint8_t b = byte(pos + static_cast<std::size_t>(i));
    if ((b & 0xC0) != 0x80) {
      return std::nullopt;
    }
    // Each further byte adds six bits: for C2 B2 the lead leaves 0x02, and (0x02 << 6) | 0x32
    // gives U+00B2.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by `extra`, the smallest code point that needs that many further bytes: E0 80 80
  // decodes to 0, below 0x800, and is turned down.
  constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
  if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;  // overlong, beyond Unicode, or a surrogate
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return cp;
}

std::string escaped(char32_t cp) {
  static constexpr char hex[] = "0123456789ABCDEF";
  const bool wide = cp > 0xFFFF;
  std::string out = wide ? "\\U" : "\\u";
  for (int shift = wide ? 28 : 12; shift >= 0; shift -= 4) {
    out.push_back(hex[(cp >> shift) & 0xF]);
  }
  return out;
}

bool starts(std::string_view s, std::size_t pos, std::string_view what) {
  return s.substr(pos, what.size()) == what;
}

}  // namespace

AsciiToml ascii_toml(std::string_view s) {
  AsciiToml out;
  out.text.reserve(s.size());
  State state = State::plain;
  int line = 1;
  // The text converted so far is dropped, so a refusal never comes with half a file.
  const auto refuse = [&](std::string_view why) {
    out.text.clear();
    out.line = line;
    out.refused = std::string(why);
    return out;
  };
  std::size_t pos = 0;
  while (pos < s.size()) {
    const char c = s[pos];
    if (static_cast<std::uint8_t>(c) >= 0x80) {
      if (state != State::comment && state != State::basic && state != State::multi_basic) {
        return refuse(outside_quotes);
      }
      const std::optional<char32_t> cp = decode(s, pos);
      if (!cp) {
        return refuse("not UTF-8 text");
      }
      out.text += state == State::comment ? std::string("?") : escaped(*cp);
      continue;
    }
    if (c == '\n') {
      ++line;
      if (state == State::comment || state == State::basic || state == State::literal) {
        state = State::plain;  // a single-line text that runs on is the parser's to refuse
      }
      out.text.push_back(c);
      ++pos;
      continue;
    }
    std::size_t take = 1;
    switch (state) {
      case State::plain:
        // Three quotes are tested before one; otherwise """ would read as an empty text followed
        // by the start of another.
        if (c == '#') {
          state = State::comment;
        } else if (c == '"' && starts(s, pos, "\"\"\"")) {
          state = State::multi_basic;
          take = 3;
        } else if (c == '"') {
          state = State::basic;
        } else if (c == '\'' && starts(s, pos, "'''")) {
          state = State::multi_literal;
          take = 3;
        } else if (c == '\'') {
          state = State::literal;
        }
        break;
      case State::comment:
        break;
      case State::basic:
      case State::multi_basic:
        if (c == '\\' && pos + 1 < s.size()) {
          if (static_cast<std::uint8_t>(s[pos + 1]) >= 0x80) {
            return refuse("a backslash before a character outside ASCII");
          }
          // A backslash at a line's end is taken alone, so that the newline goes through the
          // branch above and is counted.
          if (s[pos + 1] != '\n') {
            take = 2;  // the escaped character cannot end the text
          }
        } else if (state == State::multi_basic && c == '"' && starts(s, pos, "\"\"\"")) {
          state = State::plain;
          take = 3;
        } else if (state == State::basic && c == '"') {
          state = State::plain;
        }
        break;
      case State::literal:
        if (c == '\'') {
          state = State::plain;
        }
        break;
      case State::multi_literal:
        if (c == '\'' && starts(s, pos, "'''")) {
          state = State::plain;
          take = 3;
        }
        break;
    }
    if (take == 1) {
      out.text.push_back(c);
    } else {
      out.text.append(s.substr(pos, take));
    }
    pos += take;
  }
  return out;
}

}  // namespace scr::detail
