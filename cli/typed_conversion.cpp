#include "cli/typed_conversion.h"

#include <csignal>
#include <iterator>
#include <optional>

#include "history/file/history_file.h"
#include "history/file/history_line.h"
#include "history/file/history_place.h"
#include "units/base/catalogue.h"
#include "units/base/code_page.h"
#include "units/base/number_text.h"
#include "units/base/result_format.h"
#include "units/conversion.h"
#include "units/rounded.h"
#include "units/unit_lookup.h"

namespace kvx {

namespace {

constexpr std::size_t suggestions = 3;

bool plain_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '^') {
      return false;
    }
  }
  return true;
}

// Quoted, with what cannot be seen escaped: a stray CR or TAB in a batch
// line would otherwise make a name look the same as the one it misses.
std::string in_quotes(std::string_view utf8) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Blanks around a name are no part of it, as around a value.
std::string_view without_blanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string_view quantity_name(Side s) {
  return quantities[quantity_of_unit(s.unit)].name;
}

// What the unit bar's field would show for a side: the prefix and the name
// run together, code page 437.
std::string field_text(Side s) {
  std::string text(s.prefix >= 0 ? prefix_names[static_cast<std::size_t>(s.prefix)] : "");
  text += units[s.unit].name();
  return text;
}

}  // namespace

std::string utf8_text(std::string_view cp437) {
  return plain_ascii(cp437) ? std::string(cp437) : cp437_to_utf8(cp437);
}

std::string cp437_name(std::string_view typed) {
  std::string utf8;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == '^' && i + 1 < typed.size() && (typed[i + 1] == '2' || typed[i + 1] == '3')) {
      utf8 += typed[i + 1] == '2' ? "\u00B2" : "\u00B3";
      ++i;
    } else {
      utf8 += typed[i];
    }
  }
  return utf8_to_cp437(utf8).value_or(std::string());
}

std::string unknown_name_message(std::string_view what, std::string_view typed,
                                 std::string_view cp437, bool with_quantities) {
  std::string m = std::string(what) + " " + in_quotes(typed);
  const std::vector<std::string> near = cp437.empty()
                                            ? std::vector<std::string>()
                                            : closest_names(cp437, suggestions, with_quantities);
  for (std::size_t i = 0; i < near.size(); ++i) {
    m += i == 0 ? " (closest: " : ", ";
    m += in_quotes(utf8_text(near[i]));
  }
  m += near.empty() ? " (nothing close; kalvex --list lists every unit)" : ")";
  return m;
}

bool TypedConversion::resolve(std::string_view typed, TypedSide& s) {
  if (s.known && typed == s.typed) {
    return true;
  }
  s.known = false;
  s.typed.assign(typed);
  std::string_view name = without_blanks(typed);
  if (!plain_ascii(name)) {
    cp437_ = cp437_name(name);
    name = cp437_;
  }
  // A catalogue name, the most common, by its own index; the vectors keep
  // their room, so that a batch line allocates nothing.
  if (const int u = unit_index(name); u >= 0) {
    s.meanings.assign(1, Side{static_cast<std::uint16_t>(u), -1});
  } else if (const auto seen = meanings_.find(s.typed); seen != meanings_.end()) {
    s.meanings.assign(seen->second.begin(), seen->second.end());
  } else {
    s.meanings = sides_named(name);
    constexpr std::size_t most_remembered = 4096;
    if (meanings_.size() >= most_remembered) {
      meanings_.clear();
    }
    if (!s.meanings.empty()) {
      meanings_.emplace(s.typed, s.meanings);
    }
  }
  if (s.meanings.empty()) {
    if (!message_.empty()) {
      message_ += "; ";
    }
    message_ +=
        unknown_name_message(error_text(ConvError::unknown_unit).command_line, typed, name, false);
    return false;
  }
  s.side = s.meanings.front();
  s.known = true;
  return true;
}

namespace {

bool compatible(Side a, Side b) {
  return quantity_of_unit(a.unit) == quantity_of_unit(b.unit);
}

std::string meanings_text(const std::vector<Side>& meanings) {
  std::string text;
  for (const Side m : meanings) {
    text += text.empty() ? "" : ", ";
    text += in_quotes(utf8_text(field_text(m)));
  }
  return text;
}

}  // namespace

bool TypedConversion::choose_meanings() {
  if (from_.meanings.size() == 1 && to_.meanings.size() == 1) {
    return true;
  }
  int pairs = 0;
  for (const Side f : from_.meanings) {
    for (const Side t : to_.meanings) {
      if (compatible(f, t)) {
        from_.side = f;
        to_.side = t;
        ++pairs;
      }
    }
  }
  if (pairs == 1) {
    return true;
  }
  const TypedSide& several = from_.meanings.size() > 1 ? from_ : to_;
  message_ = "ambiguous unit " + in_quotes(several.typed) + " (it means " +
             meanings_text(several.meanings) + ")";
  return false;
}

TypedOutcome TypedConversion::convert(std::string_view value, std::string_view from,
                                      std::string_view to) {
  const std::optional<double> number = number_from_text(value);
  if (!number) {
    message_ = std::string(error_text(ConvError::not_a_number).command_line) + " (" +
               in_quotes(value) + ")";
    return TypedOutcome::unreadable;
  }
  message_.clear();
  // Both sides, so that every unknown name is reported at once.
  const bool from_known = resolve(from, from_);
  if (!resolve(to, to_) || !from_known || !choose_meanings()) {
    return TypedOutcome::unreadable;
  }
  value_ = *number;
  typed_.assign(value);
  const Converted result = convert_rounded(typed_, value_, from_.side, to_.side, digits_, result_);
  if (!result) [[unlikely]] {
    message_ = error_text(result.error()).command_line;
    if (result.error() != ConvError::incompatible_units) {
      return TypedOutcome::invalid;
    }
    message_ += " " + in_quotes(utf8_text(field_text(from_.side))) + " is " +
                std::string(quantity_name(from_.side)) + ", " +
                in_quotes(utf8_text(field_text(to_.side))) + " is " +
                std::string(quantity_name(to_.side));
    return TypedOutcome::incompatible;
  }
  return TypedOutcome::converted;
}

std::string TypedConversion::history_line() const {
  std::string typed;
  typed_rounded(typed_, value_, digits_, typed);
  return kvx::history_line(typed, field_text(from_.side), result_, field_text(to_.side));
}

bool TypedConversion::record(const std::function<void(std::string_view)>& err) const {
  const std::string line = history_line();
  return record_history_lines({line}, err);
}

namespace {

volatile std::sig_atomic_t stop_noted = 0;

extern "C" void note_stop(int sig) {
  stop_noted = sig;
}

// While the history is written, SIGTERM, SIGHUP and SIGINT are noted
// rather than ending the process at once: a long trim then gives up within
// a piece of its copy, removes its scratch file and keeps the line
// appended. The signal then ends the process as it would have.
class StopsNoted {
 public:
  StopsNoted() {
    struct sigaction sa {};
    sa.sa_handler = note_stop;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < std::size(signals_); ++i) {
      ::sigaction(signals_[i], nullptr, &before_[i]);
      if (before_[i].sa_handler == SIG_DFL) {
        ::sigaction(signals_[i], &sa, nullptr);
      }
    }
  }
  ~StopsNoted() {
    for (std::size_t i = 0; i < std::size(signals_); ++i) {
      ::sigaction(signals_[i], &before_[i], nullptr);
    }
    if (stop_noted != 0) {
      ::raise(stop_noted);
    }
  }
  StopsNoted(const StopsNoted&) = delete;
  StopsNoted& operator=(const StopsNoted&) = delete;

 private:
  static constexpr int signals_[] = {SIGTERM, SIGHUP, SIGINT};
  struct sigaction before_[std::size(signals_)]{};
};

}  // namespace

bool record_history_lines(const std::vector<std::string_view>& lines,
                          const std::function<void(std::string_view)>& err) {
  const auto console = [&err](std::string_view text) {
    // The history's messages end in CR LF for the screen's console.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
      text.remove_suffix(1);
    }
    err(text);
  };
  const HistoryPlace place = history_place();
  static_cast<void>(make_history_folder(place));  // else the file's own message says why
  const StopsNoted stops;
  const bool recorded =
      append_history_lines(place.file, lines, console,
                           LockWait{history_lock_limit_ms, {}, [] { return stop_noted != 0; }})
          .recorded;
  return recorded;
}

}  // namespace kvx
