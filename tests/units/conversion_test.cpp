// The conversion core: known results, what every pair must satisfy, the
// prefixes, temperature readings, the range test, and the errors.

#include "units/conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "units/base/catalogue.h"
#include "units/base/result_format.h"

namespace kvx {
namespace {

// Builds a Side from catalogue spelling. An unknown unit fails the test but does not stop it: the
// index -1 then wraps to 65535 in the cast. A prefix that find_prefix does not know becomes -1, no
// prefix, without a failure, so a misspelt prefix in a case shows up only as a wrong result.
Side side(std::string_view name, std::string_view prefix = {}) {
  const int u = unit_index(name);
  EXPECT_GE(u, 0) << name;
  const auto p = find_prefix(prefix);
  return {static_cast<std::uint16_t>(u), p ? static_cast<std::int8_t>(*p) : std::int8_t{-1}};
}

// The converted number; NaN (and a failure) when there is none.
double converted(double x, Side from, Side to) {
  // NaN equals nothing, not even itself, so a refused conversion also fails whatever equality the
  // caller goes on to check.
  const Converted r = convert(x, from, to);
  EXPECT_TRUE(r) << units[from.unit].name() << " -> " << units[to.unit].name() << " " << x;
  return r ? *r : std::nan("");
}

// Takes its arguments in another order than the overload above: the two names first, the number
// last, and no prefixes.
double converted(std::string_view from, std::string_view to, double x) {
  return converted(x, side(from), side(to));
}

// Each result is checked twice, as a double and as the text shown at result_digits. For 100 tsp in
// pints, 96 tsp to the pint, that is 100 / 96 = 1.0416666666666667, shown as 1.04166666667.
TEST(LinearConversion, GivesTheKnownResults) {
  struct Example {
    std::string_view from, to;
    double input, result;
    std::string_view shown;
  };
  const Example examples[] = {
      {"mps", "mph", 1, 1 / 0.44704, "2.23693629205"},
      {"miles (int)", "feet (int)", 1, 5280, "5280"},
      {"atmospheres", "mH2O", 1, 101325 / 9806.65, "10.332274528"},
      {"tsp", "pints", 100, 1.0416666666666667, "1.04166666667"},
      {"feet (int)", "meters", 1, 0.3048, "0.3048"},
      {"meters", "feet (int)", 1, 3.280839895013123, "3.28083989501"},
      {"grams", "carats", 2, 10, "10"},
      {"acres", "meters\xFD", 5, 20234.282112, "20234.282112"},
      {"joules", "watthours", 1, 1.0 / 3600, "0.000277777777778"},
      {"watthours", "joules", 1, 3600, "3600"},
      {"farads (int)", "farads", 1, 0.999505, "0.999505"},
      {"knots", "mps", 3600, 1852, "1852"},
      {"torrs", "pascals", 760, 101325, "101325"},
      {"rods", "rods", 0.1, 0.1, "0.1"},
      // The two halves of a quantity convert into each other both ways.
      {"meters", "lyr", 1, 1 / 9460730472580800.0, "1.05700083402E-16"},
      {"cups (US)", "tsp", 1, 0.2365882365 / 0.00492892159375, "48"},
  };
  for (const Example& e : examples) {
    const double r = converted(e.from, e.to, e.input);
    // Allows four units in the last place, because the expected quotient may be rounded in other
    // steps than the conversion; the text below must match exactly.
    EXPECT_DOUBLE_EQ(r, e.result) << e.from << " -> " << e.to;
    EXPECT_EQ(format_general(r, result_digits), e.shown) << e.from << " -> " << e.to;
  }
}

// Names of one unit share its factor, so they convert into each other with
// exactly 1, both ways.
TEST(LinearConversion, TwoNamesOfOneUnitConvertWithExactlyOne) {
  const std::pair<std::string_view, std::string_view> same[] = {
      {"rods", "perches"},
      {"rods", "poles"},
      {"perches", "poles"},
      {"mhos", "siemens"},
      {"lumens/sq meter", "lux"},
      {"footcandles", "footlamberts"},
      {"lamberts", "phots"},
      {"miles (int, naut)", "miles (US, naut)"},
      {"feet (int)", "links (Ramsden's)"},
      {"meters\xFC", "steres"},
      {"gallons (Can)", "gallons (UK)"},
      {"watts (int)", "joules/sec (int)"},
      {"watts", "joules/sec"},
      {"webers", "voltseconds"},
      {"maxwells", "lines"},
      {"grays", "sieverts"},
      {"rads", "rems"},
  };
  for (const auto& [a, b] : same) {
    // Exact equality on purpose: if the two names had factors one bit apart, the quotient would be
    // 1.0000000000000002 or the like and still be shown as 1.
    EXPECT_EQ(converted(a, b, 1), 1.0) << a << " -> " << b;
    EXPECT_EQ(converted(b, a, 1), 1.0) << b << " -> " << a;
  }
  // A prefixed name too: the hectare is the hectoare.
  EXPECT_EQ(converted(1, side("hectares"), side("ares", "hecto")), 1.0);
  // On FROM the prefix multiplies, 1 * 100 ares at 1/100 hectare each; in the line above it stands
  // on TO and divides the 100 ares of a hectare by 100.
  EXPECT_EQ(converted(1, side("ares", "hecto"), side("hectares")), 1.0);
}

// One rounded multiplication each way: there and back again lands within
// a few units in the last place, for every ordered pair of every linear
// quantity.
TEST(LinearConversion, EveryPairConvertsBackToWithinRounding) {
  // 1.7 has no exact binary form and is no power of two, so the multiplications here really round.
  const double input = 1.7;
  for (const Quantity& q : quantities) {
    if (!q.linear) {
      continue;
    }
    for (const UnitRecord& from : q.unit_records()) {
      for (const UnitRecord& to : q.unit_records()) {
        // Calls convert directly, since converted would count a refusal as a failure and here the
        // way out may be refused.
        const Converted there = convert(input, side(from.name()), side(to.name()));
        if (!there) {
          continue;  // beyond the shown range (a light year in fermis)
        }
        // The way back must succeed: its result is close to 1.7, well inside the range, and its
        // input has just passed the range test.
        const Converted back = convert(*there, side(to.name()), side(from.name()));
        ASSERT_TRUE(back) << from.name() << " -> " << to.name();
        // Epsilon is relative to 1, hence the factor input; the tolerance comes to about 1.5e-15.
        EXPECT_NEAR(*back, input, 4 * input * std::numeric_limits<double>::epsilon())
            << from.name() << " -> " << to.name();
      }
    }
  }
}

// Runs over all units, not just the linear ones, so temperatures and fuel economy must give the
// input back too. Going through a common unit would not do: 9.87654321098765e300 light years are
// about 9e316 meters, more than a double holds, and 1 plus its last bit could lose that bit to
// rounding.
TEST(LinearConversion, AUnitToItselfGivesTheInputBackExactly) {
  const double inputs[] = {1.0, 0.1, 1e-300, 9.87654321098765e300, std::nextafter(1.0, 2.0)};
  for (const UnitRecord& u : units) {
    for (double x : inputs) {
      EXPECT_EQ(converted(u.name(), u.name(), x), x) << u.name() << " " << x;
    }
  }
}

TEST(Conversion, UnitsOfTwoQuantitiesAreIncompatible) {
  for (const Quantity& a : quantities) {
    for (const Quantity& b : quantities) {
      // Takes the first unit of one quantity and the last of the other, so for a quantity with
      // itself the conversion of 1 across its list must succeed and stay in range.
      const Converted r =
          convert(1, side(a.unit_records().front().name()), side(b.unit_records().back().name()));
      // Both references point into the same array, so comparing addresses tells whether it is the
      // same quantity without relying on names.
      EXPECT_EQ(r.has_value(), &a == &b) << a.name << " -> " << b.name;
      if (&a != &b) {
        EXPECT_EQ(r.error(), ConvError::incompatible_units) << a.name << " -> " << b.name;
      }
    }
  }
}

TEST(Prefixes, ScaleTheConvertedNumberOnEitherSide) {
  struct Case {
    std::string_view from_prefix, from, to_prefix, to;
    double x, result;
  };
  // A prefix belongs to the length inside a square or cubic unit: 1 square kilometer is 1000 *
  // 1000 square meters, and 1 cubic meter is 10 * 10 * 10 cubic decimeters. Ares and liters take
  // it once. Where several steps round, the result is written in the order of the steps: mega
  // square meters to ares is 1 * (1 / 100), then 1e6 twice, 1e10 in all.
  const Case cases[] = {
      {"kilo", "mps", "", "mps", 1, 1000},
      {"", "mps", "kilo", "mps", 1, 0.001},
      {"kilo", "meters", "", "feet (int)", 1, 1000 * (1 / 0.3048)},
      {"kilo", "meters\xFD", "", "meters\xFD", 1, 1000000},
      {"", "meters\xFD", "centi", "meters\xFD", 1, 10000},
      {"milli", "grams", "milli", "grams", 5, 5},
      {"exa", "meters", "atto", "meters", 1, 1e18 / 1e-18},
      {"mega", "meters\xFD", "", "ares", 1, 1e6 * (1e6 * (1 / 100.0))},
      {"kilo", "meters\xFD", "kilo", "meters\xFD", 3, 3},
      {"kilo", "meters\xFC", "", "meters\xFC", 1, 1e9},
      {"", "meters\xFC", "deci", "meters\xFC", 1, 1000},
      {"centi", "meters\xFC", "", "liters", 1, 1e-2 * (1e-2 * (1e-2 * 1000))},
      {"kilo", "feet\xFD", "", "feet\xFD", 1, 1e6},
      {"kilo", "bytes", "", "bytes", 1, 1000},
      {"", "kibibytes", "kilo", "bytes", 1, 1.024},
      {"mega", "bits/sec", "", "bytes/sec", 8, 1e6},
  };
  for (const Case& c : cases) {
    // Compared exactly, so a change in the order of the multiplications can fail a case even when
    // the shown digits stay the same.
    EXPECT_EQ(converted(c.x, side(c.from, c.from_prefix), side(c.to, c.to_prefix)), c.result)
        << c.from_prefix << c.from << " -> " << c.to_prefix << c.to;
  }
}

TEST(Prefixes, EachStepIsOneRoundedOperation) {
  // milli then milli back: 5 * 0.001 rounds, and the division undoes it.
  EXPECT_EQ(converted(5, side("grams", "milli"), side("grams", "milli")), (5 * 0.001) / 0.001);
  // Square unit: the factor applies twice, not its square once.
  EXPECT_EQ(converted(3, side("meters\xFD", "deci"), side("meters\xFD")), 0.1 * (0.1 * 3));
  // On TO the prefix divides, once for each power. Dividing twice by 0.1 is not replaced by
  // multiplying by 100, which could round differently since 0.1 is not exact in binary.
  EXPECT_EQ(converted(3, side("meters\xFD"), side("meters\xFD", "deci")), (3 / 0.1) / 0.1);
  // Cubic unit: three times.
  EXPECT_EQ(converted(3, side("meters\xFC", "deci"), side("meters\xFC")), 0.1 * (0.1 * (0.1 * 3)));
}

// Fuel economy: liters/100 km is the reciprocal of kilometers/liter, the
// others are factors of it; zero and less have no economy, and no prefix
// applies.
TEST(FuelEconomy, ConvertsThroughTheReciprocal) {
  struct Case {
    std::string_view from, to;
    double x;
    std::string_view shown;
  };
  // The reciprocal is taken only when one side is liters/100 km: 5 of them are 100 / 5 = 20
  // kilometers/liter, and 30 miles/gallon (US) are 12.754 kilometers/liter, so 100 / 12.754 =
  // 7.84. Between the two gallons it is a plain factor, 4.54609 / 3.785411784 = 1.2009499255.
  const Case cases[] = {
      {"liters/100 km", "kilometers/liter", 5, "20"},
      {"kilometers/liter", "liters/100 km", 20, "5"},
      {"liters/100 km", "liters/100 km", 6.5, "6.5"},
      {"miles/gallon (US)", "liters/100 km", 30, "7.84048611111"},
      {"liters/100 km", "miles/gallon (US)", 7.84048611111, "30"},
      {"miles/gallon (UK)", "liters/100 km", 40, "7.0620234083"},
      {"miles/gallon (US)", "miles/gallon (UK)", 1, "1.2009499255"},
      {"miles/gallon (UK)", "kilometers/liter", 1, "0.354006189935"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_general(converted(c.from, c.to, c.x), result_digits), c.shown)
        << c.from << " -> " << c.to;
  }
  // The four pairs cover a unit to itself, the reciprocal both ways and a plain factor. Zero must
  // be refused in all of them, also where no division by it takes place and the arithmetic would
  // simply give 0.
  for (const std::string_view from : {"liters/100 km", "kilometers/liter"}) {
    for (const std::string_view to : {"liters/100 km", "miles/gallon (UK)"}) {
      for (const double x : {0.0, -0.0, -5.0}) {
        const Converted r = convert(x, side(from), side(to));
        ASSERT_FALSE(r) << from << " -> " << to << " " << x;
        // Compares the texts a user sees, not the ConvError value, as more than one error has this
        // wording.
        EXPECT_EQ(error_text(r.error()).screen, invalid_calculation) << from << " -> " << to;
        EXPECT_EQ(error_text(r.error()).command_line, "Invalid calculation");
      }
    }
  }
  // A prefix on one side is enough for a refusal, even with a valid amount and two units that
  // convert without one.
  EXPECT_FALSE(convert(1, side("liters/100 km", "kilo"), side("kilometers/liter")));
  EXPECT_FALSE(convert(1, side("liters/100 km"), side("kilometers/liter", "milli")));
}

double reading(std::string_view from, std::string_view to, double x) {
  return converted(from, to, x);
}

TEST(Temperature, GivesTheKnownReadings) {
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
    EXPECT_EQ(format_general(reading(c.from, c.to, c.x), 12), c.shown) << c.from << " " << c.to;
  }
  // These three must hit the exact double, not just its first 12 digits: 0 * 1.8 + 32, then -40 *
  // 1.8 + 32 = -72 + 32, then 1 * 1.8.
  EXPECT_EQ(reading("degreesC", "degreesF", 0), 32.0);
  EXPECT_EQ(reading("degreesC", "degreesF", -40), -40.0);
  EXPECT_EQ(reading("degreesK", "degreesR", 1), 1.8);
}

// The reading in kelvins of a reading on each scale, and back, in long
// double from the decimal as typed: the exact result to compare with.
long double to_kelvin(std::string_view scale, long double x) {
  if (scale == "degreesC") {
    return x + 273.15L;
  }
  // The offset comes first, as it is counted in Fahrenheit degrees: 32 gives 491.67 * 5 / 9 =
  // 273.15.
  if (scale == "degreesF") {
    return (x + 459.67L) * 5 / 9;
  }
  // Any scale not named above is taken for degreesR, so a misspelt name would be computed as
  // Rankine rather than fail.
  return scale == "degreesK" ? x : x * 5 / 9;
}
// Undoes to_kelvin step by step in reverse, so the offset is taken off last: 273.15 gives 491.67 -
// 459.67 = 32 degreesF.
long double from_kelvin(std::string_view scale, long double k) {
  if (scale == "degreesC") {
    return k - 273.15L;
  }
  if (scale == "degreesF") {
    return k * 9 / 5 - 459.67L;
  }
  return scale == "degreesK" ? k : k * 9 / 5;
}

TEST(Temperature, EveryPairShowsTheExactReadingTo12Digits) {
  const std::string_view scales[] = {"degreesC", "degreesF", "degreesK", "degreesR"};
  // Kept as text so that long double and double each parse the decimal themselves. A double 98.6
  // widened to long double would bring its own rounding error into the reference.
  const char* typed[] = {"-459.67", "-40",     "-17.5", "0",      "0.5",    "1",
                         "32",      "37",      "98.6",  "100",    "212",    "451",
                         "1000",    "5000.25", "1e6",   "491.67", "273.15", "-273.15"};
  for (const std::string_view from : scales) {
    for (const std::string_view to : scales) {
      for (const char* text : typed) {
        // The slack keeps absolute zero itself in the test: -459.67 degreesF may come out a hair
        // below 0 kelvins in long double. The same number in degreesC is far below and skipped.
        if (to_kelvin(from, std::strtold(text, nullptr)) < -1e-9L) {
          continue;  // below absolute zero: refused
        }
        const long double exact = from_kelvin(to, to_kelvin(from, std::strtold(text, nullptr)));
        char want[64];
        // Eleven places after the point make 12 significant digits. A result that is zero in exact
        // arithmetic may leave a tiny remainder in long double, which would print as digits with a
        // large negative exponent, so it is set to 0.
        std::snprintf(want, sizeof want, "%.11Le", std::fabs(exact) < 1e-9L ? 0.0L : exact);
        const double got = reading(from, to, std::strtod(text, nullptr));
        char shown[64];
        // The converted reading gets no such correction: where the exact answer is zero, it has to
        // be zero and not something like 5e-14.
        std::snprintf(shown, sizeof shown, "%.11e", got);
        EXPECT_EQ(std::string(shown), std::string(want)) << text << " " << from << " -> " << to;
      }
    }
  }
}

// The freezing point typed on any scale is exactly 0 degreesC: no remainder
// of a scaled offset.
TEST(Temperature, TheFreezingPointIsExactlyZeroCelsius) {
  // Works only if the offset is subtracted before scaling: 491.67 - 491.67 is 0 whatever the
  // rounding of the constant, while 491.67 / 1.8 - 273.15 depends on how the quotient rounds.
  EXPECT_EQ(reading("degreesR", "degreesC", 491.67), 0.0);
  EXPECT_EQ(reading("degreesF", "degreesC", 32), 0.0);
  EXPECT_EQ(reading("degreesK", "degreesC", 273.15), 0.0);
}

// Each formula is a fixed order of rounded steps, the offset first where
// the reading goes through a fixed point.
TEST(Temperature, EvaluatesEachFormulaInTheOrderWritten) {
  // Small beside the offsets and not exact in binary, so adding an offset drops some of its last
  // bits and a rearranged formula can give another double.
  const double x = 0.03;
  EXPECT_EQ(reading("degreesC", "degreesR", x), (x + 273.15) * 1.8);
  EXPECT_EQ(reading("degreesF", "degreesK", x), (x + 459.67) / 1.8);
  EXPECT_EQ(reading("degreesR", "degreesC", x), (x - 491.67) / 1.8);
  EXPECT_EQ(reading("degreesF", "degreesC", x), (x - 32) / 1.8);
  // The one formula here that scales first, because 32 is counted in Fahrenheit degrees; the
  // offsets above are added before the scaling, in degrees of the FROM scale.
  EXPECT_EQ(reading("degreesC", "degreesF", x), x * 1.8 + 32);
}

// A prefix on a temperature scales the reading it is written on: FROM's
// the typed one, TO's the converted one.
TEST(Temperature, PrefixesScaleTheReadings) {
  // FROM's prefix is applied before the offset, TO's after it. 1 kilodegreesC is 1000 degreesC, so
  // 1273.15 kelvins and 1000 * 1.8 + 32 = 1832 degreesF; the offset itself is never scaled.
  EXPECT_EQ(converted(1, side("degreesC", "kilo"), side("degreesK")), 1000 + 273.15);
  EXPECT_EQ(converted(1, side("degreesC", "kilo"), side("degreesF")), 1832);
  EXPECT_EQ(converted(-40, side("degreesC"), side("degreesF", "kilo")), -40 / 1000.0);
  EXPECT_EQ(converted(-40000, side("degreesC", "milli"), side("degreesF", "milli")), -40000);
}

// Shown is exactly 1E-307 to 1E+307, and for a temperature any finite
// reading; what is refused says whether it was too far out or no amount a
// linear quantity has.
TEST(RangeTest, ShowsExactlyTheShowableRange) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  struct Case {
    std::string_view from, to;
    double value;
    std::optional<ConvError> error;
  };
  // An empty error means the value is shown. Both limits are inclusive, and the nextafter
  // neighbours pin them to the last bit. Negative amounts have the mirrored limits, and zero is
  // allowed although it is smaller than 1e-307. NaN counts as out of range. Absolute zero itself
  // is a valid reading, and 1e308 degreesC would be 1.8e308 degreesF, past the largest double.
  const Case cases[] = {
      {"grams", "grams", 1e307, {}},
      {"grams", "grams", std::nextafter(1e307, 0.0), {}},
      {"grams", "grams", std::nextafter(1e307, inf), ConvError::out_of_range},
      {"grams", "grams", 1e-307, {}},
      {"grams", "grams", std::nextafter(1e-307, inf), {}},
      {"grams", "grams", std::nextafter(1e-307, 0.0), ConvError::out_of_range},
      {"grams", "grams", std::numeric_limits<double>::max(), ConvError::out_of_range},
      {"grams", "grams", std::numeric_limits<double>::denorm_min(), ConvError::out_of_range},
      {"grams", "grams", inf, ConvError::out_of_range},
      {"grams", "grams", nan, ConvError::out_of_range},
      {"grams", "carats", 0, {}},
      {"grams", "carats", -1, {}},
      {"grams", "grams", -0.0, {}},
      {"grams", "grams", -1e-300, {}},
      {"grams", "grams", -1e307, {}},
      {"grams", "grams", std::nextafter(-1e307, -inf), ConvError::out_of_range},
      {"grams", "grams", std::nextafter(-1e-307, 0.0), ConvError::out_of_range},
      {"degreesK", "degreesK", std::numeric_limits<double>::denorm_min(), ConvError::out_of_range},
      {"degreesC", "degreesF", 1e300, {}},
      {"degreesC", "degreesF", -1e300, ConvError::below_absolute_zero},
      {"degreesK", "degreesC", 0, {}},
      {"degreesC", "degreesF", 1e308, ConvError::out_of_range},
      {"degreesC", "degreesF", inf, ConvError::out_of_range},
      {"degreesK", "degreesC", nan, ConvError::out_of_range},
  };
  for (const Case& c : cases) {
    // Most cases convert a unit to itself, which leaves the value unchanged, so the limit is
    // tested on exactly the number written.
    const Converted r = convert(c.value, side(c.from), side(c.to));
    EXPECT_EQ(r.has_value(), !c.error) << c.from << " " << c.value;
    // The error is read only when there is one; a value where an error was expected has already
    // failed in the line above.
    if (c.error && !r) {
      EXPECT_EQ(r.error(), *c.error) << c.from << " " << c.value;
    }
  }
  // A prefix may carry a showable number out of the range.
  EXPECT_FALSE(convert(1e300, side("degreesC", "exa"), side("degreesC")));
  // Exa applies twice to a square unit, so this would be 1e290 * 1e36 = 1e326, past the largest
  // double.
  EXPECT_FALSE(convert(1e290, side("meters\xFD", "exa"), side("meters\xFD")));
  // Here 1e-290 / 1e36 would underflow to 0. A typed zero may be shown, but a zero that only comes
  // from underflow must be refused.
  EXPECT_FALSE(convert(1e-290, side("meters\xFD"), side("meters\xFD", "exa")));
}

TEST(Names, ATypedNameGivesItsSide) {
  struct Case {
    std::string_view typed;
    std::optional<Side> side;
  };
  // Letter case does not matter, and a prefix is written straight onto the unit's name. The
  // spelling Ramden's is accepted for the catalogue's Ramsden's, with a prefix too. A fuel economy
  // unit with a prefix names nothing, nor does a prefix alone or an empty text.
  const Case cases[] = {
      {"meters", side("meters")},
      {"kilometers", side("meters", "kilo")},
      {"KILOMETERS", side("meters", "kilo")},
      {"millifeet (int)", side("feet (int)", "milli")},
      {"meters\xFD", side("meters\xFD")},
      {"kilometers\xFC", side("meters\xFC", "kilo")},
      {"kilobytes", side("bytes", "kilo")},
      {"links (Ramden's)", side("links (Ramsden's)")},
      {"CHAINS (RAMDEN'S)", side("chains (Ramsden's)")},
      {"kilochains (Ramden's)", side("chains (Ramsden's)", "kilo")},
      {"liters/100 km", side("liters/100 km")},
      {"kiloliters/100 km", std::nullopt},
      {"millikilometers/liter", std::nullopt},
      {"Kilomiles/gallon (US)", std::nullopt},
      {"kilo", std::nullopt},
      {"", std::nullopt},
      {"parsecs and more", std::nullopt},
  };
  for (const Case& c : cases) {
    // Compares whole optionals, so a name that is found must also have the right unit and prefix
    // index.
    EXPECT_EQ(side_named(c.typed), c.side) << c.typed;
  }
}

// The picks of a screen definition someone edited by hand need not name
// the catalogue: each way they can fail is told apart.
TEST(Picks, GiveTheirSidesOrWhyNot) {
  struct Case {
    std::string_view marker, from, from_prefix, to, to_prefix;
    std::optional<ConvError> error;
  };
  // The marker decides which units may stand on each side: _lena takes feet (int) from and meters
  // to, so meters as FROM is unknown there although the catalogue has it, and grams is unknown as
  // TO under _volb. With tempmem everywhere, the marker's error is the one reported. Unlike typed
  // names, picks must match in letter case. FALSE or an empty text as prefix is no error.
  const Case cases[] = {
      {"_lenb", "meters", "kilo", "feet (int)", "FALSE", {}},
      {"_lena", "feet (int)", "FALSE", "meters", "centi", {}},
      {"_temp", "degreesC", "kilo", "degreesF", "", {}},
      {"_zz", "meters", "", "feet (int)", "", ConvError::no_converter},
      {"tempmem", "tempmem", "tempmem", "tempmem", "tempmem", ConvError::no_converter},
      {"_lena", "meters", "", "feet (int)", "", ConvError::unknown_unit},
      {"_lenb", "Meters", "", "feet (int)", "", ConvError::unknown_unit},
      {"_temp", "degreesX", "", "degreesF", "", ConvError::unknown_unit},
      {"_lena", "feet (int)", "", "Meters", "", ConvError::unknown_to_unit},
      {"_volb", "tbsp", "", "grams", "", ConvError::unknown_to_unit},
      {"_temp", "degreesC", "", "kelvin", "", ConvError::unknown_to_unit},
  };
  for (const Case& c : cases) {
    const Outcome<Sides> s = sides_of_picks(c.marker, c.from, c.from_prefix, c.to, c.to_prefix);
    EXPECT_EQ(s.has_value(), !c.error) << c.marker << " " << c.from;
    if (c.error && !s) {
      EXPECT_EQ(s.error(), *c.error) << c.marker << " " << c.from;
    }
  }
  const Outcome<Sides> s = sides_of_picks("_lenb", "meters", "kilo", "feet (int)", "Kilo");
  // Ends the test when there is no value, since the lines below dereference it.
  ASSERT_TRUE(s);
  EXPECT_EQ(s->from, side("meters", "kilo"));
  EXPECT_EQ(s->to, side("feet (int)"));  // a prefix is spelt exactly
}

// An error has two wordings. The leading blank in the screen's text is part of it, and only the
// screen mentions a key to press, which would mean nothing on a command line.
TEST(ErrorTexts, TheScreenAndTheCommandLineSayTheirOwn) {
  EXPECT_EQ(error_text(ConvError::out_of_range).screen, " Invalid calculation");
  EXPECT_EQ(error_text(ConvError::outside_domain).command_line, "Invalid calculation");
  EXPECT_EQ(error_text(ConvError::incompatible_units).screen,
            "Incompatible unit.  Press <F2> for list of compatible units.");
  EXPECT_EQ(error_text(ConvError::incompatible_units).command_line, "Incompatible unit.");
  EXPECT_EQ(error_text(ConvError::unknown_unit).command_line, "unknown unit");
  EXPECT_EQ(error_text(ConvError::not_a_number).screen, "");
}

}  // namespace
}  // namespace kvx
