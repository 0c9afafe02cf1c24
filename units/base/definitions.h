#pragma once

// The definitions the unit factors are written from, in SI units. Where a
// unit has no exact definition its value is conventional, and marked so.

#include <numbers>

namespace kvx::def {

// Lengths, in metres.
inline constexpr double foot = 0.3048;  // international foot
inline constexpr double inch = foot / 12;
inline constexpr double yard = 3 * foot;
inline constexpr double mile = 5280 * foot;
inline constexpr double survey_foot = 1200.0 / 3937.0;  // US survey foot
inline constexpr double nautical_mile = 1852;
inline constexpr double admiralty_mile = 6080 * foot;  // British nautical mile
inline constexpr double astronomical_unit = 149597870700;
inline constexpr double speed_of_light = 299792458;  // m/s
inline constexpr double julian_year = 365.25 * 86400;

// Mass and force.
inline constexpr double pound = 0.45359237;  // avoirdupois, kg
inline constexpr double grain = 0.06479891;  // g
inline constexpr double standard_gravity = 9.80665;
inline constexpr double pound_force = pound * standard_gravity;  // N
inline constexpr double poundal = pound * foot;                  // N

// Volume, in litres.
inline constexpr double cubic_inch = 2.54 * 2.54 * 2.54 / 1000;
inline constexpr double us_gallon = 231 * cubic_inch;
inline constexpr double imperial_gallon = 4.54609;
inline constexpr double us_fluid_ounce = us_gallon / 128;
inline constexpr double us_bushel = 2150.42 * cubic_inch;

// The "international" electrical units of 1948, in SI units.
inline constexpr double int_ampere = 0.999835;
inline constexpr double int_volt = 1.00033;
inline constexpr double int_ohm = 1.000495;
inline constexpr double int_watt = int_volt * int_ampere;

// The electrostatic (stat) units follow from c; the abunits are exact.
inline constexpr double statcoulomb = 1 / (10 * speed_of_light);  // C
inline constexpr double statvolt = speed_of_light / 1e6;          // V
inline constexpr double statohm = speed_of_light * speed_of_light / 1e5;

// Energy, in joules.
inline constexpr double thermochemical_calorie = 4.184;
inline constexpr double steam_table_calorie = 4.1868;
// Conventional: the mean calorie has no exact definition.
inline constexpr double mean_calorie = 4.19002;
// A Btu is the calorie of its kind per gram and degree Celsius, taken for a
// pound and a degree Fahrenheit.
inline constexpr double btu_per_calorie = 453.59237 / 1.8;
inline constexpr double mean_btu = mean_calorie * btu_per_calorie;  // energy's reference
inline constexpr double electronvolt = 1.602176634e-19;
// The International Table Btu, from the steam-table calorie.
inline constexpr double it_btu = steam_table_calorie * btu_per_calorie;
inline constexpr double horsepower = 550 * foot * pound_force;  // W

// The units of time that follow the sky, in seconds. Conventional: these
// are measured, not defined.
inline constexpr double tropical_year = 365.242198781 * 86400;
inline constexpr double sidereal_day = 86164.09054;
inline constexpr double sidereal_year = 365.256360417 * 86400;

// Digital storage's binary multiple.
inline constexpr double kibi = 1024;

}  // namespace kvx::def
