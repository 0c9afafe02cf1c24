/*
 * Checks the temperature converter and the step that applies prefixes to a converted number. Both
 * work with the shared conv_state: conv_temp sets sign_ok there, and the prefix step depends on
 * the prefixes and unit names stored in it. Each fixture therefore resets the state before and
 * after every test, and the prefix tests also build their factors first. Many comparisons are
 * exact, because the order of the rounded steps is part of what is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console_capture.h"
#include "units/catalogue.h"
#include "units/conv_state.h"
#include "units/converters/converters.h"
#include "units/result_format.h"

namespace kvx {
namespace {

class Temperature : public ::testing::Test {
 protected:
  void SetUp() override { reset_conv_state(); }
  void TearDown() override { reset_conv_state(); }

  // The seed is 0, so a failed conversion looks like a reading of 0. A test that expects 0 needs
  // another sign of success, such as an empty console.
  double temp(std::string_view from, std::string_view to, double x) {
    return conv_temp(&x, 0.0, from, to);
  }

  ConsoleCapture console;
};

TEST_F(Temperature, GivesTheKnownReadings) {
  struct Case {
    std::string_view from, to;
    double x;
    std::string_view shown;
  };
  const Case cases[] = {
      {"degreesC", "degreesF", 0, "32"},       {"degreesC", "degreesF", -40, "-40"},
      {"degreesC", "degreesK", 100, "373.15"}, {"degreesF", "degreesK", 32, "273.15"},
      {"degreesK", "degreesC", 0, "-273.15"},  {"degreesC", "degreesC", 0, "0"},
      {"degreesK", "degreesF", 1, "-457.87"},  {"degreesK", "degreesR", 1, "1.8"},
      {"degreesF", "degreesC", 212, "100"},    {"degreesC", "degreesR", 0, "491.67"},
      {"degreesF", "degreesR", 0, "459.67"},   {"degreesR", "degreesF", 0, "-459.67"},
      {"degreesR", "degreesK", 1.8, "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_general(temp(c.from, c.to, c.x), 12), c.shown) << c.from << " " << c.to;
  }
  EXPECT_EQ(temp("degreesC", "degreesF", 0), 32.0);
  EXPECT_EQ(temp("degreesC", "degreesF", -40), -40.0);
  EXPECT_EQ(temp("degreesK", "degreesR", 1), 1.8);
  // An unknown TO name would have rung the bell, so silence shows that the rows expecting 0 were
  // really converted.
  EXPECT_EQ(console.text(), "");
}

// The reading in kelvins of a reading on each scale, and back, in long
// double from the decimal as typed: the exact result to compare with.
long double to_kelvin(std::string_view scale, long double x) {
  if (scale == "degreesC") {
    return x + 273.15L;
  }
  if (scale == "degreesF") {
    // 5 and 9 are exact in binary and 1.8 is not, so this adds less rounding than dividing by 1.8.
    // For 212: 671.67 * 5 / 9 = 373.15.
    return (x + 459.67L) * 5 / 9;
  }
  return scale == "degreesK" ? x : x * 5 / 9;
}
long double from_kelvin(std::string_view scale, long double k) {
  if (scale == "degreesC") {
    return k - 273.15L;
  }
  if (scale == "degreesF") {
    return k * 9 / 5 - 459.67L;
  }
  return scale == "degreesK" ? k : k * 9 / 5;
}

TEST_F(Temperature, EveryPairShowsTheExactReadingTo12Digits) {
  const std::string_view scales[] = {"degreesC", "degreesF", "degreesK", "degreesR"};
  // Kept as text so that each precision rounds the decimal for itself; a double widened to long
  // double would carry its error into the exact result.
  const char* typed[] = {"-459.67", "-40",     "-17.5", "0",      "0.5",    "1",
                         "32",      "37",      "98.6",  "100",    "212",    "451",
                         "1000",    "5000.25", "1e6",   "491.67", "273.15", "-273.15"};
  for (const std::string_view from : scales) {
    for (const std::string_view to : scales) {
      for (const char* text : typed) {
        const long double exact = from_kelvin(to, to_kelvin(from, std::strtold(text, nullptr)));
        char want[64];
        // One digit before the point and 11 after it make 12 significant digits. A remainder below
        // 1e-9 stands for a true zero and is printed as such; the converter's own result gets no
        // such help, so a leftover or a negative zero there fails.
        std::snprintf(want, sizeof want, "%.11Le", std::fabs(exact) < 1e-9L ? 0.0L : exact);
        const double got = temp(from, to, std::strtod(text, nullptr));
        char shown[64];
        std::snprintf(shown, sizeof shown, "%.11e", got);
        EXPECT_EQ(std::string(shown), std::string(want)) << text << " " << from << " -> " << to;
      }
    }
  }
}

// The freezing point typed on any scale is exactly 0 degreesC: no remainder
// of a scaled offset.
TEST_F(Temperature, TheFreezingPointIsExactlyZeroCelsius) {
  // With the offset taken off first, two equal doubles cancel to exactly 0 before the division.
  EXPECT_EQ(temp("degreesR", "degreesC", 491.67), 0.0);
  EXPECT_EQ(temp("degreesF", "degreesC", 32), 0.0);
  EXPECT_EQ(temp("degreesK", "degreesC", 273.15), 0.0);
}

// Each formula is a fixed order of rounded steps, the offset first where
// the reading goes through a fixed point.
TEST_F(Temperature, EvaluatesEachFormulaInTheOrderWritten) {
  // Small against the offsets, so adding one rounds away low bits of x and the order of the steps
  // can show in the result.
  const double x = 0.03;
  EXPECT_EQ(temp("degreesC", "degreesR", x), (x + 273.15) * 1.8);
  EXPECT_EQ(temp("degreesF", "degreesK", x), (x + 459.67) / 1.8);
  EXPECT_EQ(temp("degreesR", "degreesC", x), (x - 491.67) / 1.8);
  EXPECT_EQ(temp("degreesF", "degreesC", x), (x - 32) / 1.8);
  // Here the scaling comes first and the offset last: -40 * 1.8 + 32 = -72 + 32 = -40.
  EXPECT_EQ(temp("degreesC", "degreesF", x), x * 1.8 + 32);
}

TEST_F(Temperature, MarksOnlyAConvertedPairAsSignFree) {
  temp("degreesC", "degreesF", 1);
  EXPECT_EQ(conv_state->sign_ok, 1);

  // The conversion above left the flag at 1, so it is cleared by hand to show that the failing
  // calls do not set it.
  conv_state->sign_ok = 0;
  const double x = 5;
  EXPECT_EQ(conv_temp(&x, 0.0, "degreesX", "degreesF"), 0.0);
  EXPECT_EQ(conv_state->sign_ok, 0);
  EXPECT_EQ(console.text(), "");

  // FROM is known and TO is not: the bell rings, but the flag stays 0. Both names must match
  // before it is set.
  EXPECT_EQ(conv_temp(&x, 0.0, "degreesC", "kelvin"), 0.0);
  EXPECT_EQ(conv_state->sign_ok, 0);
  EXPECT_EQ(console.text(), "\a");
}

class Prefixes : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_conv_state();
    build_prefix_factors();
  }
  void TearDown() override { reset_conv_state(); }

  // Converts x from one unit to another as a request does: the converter on
  // the bare names, then the prefixes on its result.
  double request(std::string_view from_prefix, std::string_view from, std::string_view to_prefix,
                 std::string_view to, double x) {
    ConvState& s = *conv_state;
    // The state is filled before apply_prefixes runs, since the arguments alone do not decide what
    // it does.
    s.from_unit = from;
    s.to_unit = to;
    s.from_prefix = from_prefix;
    s.to_prefix = to_prefix;
    // The record is used without a null check, so from must be a name in the catalogue, without
    // its prefix.
    double v = find_converter(find_unit(from)->marker)(&x, 0.0, from, to);
    // The number is scaled in place through the pointer, and the same value is returned.
    const double returned = apply_prefixes(&v, s.from_prefix, s.to_prefix);
    EXPECT_EQ(returned, v);
    return v;
  }
};

TEST_F(Prefixes, ScaleTheConvertedNumberOnEitherSide) {
  struct Case {
    std::string_view from_prefix, from, to_prefix, to;
    double x, result;
  };
  // "FALSE" means no prefix. A FROM prefix multiplies and a TO prefix divides, twice each for a
  // square unit: centi on the TO side gives 1 / 0.01 / 0.01 = 10000, and mega on square meters to
  // ares gives 0.01 * 1e6 * 1e6 = 1e10.
  const Case cases[] = {
      {"kilo", "mps", "FALSE", "mps", 1, 1000},
      {"FALSE", "mps", "kilo", "mps", 1, 0.001},
      {"kilo", "meters", "FALSE", "feet (int)", 1, 1000 * (1 / 0.3048)},
      {"kilo", "meters\xFD", "FALSE", "meters\xFD", 1, 1000000},
      {"FALSE", "meters\xFD", "centi", "meters\xFD", 1, 10000},
      {"milli", "grams", "milli", "grams", 5, 5},
      {"exa", "meters", "atto", "meters", 1, 1e18 / 1e-18},
      {"mega", "meters\xFD", "FALSE", "ares", 1, 1e6 * (1e6 * (1 / 100.0))},
      {"kilo", "meters\xFD", "kilo", "meters\xFD", 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(request(c.from_prefix, c.from, c.to_prefix, c.to, c.x), c.result)
        << c.from_prefix << c.from << " -> " << c.to_prefix << c.to;
  }
  EXPECT_EQ(format_general(request("kilo", "mps", "FALSE", "mps", 1), 12), "1000");
  EXPECT_EQ(format_general(request("FALSE", "mps", "kilo", "mps", 1), 12), "0.001");
}

TEST_F(Prefixes, EachStepIsOneRoundedOperation) {
  // milli then milli back: 5 * 0.001 rounds, and the division undoes it.
  double v = 5;
  conv_state->from_prefix = "milli";
  conv_state->to_prefix = "milli";
  conv_state->from_unit = conv_state->to_unit = "grams";
  apply_prefixes(&v, "milli", "milli");
  EXPECT_EQ(v, (5 * 0.001) / 0.001);
  // Square unit: the factor applies twice, not its square once.
  v = 3;
  // The TO unit is still "grams" from the step above, which does not matter while the TO prefix is
  // "FALSE".
  conv_state->from_prefix = "deci";
  conv_state->to_prefix = "FALSE";
  conv_state->from_unit = "meters\xFD";
  apply_prefixes(&v, "deci", "FALSE");
  EXPECT_EQ(v, 0.1 * (0.1 * 3));
}

TEST_F(Prefixes, TheStateSlotDecidesAndAnUnknownNameChangesNothing) {
  ConvState& s = *conv_state;
  s.from_unit = s.to_unit = "grams";
  double v = 2;
  s.from_prefix = "FALSE";
  s.to_prefix = "FALSE";
  apply_prefixes(&v, "kilo", "kilo");
  EXPECT_EQ(v, 2);
  // Prefix names match by case: "Kilo" is not "kilo", which would turn 2 into 2000. A name not
  // found leaves the number as it is instead of scaling it by 0.
  s.from_prefix = "Kilo";
  s.to_prefix = "tempmem";
  apply_prefixes(&v, "Kilo", "tempmem");
  EXPECT_EQ(v, 2);
}

}  // namespace
}  // namespace kvx
