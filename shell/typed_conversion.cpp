/*
 * Converts a value and two unit names given as text, without a screen. convert() points conv_state
 * at the object's own record, reads the number, resolves FROM and then TO into that record, checks
 * that their quantities agree, and only then computes and formats the result. resolve() remembers
 * the last unit of each side, so a repeated name skips the lookup. result(), history_line() and
 * record() read what a successful convert() left in the record; a failure leaves its reason in
 * message_.
 */
#include "shell/typed_conversion.h"

#include <optional>

#include "history/history.h"
#include "history/history_file.h"
#include "history/history_line.h"
#include "screen/forms/objects.h"
#include "screen/platform/cp437.h"
#include "units/base/catalogue.h"
#include "units/base/conv_state.h"
#include "units/base/result_format.h"
#include "units/conversion.h"
#include "units/unit_lookup.h"

namespace kvx {

namespace {

constexpr std::string_view not_a_number =
    "Not a number: digits, sign, decimal point and exponent only";
constexpr std::string_view incompatible_unit = "Incompatible unit.";
// The screen's text, without the blank that sets it off on the message bar.
constexpr std::string_view invalid_text = "Invalid calculation";
constexpr std::size_t suggestions = 3;

// A caret counts as not plain, which sends "m^2" through cp437_name so that its "^2" can become
// the superscript two.
bool plain_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '^') {
      return false;
    }
  }
  return true;
}

// Most fields keep their text from one line of a batch to the next.
void set_text(std::string& field, std::string_view text) {
  if (field != text) {
    field.assign(text);
  }
}

std::string in_quotes(std::string_view utf8) {
  return "\"" + std::string(utf8) + "\"";
}

// The unit must be a catalogue name, because its index is used without a test. convert() passes
// names that resolve() copied from the catalogue.
std::string_view quantity_name(std::string_view unit) {
  return quantities[quantity_of_unit(static_cast<std::size_t>(unit_index(unit)))].name;
}

}  // namespace

std::string utf8_text(std::string_view cp437) {
  return plain_ascii(cp437) ? std::string(cp437) : scr::cp437_to_utf8(cp437);
}

std::string cp437_name(std::string_view typed) {
  std::string utf8;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    // Only a caret directly followed by 2 is replaced, and both characters are consumed: "m^2"
    // becomes "m²", while "m^3" keeps its caret.
    if (typed[i] == '^' && i + 1 < typed.size() && typed[i + 1] == '2') {
      utf8 += "\u00B2";
      ++i;
    } else {
      utf8 += typed[i];
    }
  }
  return scr::utf8_to_cp437(utf8).value_or(std::string());
}

std::string unknown_name_message(std::string_view what, std::string_view typed,
                                 std::string_view cp437, bool with_quantities) {
  std::string m = std::string(what) + " " + in_quotes(typed);
  // An empty code page name gives nothing to compare with, so the message then ends after the
  // quoted name.
  const std::vector<std::string> near = cp437.empty()
                                            ? std::vector<std::string>()
                                            : closest_names(cp437, suggestions, with_quantities);
  for (std::size_t i = 0; i < near.size(); ++i) {
    m += i == 0 ? " (closest: " : ", ";
    m += in_quotes(utf8_text(near[i]));
  }
  if (!near.empty()) {
    m += ")";
  }
  return m;
}

namespace {

// conv_state points at a record for as long as this lives.
class StatePointed {
 public:
  // The destructor puts the earlier pointer back, so each return from convert() restores it. A
  // copy would restore it a second time, hence no copying.
  explicit StatePointed(ConvState& s) : before_(conv_state) { conv_state = &s; }
  ~StatePointed() { conv_state = before_; }
  StatePointed(const StatePointed&) = delete;
  StatePointed& operator=(const StatePointed&) = delete;

 private:
  ConvState* before_;
};

}  // namespace

TypedConversion::TypedConversion() {
  build_prefix_factors();
}

bool TypedConversion::resolve(std::string_view typed, bool from_side) {
  ConvState& s = state_;
  // What the unit bar's field would show: the prefix and the name run
  // together. A name typed just so is what the state holds already.
  std::string& field = from_side ? s.from_field_text : s.to_field_text;
  std::string& known = from_side ? typed_from_ : typed_to_;
  // An empty name must not match here: field and known are both empty at first, and a match would
  // accept a unit that was never set.
  if (!typed.empty() && (typed == field || typed == known)) {
    return true;
  }
  // The remembered spelling belongs to the unit held until now. Left in place while another unit
  // is stored, it would later be accepted for the wrong one.
  known.clear();
  std::string_view name = typed;
  if (!plain_ascii(typed)) {
    cp437_ = cp437_name(typed);
    name = cp437_;
  }
  const std::optional<NamedUnit> u = name.empty() ? std::nullopt : find_named_unit(name);
  if (!u) {
    message_ = unknown_name_message("unknown unit", typed, name, false);
    return false;
  }
  // The state's texts change only with the unit or the prefix.
  const int side = from_side ? 0 : 1;
  const int unit = static_cast<int>(u->unit);
  // -1 stands for no prefix and differs from the initial -2, so a first unit without a prefix
  // still gets no_prefix written to the state.
  const int prefix = u->prefix ? static_cast<int>(*u->prefix) : -1;
  if (unit != unit_[side] || prefix != prefix_[side]) {
    const UnitRecord& record = units[u->unit];
    const std::string_view prefix_text = u->prefix ? prefix_names[*u->prefix] : no_prefix;
    field.assign(u->prefix ? prefix_text : std::string_view());
    field += record.name;
    if (unit != unit_[side]) {
      (from_side ? s.from_unit : s.to_unit).assign(record.name);
      set_text(from_side ? s.from_quantity : s.to_quantity, record.marker);
    }
    if (prefix != prefix_[side]) {
      (from_side ? s.from_prefix : s.to_prefix).assign(prefix_text);
    }
    unit_[side] = unit;
    prefix_[side] = prefix;
  }
  if (typed != field) {
    known = typed;  // another spelling: ignoring case, ^2, UTF-8
  }
  return true;
}

TypedOutcome TypedConversion::convert(std::string_view value, std::string_view from,
                                      std::string_view to) {
  ConvState& s = state_;
  const StatePointed pointed(s);
  const std::optional<double> number = scr::number_from_text(value);
  if (!number) {
    message_ = std::string(not_a_number) + " (" + in_quotes(value) + ")";
    return TypedOutcome::unreadable;
  }
  // A failure on FROM stops the test, so the message speaks of one name even when both are
  // unknown.
  if (!resolve(from, true) || !resolve(to, false)) {
    return TypedOutcome::unreadable;
  }
  if (!compatible(s.from_quantity, s.to_quantity)) {
    message_ = std::string(incompatible_unit) + " " + in_quotes(utf8_text(s.from_field_text)) +
               " is " + std::string(quantity_name(s.from_unit)) + ", " +
               in_quotes(utf8_text(s.to_field_text)) + " is " +
               std::string(quantity_name(s.to_unit));
    return TypedOutcome::incompatible;
  }
  const bool prefixed =
      !detail::same_text(s.from_prefix, no_prefix) || !detail::same_text(s.to_prefix, no_prefix);
  set_text(s.prefix_flag, prefixed ? "TRUE" : no_prefix);
  s.result_digits = result_digits;
  s.input_value = *number;
  s.value_ptr = &s.input_value;
  s.sign_ok = 0;
  result_value = 0.0;
  // Every unit here is the catalogue's, so its marker has a converter.
  convert_with_prefixes(s);
  // A result that fails here returns before result_buf is written, and the buffer keeps the text
  // of an earlier conversion. result() and history_line() therefore belong to this conversion only
  // when it returned converted.
  if (!showable(result_value, s.sign_ok)) {
    s.sign_ok = 0;
    message_ = invalid_text;
    return TypedOutcome::invalid;
  }
  format_general_into(s.result_buf, result_value, s.result_digits);
  s.sign_ok = 0;
  return TypedOutcome::converted;
}

const std::string& TypedConversion::result() const {
  return state_.result_buf;
}

// The units are named by their field texts, so the line has the catalogue's spelling even when
// they were typed in another one.
std::string TypedConversion::history_line() const {
  const ConvState& s = state_;
  return kvx::history_line(s.input_value, s.result_digits, s.from_field_text, s.result_buf,
                           s.to_field_text);
}

bool TypedConversion::record(const std::function<void(std::string_view)>& err) const {
  const auto console = [&err](std::string_view text) {
    // The history's messages end in CR LF for the screen's console.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
      text.remove_suffix(1);
    }
    err(text);
  };
  return append_history_line(".", history_line(), console, history_lock_wait()).recorded;
}

}  // namespace kvx
