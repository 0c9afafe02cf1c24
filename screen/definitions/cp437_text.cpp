/*
 * Forwards definition text to the platform converter and returns its result, empty optional
 * included, unchanged.
 */
#include "screen/definitions/cp437_text.h"

#include "screen/platform/cp437.h"

namespace scr::detail {

std::optional<std::string> cp437_from_utf8(std::string_view utf8) {
  return utf8_to_cp437(utf8);
}

}  // namespace scr::detail
