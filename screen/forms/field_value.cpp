// How a numeric field's text becomes a number: read as every typed number
// is, blanks around it ignored.

#include <string_view>

#include "screen/forms/object_model.h"
#include "screen/forms/objects.h"
#include "units/base/number_text.h"

namespace scr::detail {

bool numeric_char(int key) {
  return kvx::number_char(key);
}

bool is_number_text(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos ||
         kvx::number_from_text(text).has_value();
}

double read_number(std::string_view text) {
  return kvx::number_from_text(text).value_or(0.0);
}

}  // namespace scr::detail
