#pragma once

// The definitions the unit factors are written from, in SI units. Where a
// unit has no exact definition its value is conventional, and marked so.
// Each is exact (units/base/exact.h): arithmetic on two plain numbers would
// round in a double before it became exact, so every expression starts
// from a definition or an Exact.

#include "units/base/exact.h"

namespace kvx::def {

inline constexpr Exact pi = Exact::pi_to(1);
// 10^e, for the powers a double literal cannot be read back from.
constexpr Exact ten(int e) {
  return Exact::ten_to(e);
}

// Lengths, in metres.
inline constexpr Exact foot = 0.3048;  // international foot
inline constexpr Exact inch = foot / 12;
inline constexpr Exact yard = 3 * foot;
inline constexpr Exact mile = 5280 * foot;
inline constexpr Exact survey_foot = Exact(1200) / 3937;  // US survey foot
inline constexpr Exact nautical_mile = 1852;
inline constexpr Exact admiralty_mile = 6080 * foot;  // British nautical mile
inline constexpr Exact astronomical_unit = 149597870700;
inline constexpr Exact speed_of_light = 299792458;  // m/s
inline constexpr Exact julian_year = Exact(365.25) * 86400;

// Mass and force.
inline constexpr Exact pound = 0.45359237;  // avoirdupois, kg
inline constexpr Exact grain = 0.06479891;  // g
inline constexpr Exact standard_gravity = 9.80665;
inline constexpr Exact pound_force = pound * standard_gravity;  // N
inline constexpr Exact poundal = pound * foot;                  // N

// Volume, in litres.
inline constexpr Exact cubic_inch = inch * inch * inch * 1000;
inline constexpr Exact us_gallon = 231 * cubic_inch;
inline constexpr Exact imperial_gallon = 4.54609;
inline constexpr Exact us_fluid_ounce = us_gallon / 128;
inline constexpr Exact us_bushel = 2150.42 * cubic_inch;

// The "international" electrical units of 1948, in SI units.
inline constexpr Exact int_ampere = 0.999835;
inline constexpr Exact int_volt = 1.00033;
inline constexpr Exact int_ohm = 1.000495;
inline constexpr Exact int_watt = int_volt * int_ampere;

// The electrostatic (stat) units follow from c; the abunits are exact.
inline constexpr Exact statcoulomb = 1 / (10 * speed_of_light);  // C
inline constexpr Exact statvolt = speed_of_light / 1e6;          // V
inline constexpr Exact statohm = speed_of_light * speed_of_light / 1e5;

// Energy, in joules.
inline constexpr Exact thermochemical_calorie = 4.184;
inline constexpr Exact steam_table_calorie = 4.1868;
// Conventional: the mean calorie has no exact definition.
inline constexpr Exact mean_calorie = 4.19002;
// A Btu is the calorie of its kind per gram and degree Celsius, taken for a
// pound and a degree Fahrenheit.
inline constexpr Exact btu_per_calorie = Exact(453.59237) / 1.8;
inline constexpr Exact mean_btu = mean_calorie * btu_per_calorie;  // energy's reference
inline constexpr Exact electronvolt = 1.602176634 * ten(-19);
// The International Table Btu, from the steam-table calorie.
inline constexpr Exact it_btu = steam_table_calorie * btu_per_calorie;
inline constexpr Exact horsepower = 550 * foot * pound_force;  // W

// The units of time that follow the sky, in seconds. Conventional: these
// are measured, not defined.
inline constexpr Exact tropical_year = Exact(365.242198781) * 86400;
inline constexpr Exact sidereal_day = 86164.09054;
inline constexpr Exact sidereal_year = Exact(365.256360417) * 86400;

// Digital storage's binary multiple.
inline constexpr Exact kibi = 1024;

}  // namespace kvx::def
