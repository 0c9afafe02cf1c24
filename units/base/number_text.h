#pragma once
// How a typed text becomes a number: what a user types for one (sign,
// digits, decimal point, exponent), independent of the locale. The value
// form's field and the command line read numbers alike.

#include <optional>
#include <string_view>

namespace kvx {

// What a user is told of a text that is no number: by the value field as it
// is typed, and by the command line.
inline constexpr std::string_view not_a_number_text =
    "Not a number: digits, sign, decimal point and exponent only";

// The characters a number may be typed with.
bool number_char(int key);

// The text without the blanks around it, read as a number: an overflow as
// an infinity, an underflow as the smallest double of its sign; no value
// when it is blank or no number.
std::optional<double> number_from_text(std::string_view text);

}  // namespace kvx
