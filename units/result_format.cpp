#include "units/result_format.h"

#include <array>
#include <charconv>

namespace kvx {

namespace {

// The longest text %.*G can give for a precision p is p digits plus sign,
// point, "0.000" lead-in or a five-character exponent.
constexpr int small_precision = 40;
constexpr std::size_t slack = 16;

void upper_case(char* first, char* last) {
  for (char* c = first; c != last; ++c) {
    if (*c >= 'a' && *c <= 'z') {
      *c = static_cast<char>(*c - 'a' + 'A');
    }
  }
}

}  // namespace

void format_general_into(std::string& out, double v, int digits) {
  if (v == 0) {
    v = 0.0;  // "-0" is no number anyone typed or means
  }
  if (digits < 0) {
    digits = 6;  // printf's reading of a negative precision
  }
  if (digits <= small_precision) {
    std::array<char, small_precision + slack> buf;
    char* const end =
        std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::general, digits)
            .ptr;
    upper_case(buf.data(), end);
    out.assign(buf.data(), end);
    return;
  }
  out.resize(static_cast<std::size_t>(digits) + slack);
  char* const end =
      std::to_chars(out.data(), out.data() + out.size(), v, std::chars_format::general, digits).ptr;
  upper_case(out.data(), end);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string format_general(double v, int digits) {
  std::string out;
  format_general_into(out, v, digits);
  return out;
}

}  // namespace kvx
