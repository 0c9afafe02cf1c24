#include "valueform/get_input.h"

#include <cstdint>

#include "services/console.h"
#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/conversion.h"
#include "units/rounded.h"

namespace kvx {

namespace {

constexpr int enter_key = 13;

std::string_view prefix_text(std::int8_t prefix) {
  return prefix < 0 ? std::string_view() : prefix_names[static_cast<std::size_t>(prefix)];
}

// Picks a hand-edited screen definition made: the console hears of a
// marker no quantity has, and of a TO unit the FROM unit's quantity lacks
// (after what the FROM unit has to say of it), before the refusal.
[[gnu::cold]] void tell_console_of(ConvError e, const UnitBarState& s) {
  if (e == ConvError::no_converter) {
    console_write("function not found\a");
  } else if (e == ConvError::unknown_to_unit) {
    console_write(find_unit(s.from_unit)->spoken());
    console_write("\a");
  }
}

}  // namespace

int enter_value(int key, UnitBarState& s, ValueFormScreen& screen) {
  s.result_digits = result_digits;
  s.input_value = 0.0;
  if ((key & 0xFF) != enter_key) {
    return 1;
  }

  const std::optional<double> typed = screen.typed_number();
  if (!typed) [[unlikely]] {
    // The result shown belonged to the number before.
    screen.refuse_entry();
    return 1;
  }
  s.input_value = *typed;

  // A prefix counts once one was taken from a prefix list.
  const Outcome<Sides> sides = sides_of_picks(
      s.from_quantity, s.from_unit, s.prefixed ? prefix_text(s.from_prefix) : std::string_view(),
      s.to_unit, s.prefixed ? prefix_text(s.to_prefix) : std::string_view());
  if (!sides) [[unlikely]] {
    tell_console_of(sides.error(), s);
    screen.refuse(error_text(sides.error()).screen);
    return 1;
  }
  const std::string text = screen.typed_text();
  const Converted result =
      convert_rounded(text, s.input_value, sides->from, sides->to, s.result_digits, s.result);
  if (!result) {
    screen.refuse(error_text(result.error()).screen);
    return 1;
  }
  screen.show_result(s.result);
  screen.record(s.input_value, s.result_digits, s.result);
  return 1;
}

}  // namespace kvx
