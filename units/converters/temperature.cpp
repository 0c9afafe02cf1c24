#include "units/converters/converters.h"

namespace kvx {

namespace {

// A Celsius or kelvin degree is 1.8 Fahrenheit or Rankine degrees. The way
// back divides by 1.8: a 12-digit 5/9 (0.555555555556) is off by 8e-13,
// which changed the 12th shown digit of a third of all conversions to
// Celsius.
constexpr double c_to_f = 1.8;
constexpr double freezing_f = 32;
constexpr double zero_c_in_k = 273.15;
constexpr double zero_f_in_r = 459.67;
constexpr double zero_c_in_r = 491.67;  // 273.15 x 1.8

enum class Scale { c, f, k, r, none };

constexpr Scale scale_of(std::string_view name) {
  if (name == "degreesC") {
    return Scale::c;
  }
  if (name == "degreesF") {
    return Scale::f;
  }
  if (name == "degreesK") {
    return Scale::k;
  }
  if (name == "degreesR") {
    return Scale::r;
  }
  return Scale::none;
}

// Each formula is evaluated left to right as written; the build forbids
// fusing a multiply and an add, so every step rounds to a double. An offset
// is taken before a scaling wherever that keeps a reading at a fixed point
// (freezing, absolute zero) exact.
double convert(Scale from, Scale to, double x) {
  switch (from) {
    case Scale::c:
      switch (to) {
        case Scale::f:
          return x * c_to_f + freezing_f;
        case Scale::k:
          return x + zero_c_in_k;
        case Scale::r:
          // Through kelvins: absolute zero is exactly 0 degreesR.
          return (x + zero_c_in_k) * c_to_f;
        default:
          return x;
      }
    case Scale::f:
      switch (to) {
        case Scale::c:
          return (x - freezing_f) / c_to_f;
        case Scale::k:
          return (x + zero_f_in_r) / c_to_f;
        case Scale::r:
          return x + zero_f_in_r;
        default:
          return x;
      }
    case Scale::k:
      switch (to) {
        case Scale::c:
          return x - zero_c_in_k;
        case Scale::f:
          return x * c_to_f - zero_f_in_r;
        case Scale::r:
          return x * c_to_f;
        default:
          return x;
      }
    case Scale::r:
      switch (to) {
        case Scale::c:
          // The offset first: the freezing point's reading gives exactly 0,
          // where scaling first left a remainder of 6E-14.
          return (x - zero_c_in_r) / c_to_f;
        case Scale::f:
          return x - zero_f_in_r;
        case Scale::k:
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
  switch (scale_of(units[unit].name)) {
    case Scale::c:
      return -zero_c_in_k;
    case Scale::f:
      return -zero_f_in_r;
    default:
      return 0;
  }
}

double temperature_reading(std::size_t from_unit, std::size_t to_unit, double x) {
  return convert(scale_of(units[from_unit].name), scale_of(units[to_unit].name), x);
}

// Every temperature unit has its formulas.
static_assert([] {
  for (const UnitRecord& u : units) {
    if (u.marker == temperature_marker && scale_of(u.name) == Scale::none) {
      return false;
    }
  }
  return true;
}());

}  // namespace kvx
