/*
 * Checks how a conversion finds its converter, and what that converter returns and writes to the
 * console. Results that go through convert() take the route from unit to marker to function: the
 * FROM unit's record gives the marker, and the marker gives the converter. The failure tests call
 * functions such as conv_lena directly, because they pair a function with names its marker would
 * not lead to. Console text counts as part of the result, so it is captured and compared too.
 */
#include "units/converters/converters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "console_capture.h"
#include "units/catalogue.h"
#include "units/result_format.h"

namespace kvx {
namespace {

// An unknown FROM name falls back to the marker "_none", and without a converter the seed comes
// back. With the default seed, a misspelt name in a test row therefore reads as 0 instead of
// crashing.
double convert(std::string_view from, std::string_view to, double x, double seed = 0.0) {
  const UnitRecord* u = find_unit(from);
  const Converter c = find_converter(u != nullptr ? u->marker : "_none");
  return c == nullptr ? seed : c(&x, seed, from, to);
}

TEST(Dispatch, TriesTheMarkersInTheirOrderAndKnowsNoOther) {
  const std::string_view order[24] = {"_lena", "_lenb",  "_vola", "_volb", "_mass", "_pre",
                                      "_engy", "_for",   "_lu",   "_time", "_pa",   "_temp",
                                      "_area", "_speed", "_dose", "_ec",   "_eh",   "_cap",
                                      "_elco", "_elre",  "_elpo", "_flux", "_act",  "_pow"};
  for (std::size_t i = 0; i < dispatch_table.size(); ++i) {
    EXPECT_EQ(dispatch_table[i].marker, order[i]);
    EXPECT_EQ(find_converter(order[i]), dispatch_table[i].convert);
  }
  // The loop compares find_converter with the table itself, so it would pass even with two
  // functions swapped. These entries are compared with the functions by name: index 12 is "_area"
  // and index 11 is "_temp".
  EXPECT_EQ(dispatch_table[12].convert, conv_area);
  EXPECT_EQ(dispatch_table[11].convert, &conv_temp);
  // Near misses: a marker must match whole and in case, so "_len" does not find "_lena", and
  // neither does "_LENA".
  for (std::string_view none : {"tempmem", "_len", "_LENA", "", "_r"}) {
    EXPECT_EQ(find_converter(none), nullptr) << none;
  }
}

// The request's dispatch must give what the converter of the marker gives,
// for every pair and also when the marker is not the FROM unit's own.
TEST(Dispatch, ConvertByMarkerAgreesWithTheMarkersConverter) {
  ConsoleCapture console;
  const double x = 2.5;
  for (const UnitRecord& from : units) {
    for (const UnitRecord& to : units) {
      // The index is the distance from the start of units, so from and to must be references into
      // that array; copies would give a meaningless index.
      if (quantity_of_unit(static_cast<std::size_t>(&from - units.data())) !=
          quantity_of_unit(static_cast<std::size_t>(&to - units.data()))) {
        continue;
      }
      const auto r = convert_by_marker(from.marker, &x, 0.0, from.name, to.name);
      ASSERT_TRUE(r);
      EXPECT_EQ(*r, find_converter(from.marker)(&x, 0.0, from.name, to.name)) << from.name;
    }
  }
  EXPECT_EQ(console.text(), "");

  for (std::string_view marker : markers) {
    for (const std::string_view from : {"feet (int)", "tbsp", "degreesC", "Meters", "tempmem"}) {
      for (const std::string_view to : {"meters", "tsp", "degreesF", "grams"}) {
        // The console is cleared before each of the two calls, so that written holds only what
        // convert_by_marker wrote and the later text only what the converter wrote.
        console.clear();
        const auto r = convert_by_marker(marker, &x, 0.5, from, to);
        const std::string written = console.text();
        console.clear();
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, find_converter(marker)(&x, 0.5, from, to)) << marker << " " << from;
        EXPECT_EQ(written, console.text()) << marker << " " << from << " " << to;
      }
    }
  }
  // An unknown marker gives no value at all, while a known marker with unknown names still gives
  // one.
  EXPECT_FALSE(convert_by_marker("_zz", &x, 0.0, "meters", "feet (int)"));
  EXPECT_FALSE(convert_by_marker("tempmem", &x, 0.0, "tempmem", "tempmem"));
}

struct Example {
  std::string_view from, to;
  double input, result;
  std::string_view shown;
};

TEST(LinearConverters, GiveTheKnownResults) {
  const Example examples[] = {
      {"mps", "mph", 1, 1 / 0.44704, "2.23693629205"},
      {"miles (int)", "feet (int)", 1, 5280, "5280"},
      {"atmospheres", "mH2O", 1, 101325 / 9806.65, "10.332274528"},
      {"tsp", "pints", 100, 1.0416666666666667, "1.04166666667"},
      {"feet (int)", "meters", 1, 0.3048, "0.3048"},
      {"meters", "feet (int)", 1, 3.280839895013123, "3.28083989501"},
      {"grams", "carats", -2, -10, "-10"},
      {"acres", "meters\xFD", 5, 20234.282112, "20234.282112"},
      {"joules", "watthours", 1, 1.0 / 3600, "0.000277777777778"},
      {"watthours", "joules", 1, 3600, "3600"},
      {"farads (int)", "farads", 1, 0.999505, "0.999505"},
      {"knots", "mps", 3600, 1852, "1852"},
      {"torrs", "pascals", 760, 101325, "101325"},
      {"rods", "rods", 0.1, 0.1, "0.1"},
  };
  for (const Example& e : examples) {
    const double r = convert(e.from, e.to, e.input);
    // Allows a few units in the last place, because the expected value may round differently from
    // the converter's own arithmetic. The text check counts 12 significant digits, not decimals:
    // 1/3600 shows as 0.000277777777778.
    EXPECT_DOUBLE_EQ(r, e.result) << e.from << " -> " << e.to;
    EXPECT_EQ(format_general(r, 12), e.shown) << e.from << " -> " << e.to;
  }
}

// Names of one unit share its factor, so they convert into each other with
// exactly 1, both ways.
TEST(LinearConverters, TwoNamesOfOneUnitConvertWithExactlyOne) {
  const std::pair<std::string_view, std::string_view> same[] = {
      {"rods", "perches"},
      {"rods", "poles"},
      {"perches", "poles"},
      {"mhos", "siemens"},
      {"lumens/sq meter", "lux"},
      {"footcandles", "footlamberts"},
      {"lamberts", "phots"},
      {"miles (int, naut)", "miles (US, naut)"},
      {"feet (int)", "links (Ramden's)"},
      {"gallons (Can)", "gallons (UK)"},
      {"watts (int)", "joules/sec (int)"},
      {"watts", "joules/sec"},
      {"webers", "voltseconds"},
      {"maxwells", "lines"},
      {"grays", "sieverts"},
      {"rads", "rems"},
  };
  for (const auto& [a, b] : same) {
    // Exact on purpose: a factor divided by itself is exactly 1, while factors differing in their
    // last bits could miss it.
    EXPECT_EQ(convert(a, b, 1), 1.0) << a << " -> " << b;
    EXPECT_EQ(convert(b, a, 1), 1.0) << b << " -> " << a;
  }
}

TEST(LinearConverters, EveryOrderedPairMultipliesOnceByFromOverTo) {
  const double input = 1.7;
  std::size_t pairs = 0;
  for (const Quantity& q : quantities) {
    if (!q.linear) {
      continue;
    }
    for (std::size_t f = 0; f < q.unit_records().size(); ++f) {
      for (std::size_t t = 0; t < q.unit_records().size(); ++t) {
        const std::string_view from = q.unit_records()[f].name, to = q.unit_records()[t].name;
        const double factor =
            f == t ? 1.0 : q.unit_records()[f].factor / q.unit_records()[t].factor;
        // Exact equality fixes the order of rounding: first the quotient of the factors, then one
        // product. Computing input * from / to can differ in the last bit.
        EXPECT_EQ(convert(from, to, input), input * factor) << from << " -> " << to;
        ++pairs;
      }
    }
  }
  // The sum of the squared unit counts of the linear quantities, so it changes with the catalogue:
  // a sixth unit in a quantity of five adds 36 - 25 = 11 pairs.
  EXPECT_EQ(pairs, 2418u);
}

TEST(LinearConverters, AUnitToItselfGivesTheInputBackExactly) {
  const double inputs[] = {1.0,
                           0.1,
                           -3.75,
                           1e-300,
                           9.87654321098765e300,
                           0.0,
                           -0.0,
                           std::numeric_limits<double>::denorm_min(),
                           std::nextafter(1.0, 2.0)};
  // Temperatures are included, so a unit to itself must not pass through an offset: 1e-300 +
  // 273.15 - 273.15 would give 0.
  for (const UnitRecord& u : units) {
    for (double x : inputs) {
      const double r = convert(u.name, u.name, x);
      // -0.0 == 0.0 holds, so the comparison below would not notice a lost sign.
      EXPECT_EQ(std::signbit(r), std::signbit(x)) << u.name;
      EXPECT_EQ(r, x) << u.name << " " << x;
    }
  }
}

class ConverterFailures : public ::testing::Test {
 protected:
  ConsoleCapture console;
};

TEST_F(ConverterFailures, UnknownFromReturnsTheSeedSilently) {
  const double x = 1;
  // "meters" is a real length unit, but conv_lena does not take it as FROM; that is conv_lenb's
  // part. An unknown FROM ends the call before any bell.
  for (std::string_view from : {"meters", "Meters", "tempmem", "", "grams"}) {
    EXPECT_EQ(conv_lena(&x, 7.5, from, "feet (int)"), 7.5) << from;
  }
  EXPECT_EQ(conv_lenb(&x, 0.0, "Meters", "feet (int)"), 0.0);
  EXPECT_EQ(conv_volb(&x, 0.0, "liters", "tsp"), 0.0);
  EXPECT_EQ(console.text(), "");
}

TEST_F(ConverterFailures, UnknownToRingsTheBellAndReturnsTheSeed) {
  const double x = 1;
  EXPECT_EQ(conv_mass(&x, 0.0, "grams", "meters"), 0.0);
  EXPECT_EQ(conv_lena(&x, 2.5, "feet (int)", "Meters"), 2.5);
  EXPECT_EQ(conv_vola(&x, 0.0, "liters", "tempmem"), 0.0);
  EXPECT_EQ(conv_engy(&x, 0.0, "Btu", "btu/sec"), 0.0);
  // One bell for each of the four calls, and no other text.
  EXPECT_EQ(console.text(), "\a\a\a\a");
}

TEST_F(ConverterFailures, SecondVolumeHalfNamesItsFromUnitBeforeTheBell) {
  // The text written is not always the unit's name: "tsp" is announced as "teaspoons" and "ounces
  // (US fl)" as "ounces (US)".
  const std::pair<std::string_view, std::string_view> texts[] = {
      {"ounces (UK fl)", "ounces (UK fl)"},
      {"ounces (US fl)", "ounces (US)"},
      {"pecks", "pecks"},
      {"pints", "pints"},
      {"quarts", "quarts"},
      {"steres", "steres"},
      {"tbsp", "tablespoons"},
      {"tsp", "teaspoons"}};
  const double x = 1;
  for (const auto& [from, text] : texts) {
    console.clear();
    EXPECT_EQ(conv_volb(&x, 0.0, from, "meters"), 0.0);
    EXPECT_EQ(console.text(), std::string(text) + "\a") << from;
  }
}

TEST_F(ConverterFailures, HalvesTakeOnlyTheirOwnFromUnitsButEveryToUnit) {
  const double x = 1;
  // Only FROM decides which half applies: conv_lena converts to meters, although it refuses meters
  // as FROM.
  EXPECT_EQ(conv_lena(&x, 0.0, "feet (int)", "meters"), 0.3048);
  EXPECT_EQ(conv_lenb(&x, 0.0, "meters", "lyr"), 1 / 9460730472580800.0);
  EXPECT_EQ(conv_lenb(&x, 0.0, "feet (int)", "meters"), 0.0);
  EXPECT_EQ(conv_vola(&x, 0.0, "cups (US)", "tsp"), 0.2365882365 / 0.00492892159375);
  EXPECT_EQ(conv_volb(&x, 0.0, "cups (US)", "tsp"), 0.0);
  EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace kvx
