#pragma once

// The four temperature scales: which one a unit reads, where absolute zero
// lies on it and how large its degree is. The binary formulas and the exact
// path both take them from here.

#include <cstdint>
#include <string_view>

namespace kvx {

enum class TemperatureScale { celsius, fahrenheit, kelvin, rankine, none };

constexpr TemperatureScale temperature_scale_of(std::string_view unit_name) {
  return unit_name == "degreesC"   ? TemperatureScale::celsius
         : unit_name == "degreesF" ? TemperatureScale::fahrenheit
         : unit_name == "degreesK" ? TemperatureScale::kelvin
         : unit_name == "degreesR" ? TemperatureScale::rankine
                                   : TemperatureScale::none;
}

// Absolute zero's reading on a scale in hundredths of a degree: 273.15 and
// 459.67 are exact decimals by definition.
constexpr std::int64_t absolute_zero_hundredths(TemperatureScale s) {
  return s == TemperatureScale::celsius ? -27315 : s == TemperatureScale::fahrenheit ? -45967 : 0;
}

// Fahrenheit and Rankine degrees are 5/9 of a kelvin.
constexpr bool has_small_degrees(TemperatureScale s) {
  return s == TemperatureScale::fahrenheit || s == TemperatureScale::rankine;
}

}  // namespace kvx
