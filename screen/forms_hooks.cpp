#include "screen/internal/hooks.h"

// Placeholders until the forms and help modules keep state of their own.
namespace scr::detail {

void forms_reset() {}
void help_reset() {}

}  // namespace scr::detail
