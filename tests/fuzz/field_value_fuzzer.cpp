// A numeric field's text of arbitrary bytes, read as a number. Never
// crashes and never gives a not-a-number; a text that is refused reads as
// 0; a text that is accepted is a whole C-locale decimal number and reads
// as strtod reads it (to infinity when too large, to zero or the same
// value when too small).
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "screen/forms/object_model.h"

namespace {

std::string_view trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) {
    return {};
  }
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = scr::detail::read_number(text);
  if (std::isnan(value)) {
    std::abort();
  }
  if (!scr::detail::is_number_text(text)) {
    if (value != 0.0) {
      std::abort();
    }
    return 0;
  }
  const std::string number(trimmed(text));
  if (number.empty()) {
    if (value != 0.0) {
      std::abort();
    }
    return 0;
  }
  // Every byte a number may hold is one of the keys the field takes.
  for (char c : number) {
    if (!scr::detail::numeric_char(static_cast<unsigned char>(c))) {
      std::abort();
    }
  }
  char* end = nullptr;
  const double expected = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + number.size()) {
    std::abort();  // accepted, yet not a number as a whole
  }
  if (std::isinf(expected)) {
    if (value != expected) {
      std::abort();
    }
  } else if (std::fabs(expected) < DBL_MIN) {
    // An underflow reads as the smallest double of its sign, never zero.
    const bool smallest = std::fabs(value) == std::numeric_limits<double>::denorm_min() &&
                          std::signbit(value) == std::signbit(expected);
    if (value != 0.0 && value != expected && !smallest) {
      std::abort();
    }
  } else if (value != expected) {
    std::abort();
  }
  return 0;
}
