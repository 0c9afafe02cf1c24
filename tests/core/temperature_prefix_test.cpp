#include <gtest/gtest.h>

#include <cmath>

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
  EXPECT_EQ(console.text(), "");
}

TEST_F(Temperature, UsesTheTwelveDigitFractionNotFiveNinths) {
  const double f = temp("degreesF", "degreesC", 212);
  EXPECT_EQ(f, 180 * 0.555555555556);
  EXPECT_NE(f, 100.0);
  const double r = temp("degreesR", "degreesC", 491.67);
  EXPECT_GT(r, 0.0);
  EXPECT_LT(r, 1e-9);
}

// Celsius to Rankine adds 32 and then 459.67 as two rounded steps; the sum
// taken as one constant would give a different last digit.
TEST_F(Temperature, EvaluatesEachFormulaInTheOrderWritten) {
  const double x = 0.03;
  const double scaled = x * 1.8;
  const double plus_32 = scaled + 32;
  EXPECT_EQ(temp("degreesC", "degreesR", x), plus_32 + 459.67);
  EXPECT_NE(plus_32 + 459.67, scaled + 491.67);
  const double diff = 0.3 - 32;
  EXPECT_EQ(temp("degreesF", "degreesK", 0.3), diff * 0.555555555556 + 273.15);
}

TEST_F(Temperature, MarksOnlyAConvertedPairAsSignFree) {
  temp("degreesC", "degreesF", 1);
  EXPECT_EQ(conv_state->sign_ok, 1);

  conv_state->sign_ok = 0;
  const double x = 5;
  EXPECT_EQ(conv_temp(&x, 0.0, "degreesX", "degreesF"), 0.0);
  EXPECT_EQ(conv_state->sign_ok, 0);
  EXPECT_EQ(console.text(), "");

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
    s.from_unit = from;
    s.to_unit = to;
    s.from_prefix = from_prefix;
    s.to_prefix = to_prefix;
    double v = find_converter(find_unit(from)->marker)(&x, 0.0, from, to);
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
  const Case cases[] = {
      {"kilo", "mps", "FALSE", "mps", 1, 1000},
      {"FALSE", "mps", "kilo", "mps", 1, 0.001},
      {"kilo", "meters", "FALSE", "feet (int)", 1, 1000 * (1 / 0.3048)},
      {"kilo", "meters\xFD", "FALSE", "meters\xFD", 1, 1000000},
      {"FALSE", "meters\xFD", "centi", "meters\xFD", 1, 10000},
      {"kilo", "degreesC", "FALSE", "degreesK", 1, 1000 * (1 + 273.15)},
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
  s.from_prefix = "Kilo";
  s.to_prefix = "tempmem";
  apply_prefixes(&v, "Kilo", "tempmem");
  EXPECT_EQ(v, 2);
}

}  // namespace
}  // namespace kvx
