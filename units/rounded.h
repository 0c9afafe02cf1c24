#pragma once

// A conversion as shown: the exact value of the number typed, taken
// through the units' exact definitions, rounded to the digits shown (an
// exact tie away from zero). The double conversion answers nearly always;
// where its result lies too close to a rounding edge, to a range limit or
// to absolute zero for the double to decide, the answer is computed
// exactly: in integers for a rational value, with ever closer bounds on pi
// where a factor has it (such a value is never a tie).

#include <cstdint>
#include <string>
#include <string_view>

#include "units/conversion.h"

namespace kvx {

inline constexpr int fewest_digits = 1;
inline constexpr int most_digits = 17;

// `typed` is the number as typed, `value` what it reads as
// (number_from_text); an empty `typed` stands for the shortest decimal
// that reads as `value`. The result text goes to `out` in the general
// format ("1E+12", "0.001", never "-0"), and is left as it was when there
// is no result; the number is near the result, for the caller that keeps
// it.
enum class RoundingPath : std::uint8_t { fast, exact };
Converted convert_rounded(std::string_view typed, double value, Side from, Side to, int digits,
                          std::string& out, RoundingPath* path = nullptr);

// The typed number itself in the same format, correctly rounded: the
// history line's first part.
void typed_rounded(std::string_view typed, double value, int digits, std::string& out);

}  // namespace kvx
