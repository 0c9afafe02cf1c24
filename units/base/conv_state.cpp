/*
 * Keeps the one conversion state and its result, reached through a pointer that can be re-aimed.
 */
#include "units/base/conv_state.h"

namespace kvx {

namespace {
ConvState the_conv_state;
}  // namespace

ConvState* conv_state = &the_conv_state;
double result_value = 0.0;

int init_strings() {
  ConvState& s = *conv_state;
  for (std::string* text :
       {&s.from_label, &s.to_label, &s.picked_name, &s.from_unit, &s.to_unit, &s.from_prefix,
        &s.to_prefix, &s.prefix_flag, &s.from_quantity, &s.to_quantity, &s.result_text}) {
    text->assign(kTempmem);
  }
  return 0;
}

// Clears the built-in object, then re-aims the pointer; a state it pointed to elsewhere stays
// untouched.
void reset_conv_state() {
  the_conv_state = ConvState{};
  conv_state = &the_conv_state;
  result_value = 0.0;
}

}  // namespace kvx
