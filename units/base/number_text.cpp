#include "units/base/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace kvx {

namespace {

std::string_view trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) {
    return {};
  }
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Only the characters of a decimal number; from_chars alone would also
// take "inf", "nan" and hexadecimal.
bool plain_decimal(std::string_view s) {
  for (char c : s) {
    if (!number_char(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// The power of ten of the leading digit of an out-of-range number written
// `mantissa` e `exponent`, to tell an overflow from an underflow.
bool overflows(std::string_view s) {
  std::size_t epos = s.find_first_of("eE");
  std::string_view mantissa = s.substr(0, epos);
  long long exponent = 0;
  if (epos != std::string_view::npos) {
    std::string_view e = s.substr(epos + 1);
    bool negative = !e.empty() && e.front() == '-';
    if (!e.empty() && (e.front() == '-' || e.front() == '+')) {
      e.remove_prefix(1);
    }
    for (char c : e) {
      exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
    }
    if (negative) {
      exponent = -exponent;
    }
  }
  std::size_t point = mantissa.find('.');
  if (point == std::string_view::npos) {
    point = mantissa.size();
  }
  std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) {
    return false;
  }
  long long lead = first < point ? static_cast<long long>(point - first - 1)
                                 : -static_cast<long long>(first - point);
  return lead + exponent > 0;
}

// A trimmed, non-blank text as a number.
std::optional<double> parse_number(std::string_view s) {
  if (!plain_decimal(s)) {
    return std::nullopt;
  }
  // One sign at most: from_chars takes no '+' but would take the '-' of "+-1".
  if (s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || s.front() == '-') {
      return std::nullopt;
    }
  }
  double value = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (end != s.data() + s.size()) {
    return std::nullopt;
  }
  if (ec == std::errc::result_out_of_range) {
    bool negative = s.front() == '-';
    // An underflow keeps that it is not zero: the smallest double, which no
    // range test shows.
    double magnitude = overflows(s) ? std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::denorm_min();
    return negative ? -magnitude : magnitude;
  }
  if (ec != std::errc()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

bool number_char(int key) {
  return (key >= '0' && key <= '9') || key == '+' || key == '-' || key == '.' || key == 'e' ||
         key == 'E';
}

std::optional<double> number_from_text(std::string_view text) {
  const std::string_view s = trimmed(text);
  if (s.empty()) {
    return std::nullopt;
  }
  return parse_number(s);
}

}  // namespace kvx
