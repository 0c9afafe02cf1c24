#pragma once
// A conversion typed as three texts (VALUE, FROM, TO), as the command line
// takes it: the value read as the value form reads its field, the units by
// their names as the screen shows them (UTF-8, "^2" for the superscript
// two, an SI prefix in front), converted by the conversion core, with its
// range test and 12-digit format. No screen, no data files, no terminal.
//
// A name is resolved to its side once: typed as on the conversion before,
// it is not looked up again (a batch mostly repeats its units).

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "units/conversion.h"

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
  // Significant digits of the results and history lines, 1 to 17.
  void set_digits(int digits) { digits_ = digits; }

  TypedOutcome convert(std::string_view value, std::string_view from, std::string_view to);

  // After a conversion: the result as the value form shows it (ASCII).
  const std::string& result() const { return result_; }
  // After a conversion: the history line the value form would record, in
  // code page 437 as the history file holds it.
  std::string history_line() const;
  // After a conversion: appends its history line to the history, as the
  // value form does (the same lock, wait and
  // trim).
  // False when it could not be recorded; the history's message then goes
  // to `err`, one line.
  bool record(const std::function<void(std::string_view)>& err) const;
  // After a failure: why, in UTF-8, with the screen's texts where it has
  // them.
  const std::string& message() const { return message_; }

 private:
  // A side as last typed: the text and what it names.
  struct TypedSide {
    std::string typed;
    std::vector<Side> meanings;  // several for a name of several meanings
    Side side;                   // the meaning taken
    bool known = false;
  };

  // Adds why to message_ when the name is unknown.
  bool resolve(std::string_view typed, TypedSide& s);
  // Takes the meanings that make the pair compatible; false, with the
  // message, when a name of several meanings stays ambiguous.
  bool choose_meanings();

  TypedSide from_;
  TypedSide to_;
  // What names typed before meant: a batch names few units, and a symbol
  // is then looked up once, not on every line. Bounded: cleared when full.
  std::unordered_map<std::string, std::vector<Side>> meanings_;
  double value_ = 0.0;
  std::string typed_;  // the value as typed
  int digits_ = result_digits;
  std::string result_;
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

// History lines (code page 437) appended to the history as one locked
// append, durable before this returns. False, after the history's message
// to `err`, when they could not be recorded.
bool record_history_lines(const std::vector<std::string_view>& lines,
                          const std::function<void(std::string_view)>& err);

}  // namespace kvx
