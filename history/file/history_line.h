#pragma once
// One line of the history file, as the value form records a conversion:
// the typed number in the result format, a blank, the FROM text, " = ", the
// result as shown, a blank, the TO text. Texts are code page 437.

#include <string>
#include <string_view>

namespace kvx {

inline std::string history_line(std::string_view input, std::string_view from_text,
                                std::string_view result, std::string_view to_text) {
  std::string line(input);
  line += ' ';
  line += from_text;
  line += " = ";
  line += result;
  line += ' ';
  line += to_text;
  return line;
}

}  // namespace kvx
