#pragma once
// A conversion typed as three texts (VALUE, FROM, TO), as the command line
// takes it: the value read as the value form reads its field, the units by
// their names as the screen shows them (UTF-8, "^2" for the superscript
// two, an SI prefix in front), converted by the value form's own request
// arithmetic, with its range test and 12-digit format. No screen, no data
// files, no terminal.
//
// The conversion fills a state record of its own, the way the unit bar
// fills the program's, and points conv_state at it while it converts (the
// converters read it there). A unit typed as on the conversion before is
// not looked up again: a batch mostly repeats its units.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "units/base/conv_state.h"

namespace kvx {

// What became of a conversion; the command line's exit codes follow it.
enum class TypedOutcome {
  converted,
  unreadable,    // a unit that is not known, a value that is no number
  incompatible,  // units of two quantities
  invalid,       // the result cannot be shown
};

class TypedConversion {
 public:
  TypedConversion();

  TypedOutcome convert(std::string_view value, std::string_view from, std::string_view to);

  // After a conversion: the result as the value form shows it (ASCII).
  const std::string& result() const;
  // After a conversion: the history line the value form would record, in
  // code page 437 as the history file holds it.
  std::string history_line() const;
  // After a conversion: appends its history line to history.sto in the
  // current directory, as the value form does (the same lock, wait and
  // trim).
  // False when it could not be recorded; the history's message then goes
  // to `err`, one line.
  bool record(const std::function<void(std::string_view)>& err) const;
  // After a failure: why, in UTF-8, with the screen's texts where it has
  // them.
  const std::string& message() const { return message_; }

 private:
  bool resolve(std::string_view typed, bool from_side);

  ConvState state_;
  // The unit and prefix (-1: none) state_ holds for FROM and TO; -1 and -2
  // until it holds one.
  int unit_[2] = {-1, -1};
  int prefix_[2] = {-2, -2};
  // A typed name state_ holds resolved, when it is spelt otherwise than
  // the field text; empty when there is none.
  std::string typed_from_;
  std::string typed_to_;
  std::string message_;
  std::string cp437_;  // scratch: a typed name in code page 437
};

// UTF-8 for output: the code page 437 bytes of names and history lines as
// characters.
std::string utf8_text(std::string_view cp437);

// A typed name in code page 437, "^2" read as the superscript two; empty
// when it is not UTF-8 or holds a character the code page lacks (no
// catalogue name is empty).
std::string cp437_name(std::string_view typed);

// `what` and the typed name, then up to three catalogue names close to it
// (and quantity names, when asked), UTF-8.
std::string unknown_name_message(std::string_view what, std::string_view typed,
                                 std::string_view cp437, bool with_quantities);

}  // namespace kvx
