#include "units/console.h"
#include "units/conv_state.h"
#include "units/converters/converters.h"

namespace kvx {

namespace {

// The size of a Fahrenheit degree in Celsius degrees as the program has
// always used it: this 12-digit decimal, not 5/9.
constexpr double f_to_c = 0.555555555556;
constexpr double c_to_f = 1.8;
constexpr double freezing_f = 32;
constexpr double zero_c_in_k = 273.15;
constexpr double zero_f_in_r = 459.67;

enum class Scale { c, f, k, r, none };

Scale scale_of(std::string_view name) {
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
// fusing a multiply and an add, so every step rounds to a double.
double convert(Scale from, Scale to, double x) {
  switch (from) {
    case Scale::c:
      switch (to) {
        case Scale::f:
          return x * c_to_f + freezing_f;
        case Scale::k:
          return x + zero_c_in_k;
        case Scale::r:
          return x * c_to_f + freezing_f + zero_f_in_r;
        default:
          return x;
      }
    case Scale::f:
      switch (to) {
        case Scale::c:
          return (x - freezing_f) * f_to_c;
        case Scale::k:
          return (x - freezing_f) * f_to_c + zero_c_in_k;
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
          return x * f_to_c - zero_c_in_k;
        case Scale::f:
          return x - zero_f_in_r;
        case Scale::k:
          return x * f_to_c;
        default:
          return x;
      }
    case Scale::none:
      break;
  }
  return x;
}

}  // namespace

// Only a converted pair marks its result as one that may be zero or negative;
// a pair it does not know leaves the seed to the range test, which refuses
// it like every other failed conversion.
double conv_temp(const double* value, double seed, std::string_view from, std::string_view to) {
  const Scale f = scale_of(from);
  if (f == Scale::none) {
    return seed;
  }
  const Scale t = scale_of(to);
  if (t == Scale::none) {
    console_write("\a");
    return seed;
  }
  conv_state->sign_ok = 1;
  return convert(f, t, *value);
}

}  // namespace kvx
