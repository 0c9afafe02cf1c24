/*
 * Builds the state on first call; all callers share it.
 */
#include "valueform/unit_bar_state.h"

namespace kvx {

UnitBarState& unit_bar_state() {
  static UnitBarState state;
  return state;
}

}  // namespace kvx
