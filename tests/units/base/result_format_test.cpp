/*
 * Checks the general number format against two references: a table of fixed texts at 12 digits,
 * and snprintf's %G run on the same value and precision. printf_general supplies the second one,
 * for random bit patterns, the neighbourhood of powers of ten and odd precisions. The last test
 * also writes over a string that already holds a longer text.
 */
#include "units/base/result_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kvx {
namespace {

std::string printf_general(double v, int digits) {
  // The longest text asked for here, 200 digits with sign, point and exponent, fits; snprintf
  // would cut off a longer one and the comparison would fail.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  return buf;
}

TEST(ResultFormat, ShowsTheKnownTexts) {
  struct Case {
    double v;
    std::string_view shown;
  };
  const Case cases[] = {
      {1609.344, "1609.344"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {100000000000, "100000000000"},
      {1e12, "1E+12"},
      {1e100, "1E+100"},
      {3.2808398950131, "3.28083989501"},
      {0, "0"},
      {-40, "-40"},
      {-273.15, "-273.15"},
      {999999999999.5, "1E+12"},
      {1e307, "1E+307"},
      {1e-307, "1E-307"},
      {0.000123456789012345, "0.000123456789012"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_general(c.v, 12), c.shown) << c.shown;
  }
  const std::string nan = format_general(std::nan(""), 12);
  EXPECT_TRUE(nan == "NAN" || nan == "-NAN") << nan;
}

// The shown text is printf's %G, digit for digit, over the whole range of
// doubles and at rounding boundaries.
TEST(ResultFormat, AgreesWithPrintfG) {
  std::vector<double> values;
  std::mt19937_64 bits(20261220);
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(bits());
    if (std::isfinite(d)) {
      values.push_back(d);
    }
  }
  for (int e = -310; e <= 308; ++e) {
    const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
    // For p = 1, 9.999999999995 lies at the edge between 9.99999999999 and 10 at 12 digits,
    // 9.9999999999949 just below it. At e = 308 both products overflow, so INF is compared too.
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, INFINITY), 9.999999999995 * p,
                     9.9999999999949 * p, 1.00000000000049 * p, -p}) {
      values.push_back(v);
    }
  }
  values.push_back(std::numeric_limits<double>::denorm_min());
  values.push_back(std::numeric_limits<double>::max());
  for (double v : values) {
    for (int digits : {12, 1, 6, 17}) {
      ASSERT_EQ(format_general(v, digits), printf_general(v, digits)) << v << " " << digits;
    }
  }
}

TEST(ResultFormat, ReusesTheTargetAndHandlesOddPrecisions) {
  std::string out = "previous longer text here";
  format_general_into(out, 2.5, 12);
  EXPECT_EQ(out, "2.5");
  // %G takes precision 0 as 1 and a negative one as the default 6, so these are 0.3 and 0.333333.
  EXPECT_EQ(format_general(1.0 / 3, 0), printf_general(1.0 / 3, 0));
  EXPECT_EQ(format_general(1.0 / 3, -1), printf_general(1.0 / 3, -1));
  EXPECT_EQ(format_general(1e300 / 3, 120), printf_general(1e300 / 3, 120));
  EXPECT_EQ(format_general(1e-300 / 3, 200), printf_general(1e-300 / 3, 200));
}

}  // namespace
}  // namespace kvx
