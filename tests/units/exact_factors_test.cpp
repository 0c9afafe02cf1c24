// Every factor and every shown conversion against an independent reference:
// the definitions of the units, written out to 15 significant digits in
// tests/data/units-reference.tsv.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/conversion.h"
#include "units/rounded.h"

namespace kvx {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// The reference names units as the screen shows them, in UTF-8; the
// catalogue holds the superscripts two and three as single bytes.
std::string catalogue_name(std::string name) {
  for (const auto& [utf8, byte] : {std::pair{"\xC2\xB2", "\xFD"}, std::pair{"\xC2\xB3", "\xFC"}}) {
    if (const auto at = name.find(utf8); at != std::string::npos) {
      name.replace(at, 2, byte);
    }
  }
  return name;
}

struct Reference {
  std::string text;  // the factor as written
  long double factor = 0;
  long double uncertainty = 0;  // relative: what rounding to 15 digits may hide
  bool reciprocal = false;      // "reciprocal F": the amount is F / the reference's
};

constexpr std::string_view reciprocal_mark = "reciprocal ";

// A factor written with all 15 digits may have been rounded there; one
// written shorter is exact.
int significant_digits(const std::string& text) {
  int digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e' || c == 'E') {
      break;
    }
    if (c >= '0' && c <= '9') {
      leading = leading && c == '0';
      digits += leading ? 0 : 1;
    }
  }
  return digits;
}

long double rounding_uncertainty(const std::string& text, long double value) {
  const int digits = significant_digits(text);
  if (digits < 15) {
    return 0;
  }
  const long double last = std::pow(10.0L, std::floor(std::log10(value)) - (digits - 1));
  return last / 2 / value;
}

// quantity (lower case) -> unit -> its factor.
using ReferenceTable = std::map<std::string, std::map<std::string, Reference>>;

const ReferenceTable& reference() {
  static const ReferenceTable table = [] {
    ReferenceTable t;
    std::ifstream in(std::string(KALVEX_SOURCE_DIR) + "/tests/data/units-reference.tsv");
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      std::vector<std::string> cols;
      std::size_t from = 0;
      for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
        cols.push_back(line.substr(from, tab - from));
      }
      cols.push_back(line.substr(from));
      if (cols.size() >= 4) {
        const bool reciprocal = cols[3].starts_with(reciprocal_mark);
        const std::string factor = cols[3].substr(reciprocal ? reciprocal_mark.size() : 0);
        const long double v = std::strtold(factor.c_str(), nullptr);
        t[cols[0]][catalogue_name(cols[1])] = {cols[3], v, rounding_uncertainty(factor, v),
                                               reciprocal};
      }
    }
    return t;
  }();
  return table;
}

const Reference& reference_of(const Quantity& q, std::string_view unit) {
  static const Reference none{};
  const ReferenceTable& t = reference();
  const auto quantity = t.find(lower(q.name));
  if (quantity == t.end()) {
    return none;
  }
  const auto u = quantity->second.find(std::string(unit));
  return u == quantity->second.end() ? none : u->second;
}

TEST(ExactFactors, TheReferenceNamesEveryUnitOfTheCatalogue) {
  std::size_t rows = 0;
  for (const auto& [quantity, table] : reference()) {
    rows += table.size();
  }
  EXPECT_EQ(rows, units.size());
  for (const Quantity& q : quantities) {
    if (q.arithmetic == Arithmetic::temperature) {
      continue;
    }
    for (const UnitRecord& u : q.unit_records()) {
      EXPECT_GT(reference_of(q, u.name()).factor, 0) << q.name << ": " << u.name();
    }
  }
}

// The reference lists every unit under its quantity, temperature too: the
// catalogue's units, no more and none elsewhere.
TEST(ExactFactors, EveryUnitIsInTheQuantityTheReferenceListsItUnder) {
  for (const Quantity& q : quantities) {
    for (const UnitRecord& u : q.unit_records()) {
      const auto listed = reference().find(lower(q.name));
      ASSERT_NE(listed, reference().end()) << q.name;
      EXPECT_EQ(listed->second.count(std::string(u.name())), 1u) << q.name << ": " << u.name();
    }
  }
  EXPECT_EQ(reference().size(), quantities.size());
}

TEST(ExactFactors, EveryUnitFactorIsItsDefinition) {
  for (const Quantity& q : quantities) {
    if (q.arithmetic == Arithmetic::temperature) {
      continue;
    }
    for (const UnitRecord& u : q.unit_records()) {
      const Reference& r = reference_of(q, u.name());
      EXPECT_EQ(u.reciprocal, r.reciprocal) << q.name << ": " << u.name();
      const long double difference = std::fabs((u.factor - r.factor) / r.factor);
      EXPECT_LE(difference, 1e-14L)
          << q.name << ": " << u.name() << " is " << u.factor << ", its definition " << r.text;
    }
  }
}

// The exact value rounded to 12 significant digits, as the screen would
// show it.
long double rounded_to_12(long double exact) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.11Le", exact);
  return std::strtold(buf, nullptr);
}

// True when the shown text is the exact value rounded to 12 digits, or the
// exact value lies so near the middle between two 12-digit numbers (within
// 1e-15 of itself, and within what the reference's own 15 digits leave
// open) that either may be shown.
bool shows_exactly(const std::string& shown, long double exact, long double uncertainty) {
  const long double s = std::strtold(shown.c_str(), nullptr);
  const long double e = rounded_to_12(exact);
  if (s == e) {
    return true;
  }
  const long double digit = std::pow(10.0L, std::floor(std::log10(std::fabs(exact))) - 11);
  const bool neighbours = std::fabs(s - e) <= digit * 1.000001L;
  return neighbours && std::fabs(exact - (s + e) / 2) <= (1e-15L + uncertainty) * std::fabs(exact);
}

class ExactPairs : public ::testing::Test {
 protected:
  // The request as the unit bar leaves it: an empty prefix is none.
  const std::string& shown(std::string_view from, std::string_view to, std::string_view from_prefix,
                           std::string_view to_prefix, double typed) {
    const auto side = [](std::string_view unit, std::string_view prefix) {
      const auto p = find_prefix(prefix);
      return Side{static_cast<std::uint16_t>(unit_index(unit)),
                  p ? static_cast<std::int8_t>(*p) : std::int8_t{-1}};
    };
    if (!convert_rounded({}, typed, side(from, from_prefix), side(to, to_prefix), result_digits,
                         text)) {
      text = "(refused)";
    }
    return text;
  }

  std::string text;
};

// A prefix's power of ten, exact where a long double holds it; a square
// unit takes it twice,
// a cubic unit three times.
long double prefix_power(std::size_t prefix, std::string_view unit) {
  const int exponents[] = {-18, -15, -12, -9, -6, -3, -2, -1, 1, 2, 3, 6, 9, 12, 15, 18};
  const long double p = std::pow(10.0L, exponents[prefix]);
  return is_cubic_unit(unit) ? p * p * p : is_square_unit(unit) ? p * p : p;
}

// The exact amount in TO of `typed` in FROM, through the reference unit
// where either is a reciprocal one.
long double exact_amount(long double typed, const Reference& from, const Reference& to) {
  if (!from.reciprocal && !to.reciprocal) {
    return typed * (from.factor / to.factor);
  }
  const long double reference = from.reciprocal ? from.factor / typed : typed * from.factor;
  return to.reciprocal ? to.factor / reference : reference / to.factor;
}

TEST_F(ExactPairs, EveryPairWithAndWithoutPrefixesShowsTheExactRatioTo12Digits) {
  ASSERT_EQ(prefix_names.size(), 16u);
  ASSERT_EQ(prefix_factors[0], 1e-18);
  ASSERT_EQ(prefix_factors[8], 10);
  const std::size_t none = prefix_names.size();
  int wrong = 0;
  for (const Quantity& q : quantities) {
    if (q.arithmetic == Arithmetic::temperature) {
      continue;
    }
    for (const UnitRecord& from : q.unit_records()) {
      for (const UnitRecord& to : q.unit_records()) {
        const Reference& rf = reference_of(q, from.name());
        const Reference& rt = reference_of(q, to.name());
        const long double uncertainty = rf.uncertainty + rt.uncertainty;
        // No prefix applies to fuel economy (its refusal is tested with
        // the names).
        const std::size_t prefixes = q.arithmetic == Arithmetic::reciprocal ? 0 : none;
        for (std::size_t fp = none - prefixes; fp <= none; ++fp) {
          for (std::size_t tp = none - prefixes; tp <= none; ++tp) {
            const long double scale = (fp == none ? 1 : prefix_power(fp, from.name())) /
                                      (tp == none ? 1 : prefix_power(tp, to.name()));
            for (const double typed : {1.0, 2.5, 7e-3}) {
              if (typed != 1.0 && (fp != none || tp != none)) {
                continue;  // other inputs without prefixes only
              }
              const long double exact = exact_amount(typed, rf, rt) * scale;
              const std::string& got =
                  shown(from.name(), to.name(), fp == none ? "" : prefix_names[fp],
                        tp == none ? "" : prefix_names[tp], typed);
              if (!shows_exactly(got, exact, uncertainty) && ++wrong <= 20) {
                char want[64];
                std::snprintf(want, sizeof want, "%.11LE", exact);
                ADD_FAILURE() << typed << " " << (fp == none ? "" : prefix_names[fp]) << from.name()
                              << " -> " << (tp == none ? "" : prefix_names[tp]) << to.name()
                              << ": shows " << got << ", exact " << want;
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// --- Random values against exact arithmetic on the reference ------------

__extension__ typedef __int128 Wide;

// A decimal as written, digits and the power of ten of the last one.
struct Written {
  Wide digits = 0;
  int exponent = 0;
};

Written written(const std::string& text) {
  Written w;
  bool point = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
    } else {
      w.digits = w.digits * 10 + (text[i] - '0');
      w.exponent -= point ? 1 : 0;
    }
  }
  if (i < text.size()) {
    w.exponent += std::atoi(text.c_str() + i + 1);
  }
  return w;
}

// num / den * 10^exponent (num, den > 0) rounded to `digits` digits (15 at
// most), half away from zero, by long division, written as the general
// format writes it.
std::string rounded_to(Wide num, Wide den, int exponent, bool negative, int digits) {
  const auto n = static_cast<std::size_t>(digits);
  std::string digit_text;
  Wide q = num / den;
  Wide r = num % den;
  std::string whole;
  for (Wide t = q; t > 0; t /= 10) {
    whole.insert(whole.begin(), static_cast<char>('0' + static_cast<int>(t % 10)));
  }
  int lead = static_cast<int>(whole.size()) - 1;  // power of ten of the first digit
  digit_text = whole;
  while (digit_text.size() < n + 1) {
    r *= 10;
    const char d = static_cast<char>('0' + static_cast<int>(r / den));
    r %= den;
    if (digit_text.empty() && d == '0') {
      --lead;
      continue;
    }
    digit_text += d;
  }
  Wide m = 0;
  for (std::size_t k = 0; k < n; ++k) {
    m = m * 10 + (digit_text[k] - '0');
  }
  if (digit_text[n] >= '5') {
    ++m;
  }
  // The digits (one more after a carry) make a decimal of at most 15
  // digits, which a double holds closely enough for the general format to
  // give them back.
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld.0e%d", negative ? "-" : "", static_cast<long long>(m),
                lead + exponent - (digits - 1));
  return format_general(std::strtod(text, nullptr), digits);
}

// Random typed decimals, pairs and prefixes, each shown to the digits
// `digits_of_request` gives: how many of them show other than the exact
// value, computed here from the reference's exact factors, rounded (the
// first few reported); `checked` counts them all. Only factors written
// in at most `most_written` digits are taken: a few of 13 or 14 are a
// longer value rounded, close enough for 12 digits shown, not for 15.
template <class DigitsOf>
int wrong_random_values(std::uint64_t seed, int most_written, DigitsOf digits_of_request,
                        int& checked) {
  const int exponents[] = {-18, -15, -12, -9, -6, -3, -2, -1, 1, 2, 3, 6, 9, 12, 15, 18};
  std::mt19937_64 random(seed);
  checked = 0;
  int wrong = 0;
  for (int n = 0; n < 40000; ++n) {
    const Quantity& q = quantities[random() % quantities.size()];
    if (!q.linear) {
      continue;
    }
    const UnitRecord& from = q.unit_records()[random() % q.count];
    const UnitRecord& to = q.unit_records()[random() % q.count];
    const Reference& rf = reference_of(q, from.name());
    const Reference& rt = reference_of(q, to.name());
    if (rf.uncertainty != 0 || rt.uncertainty != 0 || significant_digits(rf.text) > most_written ||
        significant_digits(rt.text) > most_written) {
      continue;  // not written exactly
    }
    const Written f = written(rf.text);
    const Written t = written(rt.text);
    const auto fp = static_cast<int>(random() % 20);  // 16 and up: none
    const auto tp = static_cast<int>(random() % 20);
    const int power = (fp < 16 ? exponents[fp] : 0) * prefix_exponent(&from - units.data()) -
                      (tp < 16 ? exponents[tp] : 0) * prefix_exponent(&to - units.data());
    // Up to 7 digits, or 13, whose last digit may make a tie at 12.
    const auto typed_digits =
        static_cast<long long>(random() % (n % 2 == 0 ? 10'000'000 : 10'000'000'000'000) + 1);
    const int typed_exponent = static_cast<int>(random() % 21) - 10;
    const bool negative = random() % 2 == 0;
    const int digits = digits_of_request(n);
    char typed[48];
    std::snprintf(typed, sizeof typed, "%s%llde%d", negative ? "-" : "", typed_digits,
                  typed_exponent);
    const std::string want =
        rounded_to(typed_digits * f.digits, t.digits,
                   typed_exponent + f.exponent - t.exponent + power, negative, digits);
    std::string got;
    const auto side = [](const UnitRecord& u, int p) {
      return Side{static_cast<std::uint16_t>(&u - units.data()),
                  p < 16 ? static_cast<std::int8_t>(p) : std::int8_t{-1}};
    };
    if (!convert_rounded(typed, std::strtod(typed, nullptr), side(from, fp), side(to, tp), digits,
                         got)) {
      got = "(refused)";
    }
    ++checked;
    if (got != want && ++wrong <= 20) {
      ADD_FAILURE() << typed << " " << (fp < 16 ? prefix_names[fp] : "") << from.name() << " -> "
                    << (tp < 16 ? prefix_names[tp] : "") << to.name() << " to " << digits
                    << " digits: shows " << got << ", exact " << want;
    }
  }
  return wrong;
}

TEST_F(ExactPairs, RandomValuesShowTheExactValueOfTheReferenceRounded) {
  int checked = 0;
  const auto twelve = [](int) { return result_digits; };
  EXPECT_EQ(wrong_random_values(20261220, 15, twelve, checked), 0);
  EXPECT_GT(checked, 10000);
}

// From one digit to 15 (the most a double gives back as written), on
// both sides of the most the double decides by itself.
TEST_F(ExactPairs, RandomValuesShowTheExactValueRoundedToAnyDigits) {
  int checked = 0;
  const auto one_to_fifteen = [](int n) { return 1 + n % 15; };
  EXPECT_EQ(wrong_random_values(20261221, 12, one_to_fifteen, checked), 0);
  EXPECT_GT(checked, 10000);
}

}  // namespace
}  // namespace kvx
