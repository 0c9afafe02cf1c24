#pragma once

// The one conversion state record, shared by the unit menu, the unit bar, the
// value form, the converters, the prefix scaling and the history. The fields
// keep their historical order and names. Texts that were fixed buffers are
// strings; texts that were pointers to text are strings too, holding a copy
// of what they pointed at (nothing depends on two fields sharing storage).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvx {

// The placeholder every pointer-to-text field starts with; it matches no
// unit, marker or prefix.
inline constexpr std::string_view kTempmem = "tempmem";

struct ConvState {
  std::string choice_text;      // entry just chosen in a unit field's prefix list
  std::string prefix_text;      // chosen prefix, then prefix + unit name
  std::string from_name;        // FROM item name before its first underscore
  std::string to_name;          // the same for TO
  std::string from_field_text;  // copy of the unit bar's FROM field; empty: none
  std::string to_field_text;    // copy of the unit bar's TO field; empty: none
  std::string from_code;        // FROM item name from its first underscore on
  std::string to_code;          // the same for TO
  std::uint8_t last_key = 0;    // low byte of the last key: 13 Enter, 27 Esc

  std::string from_label{kTempmem};     // FROM field text after a prefix
  std::string to_label{kTempmem};       // the same for TO
  std::string picked_name{kTempmem};    // item just picked, then its unit name
  std::string from_unit{kTempmem};      // FROM catalogue unit name
  std::string to_unit{kTempmem};        // TO catalogue unit name
  std::string from_prefix{kTempmem};    // "FALSE" or the FROM prefix name
  std::string to_prefix{kTempmem};      // "FALSE" or the TO prefix name
  std::string prefix_flag{kTempmem};    // "TRUE" once a prefix was applied
  std::string from_quantity{kTempmem};  // FROM unit's quantity marker
  std::string to_quantity{kTempmem};    // TO unit's quantity marker
  std::string result_text{kTempmem};    // the shown result, once there is one

  std::string result_buf;  // the last formatted result

  int pick_index = 0;      // current unit-menu item, or unit-bar field (0 FROM, 1 TO)
  int printer_status = 0;  // printer status word
  int unit_flag = 0;       // 1 after an alias pick or an incompatible TO unit
  int history_count = 0;   // lines in the history file
  int result_digits = 0;   // significant digits of a shown number

  // The text on the message bar; no value means the bar was given no text
  // and stays blank.
  std::optional<std::string> msgbar_text;

  double input_value = 0.0;  // the number read from the value field
};

// The one record of the run, reached through this pointer by every part.
extern ConvState* conv_state;

// Gives the record back its start-of-run values.
void reset_conv_state();

}  // namespace kvx
