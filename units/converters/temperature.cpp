#include "units/base/temperature_scale.h"
#include "units/converters/converters.h"

namespace kvx {

namespace {

// A Celsius or kelvin degree is 1.8 Fahrenheit or Rankine degrees. The way
// back divides by 1.8: a 12-digit 5/9 (0.555555555556) is off by 8e-13,
// which changed the 12th shown digit of a third of all conversions to
// Celsius.
constexpr double c_to_f = 1.8;
constexpr double freezing_f = 32;
constexpr double zero_c_in_k =
    -static_cast<double>(absolute_zero_hundredths(TemperatureScale::celsius)) / 100;
constexpr double zero_f_in_r =
    -static_cast<double>(absolute_zero_hundredths(TemperatureScale::fahrenheit)) / 100;
// 273.15 x 1.8, as its own exact decimal.
constexpr double zero_c_in_r =
    -static_cast<double>(absolute_zero_hundredths(TemperatureScale::celsius)) * 9 / 5 / 100;
static_assert(zero_c_in_k == 273.15 && zero_f_in_r == 459.67 && zero_c_in_r == 491.67);

using Scale = TemperatureScale;

// Each formula is evaluated left to right as written; the build forbids
// fusing a multiply and an add, so every step rounds to a double. An offset
// is taken before a scaling wherever that keeps a reading at a fixed point
// (freezing, absolute zero) exact.
double convert(Scale from, Scale to, double x) {
  switch (from) {
    case Scale::celsius:
      switch (to) {
        case Scale::fahrenheit:
          return x * c_to_f + freezing_f;
        case Scale::kelvin:
          return x + zero_c_in_k;
        case Scale::rankine:
          // Through kelvins: absolute zero is exactly 0 degreesR.
          return (x + zero_c_in_k) * c_to_f;
        default:
          return x;
      }
    case Scale::fahrenheit:
      switch (to) {
        case Scale::celsius:
          return (x - freezing_f) / c_to_f;
        case Scale::kelvin:
          return (x + zero_f_in_r) / c_to_f;
        case Scale::rankine:
          return x + zero_f_in_r;
        default:
          return x;
      }
    case Scale::kelvin:
      switch (to) {
        case Scale::celsius:
          return x - zero_c_in_k;
        case Scale::fahrenheit:
          return x * c_to_f - zero_f_in_r;
        case Scale::rankine:
          return x * c_to_f;
        default:
          return x;
      }
    case Scale::rankine:
      switch (to) {
        case Scale::celsius:
          // The offset first: the freezing point's reading gives exactly 0,
          // where scaling first left a remainder of 6E-14.
          return (x - zero_c_in_r) / c_to_f;
        case Scale::fahrenheit:
          return x - zero_f_in_r;
        case Scale::kelvin:
          return x / c_to_f;
        default:
          return x;
      }
    case Scale::none:
      break;
  }
  return x;
}

}  // namespace

double absolute_zero(std::size_t unit) {
  switch (temperature_scale_of(units[unit].name())) {
    case Scale::celsius:
      return -zero_c_in_k;
    case Scale::fahrenheit:
      return -zero_f_in_r;
    default:
      return 0;
  }
}

double temperature_reading(std::size_t from_unit, std::size_t to_unit, double x) {
  return convert(temperature_scale_of(units[from_unit].name()),
                 temperature_scale_of(units[to_unit].name()), x);
}

// Every temperature unit has its formulas.
static_assert([] {
  for (const UnitRecord& u : units) {
    if (u.marker() == temperature_marker && temperature_scale_of(u.name()) == Scale::none) {
      return false;
    }
  }
  return true;
}());

}  // namespace kvx
