#pragma once

// The general number format of shown results and history lines: the value
// rounded to `digits` significant digits, trailing fraction zeros dropped,
// exponent form below 1e-4 or from 10^digits on, upper case ("1E+12",
// "1E-05", "INF"), exactly as printf's "%.*G" but that a zero is "0"
// whatever its sign.

#include <string>

namespace kvx {

std::string format_general(double v, int digits);

// The same into an existing string, reusing its storage.
void format_general_into(std::string& out, double v, int digits);

}  // namespace kvx
