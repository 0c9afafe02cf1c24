#pragma once
// One line of the history file, as the value form records a conversion:
// the typed number in the result format, a blank, the FROM text, " = ", the
// result as shown, a blank, the TO text. Texts are code page 437.

#include <string>
#include <string_view>

#include "units/base/result_format.h"

namespace kvx {

inline std::string history_line(double input, int digits, std::string_view from_text,
                                std::string_view result, std::string_view to_text) {
  // The general format is upper case already ("1E+20").
  std::string line = format_general(input, digits);
  line += ' ';
  line += from_text;
  line += " = ";
  line += result;
  line += ' ';
  line += to_text;
  return line;
}

}  // namespace kvx
