// The digits shown are the exact value of the decimal typed, correctly
// rounded (a tie away from zero), whether the double conversion decides
// them or the exact path does.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "units/base/catalogue.h"
#include "units/base/number_text.h"
#include "units/base/result_format.h"
#include "units/rounded.h"

namespace kvx {
namespace {

struct Shown {
  bool ok;
  std::string text;
  ConvError error;
  RoundingPath path;
};

Shown shown(std::string_view typed, std::string_view from, std::string_view to, int digits = 12) {
  Shown s{};
  const std::optional<double> value = number_from_text(typed);
  EXPECT_TRUE(value) << typed;
  const Converted r = convert_rounded(typed, value.value_or(0), *side_named(from), *side_named(to),
                                      digits, s.text, &s.path);
  s.ok = r.has_value();
  s.error = r ? ConvError{} : r.error();
  return s;
}

// Typed numbers whose exact result is a tie at 12 digits, or a hair off
// one, and numbers not exact in binary; each result worked out in exact
// decimal arithmetic.
TEST(Rounding, TiesAndNearTiesShowTheExactValueRounded) {
  struct Case {
    std::string_view from, to, typed, want;
  };
  const Case cases[] = {
      {"mps", "mph", "0.55190122960148", "1.23456789013"},                         // tie
      {"mps", "mph", "0.8940800000022352", "2.00000000001"},                       // tie
      {"mps", "mph", "0.0044703999999977648", "0.01"},                             // tie
      {"mps", "mph", "55190.122960148", "123456.789013"},                          // tie
      {"mps", "mph", "-2.2352000000022352", "-5.00000000001"},                     // tie
      {"mps", "mph", "44703999999.977648", "100000000000"},                        // tie
      {"meters", "feet (int)", "1.000000000000572", "3.28083989502"},              // tie
      {"meters", "feet (int)", "-1.000000000000572", "-3.28083989502"},            // tie
      {"kilometers", "feet (int)", "1.000000000000572", "3280.83989502"},          // tie, prefix
      {"grams", "pounds (avdp)", "0.99999999999828732265", "0.00220462262185"},    // tie
      {"milligrams", "ounces", "1.00000000000197276065625", "3.52739619497E-05"},  // tie, prefix
      {"meters\xFD", "ares", "1.000000000005", "0.0100000000001"},                 // tie, square
      {"centimeters\xFD", "meters\xFD", "1.000000000005",
       "0.000100000000001"},                                                  // tie, square prefix
      {"mps", "mph", "0.551901229601480001", "1.23456789013"},                // near tie
      {"kilometers", "feet (int)", "1.000000000000572001", "3280.83989502"},  // near tie, prefix
      {"grams", "pounds (avdp)", "0.99999999999828732365", "0.00220462262185"},  // near tie
      {"mps", "mph", "0.551901229601479999", "1.23456789012"},                   // near tie
      {"kilometers", "feet (int)", "1.000000000000571999", "3280.83989501"},     // near tie, prefix
      {"grams", "pounds (avdp)", "0.99999999999828732165", "0.00220462262184"},  // near tie
      {"degreesF", "degreesC", "54.22222202225", "12.3456789013"},               // tie
      {"degreesF", "degreesC", "31.8199999999991", "-0.100000000001"},           // tie, negative
      {"degreesK", "degreesC", "273.1500000000005", "5E-13"},                    // cancellation
      {"degreesK", "degreesC", "273.151", "0.001"},                  // not exact in binary
      {"degreesC", "degreesF", "7.3", "45.14"},                      // not exact in binary
      {"degreesR", "degreesC", "491.67", "0"},                       // freezing point
      {"degreesC", "degreesK", "-273.15", "0"},                      // absolute zero
      {"degreesF", "degreesK", "-459.67", "0"},                      // absolute zero
      {"mps", "mps", "0.1", "0.1"},                                  // not exact in binary
      {"feet (int)", "meters", "7.3", "2.22504"},                    // not exact in binary
      {"meters", "meters", "0.1000000000005000", "0.100000000001"},  // tie, typed
      {"meters", "meters", "0.10000000000049999999", "0.1"},         // below a tie, typed
      // 12-digit ties on the pi units: none can be exact, the bounds decide.
      {"radians", "arcmin", "1", "3437.74677078"},
      {"parsecs", "au", "1", "206264.806247"},
  };
  for (const Case& c : cases) {
    const Shown s = shown(c.typed, c.from, c.to);
    EXPECT_TRUE(s.ok) << c.typed << " " << c.from;
    EXPECT_EQ(s.text, c.want) << c.typed << " " << c.from << " -> " << c.to;
  }
}

// The double cannot see a tie: those go the exact way, and most others
// do not.
TEST(Rounding, TheFastPathStandsAsideWhereItCannotDecide) {
  EXPECT_EQ(shown("0.55190122960148", "mps", "mph").path, RoundingPath::exact);
  EXPECT_EQ(shown("273.151", "degreesK", "degreesC").path, RoundingPath::exact);
  EXPECT_EQ(shown("1", "mps", "mph").path, RoundingPath::fast);
  EXPECT_EQ(shown("-40", "degreesC", "degreesF").path, RoundingPath::fast);
}

// Prefixes can take a conversion's steps below the normal doubles, where
// they lose digits, and bring the result back into the showable range.
TEST(Rounding, PrefixedStepsBelowTheNormalDoublesStillShowExactDigits) {
  EXPECT_EQ(shown("2.9e-283", "attometers\xFD", "attoacres").text, "7.16605606255E-305");
  EXPECT_EQ(shown("-4.4e-286", "femtobits", "picotebibytes").text, "-5.00222085975E-302");
}

TEST(Rounding, DigitsFromOneToSeventeen) {
  struct Case {
    int digits;
    std::string_view typed, from, to, want;
  };
  const Case cases[] = {
      {1, "0.25", "meters", "meters", "0.3"},
      {1, "-0.25", "meters", "meters", "-0.3"},
      {1, "0.95", "meters", "meters", "1"},
      {1, "9.5", "meters", "meters", "1E+01"},
      {2, "1", "mps", "mph", "2.2"},
      {15, "1", "mps", "mph", "2.2369362920544"},
      {17, "1", "meters", "feet (int)", "3.2808398950131234"},
      {17, "0.1", "meters", "meters", "0.1"},
      {17, "0.30000000000000004", "meters", "meters", "0.30000000000000004"},
      {17, "1", "radians", "arcs", "206264.80624709636"},
      {17, "100", "degreesC", "degreesF", "212"},
      {17, "0.1", "degreesC", "degreesK", "273.25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.typed, c.from, c.to, c.digits).text, c.want) << c.digits << " " << c.typed;
  }
}

// Absolute zero on each scale, with and without a prefix: exactly there
// converts, the least bit below is refused, decided on the decimal typed.
TEST(Rounding, AbsoluteZeroOnEachScaleWithAndWithoutPrefixes) {
  struct Case {
    std::string_view from;
    std::string_view at;     // absolute zero as typed
    std::string_view below;  // a hair colder, the same double
  };
  const Case cases[] = {
      {"degreesC", "-273.15", "-273.15000000000000000001"},
      {"millidegreesC", "-273150", "-273150.00000000000000001"},
      {"kilodegreesC", "-0.27315", "-0.27315000000000000000001"},
      {"degreesF", "-459.67", "-459.67000000000000000001"},
      {"centidegreesF", "-45967", "-45967.000000000000000001"},
      {"degreesK", "0", "-1e-400"},
      {"megadegreesK", "-0", "-0.000000000000000000000000001e-300"},
      {"degreesR", "0", "-1e-30"},
      {"attodegreesR", "0", "-1e-300"},
  };
  for (const Case& c : cases) {
    for (const std::string_view to : {"degreesC", "degreesF", "degreesK", "degreesR"}) {
      const Shown at = shown(c.at, c.from, to);
      EXPECT_TRUE(at.ok) << c.at << " " << c.from << " -> " << to;
      const Shown below = shown(c.below, c.from, to);
      EXPECT_FALSE(below.ok) << c.below << " " << c.from << " -> " << to << ": " << below.text;
      EXPECT_EQ(below.error, ConvError::below_absolute_zero) << c.below << " " << c.from;
    }
    EXPECT_EQ(shown(c.at, c.from, "degreesK").text, "0") << c.from;
    EXPECT_EQ(shown(c.at, c.from, "degreesR").text, "0") << c.from;
  }
}

// Every linear quantity takes zero, negatives, and magnitudes from 1E-307
// to 1E+307 exactly; beyond those it refuses, on the exact value.
TEST(Rounding, TheShowableRangeIsDecidedOnTheExactValue) {
  struct Case {
    std::string_view typed, from, to;
    bool shown;
  };
  const Case cases[] = {
      {"0", "joules", "eV", true},
      {"-90", "radians", "arcmin", true},
      {"1e307", "meters", "meters", true},
      {"-1e307", "meters", "meters", true},
      {"1.00000000000000000001e307", "meters", "meters", false},
      {"1e-307", "meters", "meters", true},
      {"0.99999999999999999999e-307", "meters", "meters", false},
      {"1e-308", "kilometers", "meters", true},
      {"1e-400", "meters", "meters", false},
      {"1e400", "meters", "meters", false},
      {"1e-400", "degreesC", "degreesK", true},
  };
  for (const Case& c : cases) {
    const Shown s = shown(c.typed, c.from, c.to);
    EXPECT_EQ(s.ok, c.shown) << c.typed << " " << c.from << ": " << s.text;
    if (!c.shown && s.ok == false) {
      EXPECT_EQ(s.error, ConvError::out_of_range) << c.typed;
    }
  }
  EXPECT_EQ(shown("1e-400", "degreesC", "degreesK").text, "273.15");
}

// A fuel economy is positive; a reciprocal unit divides, exactly too.
TEST(Rounding, FuelEconomyTakesPositiveValuesOnly) {
  struct Case {
    std::string_view typed, from, to, want;
  };
  const Case shown_cases[] = {
      {"26.2144", "kilometers/liter", "liters/100 km", "3.81469726563"},  // a tie
      {"1", "miles/gallon (US)", "kilometers/liter", "0.42514370743"},
      {"1", "miles/gallon (US)", "liters/100 km", "235.214583333"},
      {"30", "miles/gallon (US)", "liters/100 km", "7.84048611111"},
      {"4", "liters/100 km", "liters/100 km", "4"},
      {"4", "liters/100 km", "kilometers/liter", "25"},
  };
  for (const Case& c : shown_cases) {
    EXPECT_EQ(shown(c.typed, c.from, c.to).text, c.want) << c.typed << " " << c.from;
  }
  for (const std::string_view typed : {"0", "-0", "-1", "-1e-400"}) {
    const Shown s = shown(typed, "kilometers/liter", "liters/100 km");
    EXPECT_FALSE(s.ok) << typed;
    EXPECT_EQ(s.error, ConvError::outside_domain) << typed;
  }
  const Shown tiny = shown("1e-400", "kilometers/liter", "liters/100 km");
  EXPECT_FALSE(tiny.ok);
  EXPECT_EQ(tiny.error, ConvError::out_of_range);
  EXPECT_EQ(shown("-0", "meters", "meters").text, "0");
}

}  // namespace
}  // namespace kvx
