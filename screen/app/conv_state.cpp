/*
 * Keeps the one conversion record and resets its values and shared pointer.
 */
#include "screen/app/conv_state.h"

namespace kvx {

namespace {
ConvState the_conv_state;
}  // namespace

ConvState* conv_state = &the_conv_state;

void reset_conv_state() {
  the_conv_state = ConvState{};
  conv_state = &the_conv_state;
}

}  // namespace kvx
