#include "valueform/get_input.h"

#include <cstdint>

#include "screen/app/console.h"
#include "screen/app/conv_state.h"
#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/conversion.h"

namespace kvx {

namespace {

constexpr int enter_key = 13;
constexpr int invalid_pause_s = 2;

// Null until a seam is set: constant-initialised, so that it is valid before
// any start-up code runs.
constinit InputSeam* seam = nullptr;

[[gnu::cold]] int invalid_calculation_shown(InputSeam& screen) {
  screen.error_tone();
  screen.put_msgbar(invalid_calculation);
  screen.clear_result_field();
  screen.wait_seconds(invalid_pause_s);
  screen.restore_key_bar();
  return 1;
}

// The field's own check has already given its message and tone: one
// message is all the user gets, and the key bar comes back after the same
// pause as after an invalid calculation. The result shown belonged to the
// number before.
[[gnu::cold]] int badly_formed_number(InputSeam& screen) {
  screen.clear_result_field();
  screen.wait_seconds(invalid_pause_s);
  screen.clear_field_message();
  screen.restore_key_bar();
  return 1;
}

// Picks a hand-edited screen definition made: the console hears of a
// marker no quantity has, and of a TO unit the FROM unit's quantity lacks
// (after what the FROM unit has to say of it), before the refusal.
[[gnu::cold]] void tell_console_of(ConvError e, const ConvState& s) {
  if (e == ConvError::no_converter) {
    console_write("function not found\a");
  } else if (e == ConvError::unknown_to_unit) {
    console_write(find_unit(s.from_unit)->spoken);
    console_write("\a");
  }
}

}  // namespace

void set_input_seam(InputSeam* new_seam) {
  seam = new_seam;
}

int get_input() {
  ConvState& s = *conv_state;
  InputSeam& screen = seam != nullptr ? *seam : idle_input_seam();

  s.result_digits = result_digits;
  s.input_value = 0.0;
  s.last_key = static_cast<std::uint8_t>(screen.last_key_code() & 0xFF);
  if (s.last_key != enter_key) {
    return 1;
  }

  if (!screen.validate_value_form()) [[unlikely]] {
    return badly_formed_number(screen);
  }
  s.input_value = screen.read_value_field();

  // A prefix counts once one was taken from a prefix list.
  const bool prefixed = s.prefix_flag == "TRUE";
  const Outcome<Sides> sides =
      sides_of_picks(s.from_quantity, s.from_unit, prefixed ? s.from_prefix : no_prefix, s.to_unit,
                     prefixed ? s.to_prefix : no_prefix);
  if (!sides) [[unlikely]] {
    tell_console_of(sides.error(), s);
    return invalid_calculation_shown(screen);
  }
  const Converted result = convert(s.input_value, sides->from, sides->to);
  if (!result) {
    return invalid_calculation_shown(screen);
  }

  // The general format is already upper case ("1E+12").
  format_general_into(s.result_buf, *result, s.result_digits);
  s.result_text = s.result_buf;
  screen.set_result_field(s.result_text);
  screen.append_history();
  return 1;
}

}  // namespace kvx
