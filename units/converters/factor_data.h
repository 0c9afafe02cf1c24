#pragma once

// The linear quantities' factors, as constant data the converters fold into
// per-quantity pair matrices at compile time. Each unit's factor is its value
// in the quantity's reference unit; units are in catalogue order.
//
// A factor is written as the arithmetic of the unit's definition, so that
// the code shows where each number comes from and every pair comes out as
// exact as a double allows. The few units that have no exact definition
// carry a conventional value, marked as such where it is introduced.

#include <array>
#include <numbers>

#include "units/catalogue.h"
#include "units/converters/converters.h"

namespace kvx::factors {

namespace def {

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
inline constexpr double horsepower = 550 * foot * pound_force;  // W

// The units of time that follow the sky, in seconds. Conventional: these
// are measured, not defined.
inline constexpr double tropical_year = 365.242198781 * 86400;
inline constexpr double sidereal_day = 86164.09054;
inline constexpr double sidereal_year = 365.256360417 * 86400;

}  // namespace def

inline constexpr auto speed = std::to_array<UnitFactor>({
    {"mps", 1},
    {"mph", def::mile / 3600},
    {"knots", def::nautical_mile / 3600},
});

// Water and mercury columns are the conventional ones: 1000 and 13595.1
// kg/m^3 under standard gravity.
inline constexpr auto pressure = std::to_array<UnitFactor>({
    {"baryes", 0.1},
    {"pascals", 1},
    {"atmospheres", 101325},
    {"bars", 100000},
    {"inH2O", def::inch * 1000 * def::standard_gravity},
    {"mH2O", 1000 * def::standard_gravity},
    {"inHg", def::inch * 13595.1 * def::standard_gravity},
    {"mHg", 13595.1 * def::standard_gravity},
    {"psi", def::pound_force / (def::inch * def::inch)},
    {"torrs", 101325.0 / 760.0},
});

inline constexpr auto mass = std::to_array<UnitFactor>({
    {"carats", 0.2},
    {"grams", 1},
    {"grains", def::grain},
    {"pounds (avdp)", def::pound * 1000},
    {"pounds (Troy)", 5760 * def::grain},
    {"ounces", def::pound * 1000 / 16},
    {"ounces (Troy)", 480 * def::grain},
    {"slugs", def::pound_force / def::foot * 1000},
    {"tons (metric)", 1000000},
    {"tons (short)", 2000 * def::pound * 1000},
    {"tons (long)", 2240 * def::pound * 1000},
    // Conventional: the atomic mass unit is measured (CODATA 2018).
    {"u", 1.66053906660e-24},
});

// Luminances are taken as the exitance pi * L they give, so that they share
// the reference lux with the illuminances.
inline constexpr auto luminance = std::to_array<UnitFactor>({
    {"lumens/sq meter", 1},
    {"footcandles", 1 / (def::foot * def::foot)},
    {"footlamberts", 1 / (def::foot * def::foot)},
    {"lamberts", 10000},
    {"phots", 10000},
    {"stilbs", std::numbers::pi * 10000},
    {"candles/sq meter", std::numbers::pi},
    {"lux", 1},
});

inline constexpr auto force = std::to_array<UnitFactor>({
    {"newtons", 1},
    {"dynes", 1e-05},
    {"gf", def::standard_gravity / 1000},
    {"lbf", def::pound_force},
    {"poundals", def::poundal},
});

inline constexpr auto flux = std::to_array<UnitFactor>({
    {"webers", 1},
    {"maxwells", 1e-08},
    {"maxwells (int)", def::int_volt * 1e-08},
    {"lines", 1e-08},
    {"voltseconds", 1},
});

inline constexpr auto current = std::to_array<UnitFactor>({
    {"amperes", 1},
    {"amperes (int)", def::int_ampere},
    {"abamperes", 10},
    {"statamperes", def::statcoulomb},
});

inline constexpr auto conductance = std::to_array<UnitFactor>({
    {"mhos", 1},
    {"mhos (int)", 1 / def::int_ohm},
    {"abmhos", 1000000000},
    {"statmhos", 1 / def::statohm},
    {"siemens", 1},
});

inline constexpr auto angle = std::to_array<UnitFactor>({
    {"arcmin", std::numbers::pi / (180 * 60)},
    {"arcs", std::numbers::pi / (180 * 3600)},
    {"grades", std::numbers::pi / 200},
    {"radians", 1},
});

inline constexpr auto dose = std::to_array<UnitFactor>({
    {"grays", 1},
    {"rads", 0.01},
    {"sieverts", 1},
    {"rems", 0.01},
});

inline constexpr auto power = std::to_array<UnitFactor>({
    {"watts", 1},
    {"joules/sec (int)", def::int_watt},
    {"watts (int)", def::int_watt},
    {"horsepower", def::horsepower},
    // Conventional: the boiler horsepower is a rate of evaporation.
    {"horsepower (blr)", 9809.5},
    {"horsepower (elec)", 746},
    {"horsepower (met)", 75 * def::standard_gravity},
    {"horsepower (water)", 746.043},
    {"btu/sec", def::thermochemical_calorie* def::btu_per_calorie},
    {"foot-pounds/sec", def::foot* def::pound_force},
    {"joules/sec", 1},
    {"ergs/sec", 1e-07},
});

// Cables are the US 720 ft; fathoms, Gunter's chains and links are the US
// survey ones; rods, perches and poles are one unit of 16.5 ft.
inline constexpr auto length = std::to_array<UnitFactor>({
    {"links (Ramden's)", def::foot},
    {"cables", 720 * def::foot},
    {"caliber", def::inch / 100},
    {"chains (Ramden's)", 100 * def::foot},
    {"furlongs", 660 * def::foot},
    {"hands", 4 * def::inch},
    {"leagues (UK, naut)", 3 * def::admiralty_mile},
    {"leagues (int,naut)", 3 * def::nautical_mile},
    {"leagues (stat)", 3 * def::mile},
    {"links (Gunter's)", 0.66 * def::survey_foot},
    {"paces", 2.5 * def::foot},
    {"perches", 16.5 * def::foot},
    {"poles", 16.5 * def::foot},
    {"skeins", 120 * def::yard},
    {"miles (UK, naut)", def::admiralty_mile},
    {"miles (int, naut)", def::nautical_mile},
    {"angstroms", 1e-10},
    {"au", def::astronomical_unit},
    {"chains (Gunter's)", 66 * def::survey_foot},
    {"fathoms", 6 * def::survey_foot},
    {"fermi", 1e-15},
    {"feet (int)", def::foot},
    {"feet (US, stat)", def::survey_foot},
    {"inches (int)", def::inch},
    {"lyr", def::speed_of_light* def::julian_year},
    {"meters", 1},
    {"miles (int)", def::mile},
    {"miles (US, stat)", 5280 * def::survey_foot},
    {"miles (US, naut)", def::nautical_mile},
    {"mils", def::inch / 1000},
    {"parsecs", 648000 / std::numbers::pi* def::astronomical_unit},
    {"rods", 16.5 * def::foot},
    {"yards (int)", def::yard},
    {"microns", 1e-06},
});

inline constexpr auto charge = std::to_array<UnitFactor>({
    {"faradays (C-12)", 6.02214076e23 * def::electronvolt},
    // Conventional: the faradays of the old atomic-weight scales.
    {"faradays (chem)", 96495.7},
    {"faradays (phys)", 96521.9},
    {"coulombs", 1},
    {"coulombs (int)", def::int_ampere},
    {"abcoulombs", 10},
    {"statcoulombs", def::statcoulomb},
});

// Relative to the mean Btu, which is conventional (from the mean calorie).
inline constexpr auto energy = std::to_array<UnitFactor>({
    {"watthours", 3600 / def::mean_btu},
    {"footpounds", def::foot* def::pound_force / def::mean_btu},
    {"horsepowerhours", def::horsepower * 3600 / def::mean_btu},
    {"joules (int)", def::int_watt / def::mean_btu},
    {"joules", 1 / def::mean_btu},
    {"calories", def::thermochemical_calorie / def::mean_btu},
    {"calories (mean)", 1 / def::btu_per_calorie},
    {"calories (IST)", def::steam_table_calorie / def::mean_btu},
    {"Btu", def::thermochemical_calorie / def::mean_calorie},
    {"Btu (IST)", def::steam_table_calorie / def::mean_calorie},
    {"Btu (mean)", 1},
    {"footpoundals", def::foot* def::poundal / def::mean_btu},
    {"eV", def::electronvolt / def::mean_btu},
    {"ergs", 1e-07 / def::mean_btu},
});

inline constexpr auto resistance = std::to_array<UnitFactor>({
    {"ohms", 1},
    {"ohms (int)", def::int_ohm},
    {"abohms", 1e-09},
    {"statohms", def::statohm},
    {"megohms", 1000000},
});

// The acre is the international one: 10 square chains of 66 ft.
inline constexpr auto area = std::to_array<UnitFactor>({
    {square_meters, 1},
    {"ares", 100},
    {"acres", 10 * (66 * def::foot) * (66 * def::foot)},
    {"barns", 1e-28},
});

inline constexpr auto potential = std::to_array<UnitFactor>({
    {"volts", 1},
    {"volts (int)", def::int_volt},
    {"abvolts", 1e-08},
    {"statvolts", def::statvolt},
});

inline constexpr auto capacitance = std::to_array<UnitFactor>({
    {"farads", 1},
    {"abfarads", 1000000000},
    {"farads (int)", 0.999505},
    {"statfarads", 1 / def::statohm},
});

// US customary units, but for the imperial gallon and fluid ounce; the
// barrel is the petroleum barrel of 42 US gallons.
inline constexpr auto volume = std::to_array<UnitFactor>({
    {"barrels", 42 * def::us_gallon},
    {"bushels", def::us_bushel},
    {"cups (US)", 8 * def::us_fluid_ounce},
    {"fbm", 144 * def::cubic_inch},
    {"gallons (US)", def::us_gallon},
    {"gallons (Can)", def::imperial_gallon},
    {"gallons (UK)", def::imperial_gallon},
    {"liters", 1},
    {"ounces (UK fl)", def::imperial_gallon / 160},
    {"ounces (US fl)", def::us_fluid_ounce},
    {"pecks", def::us_bushel / 4},
    {"pints", def::us_gallon / 8},
    {"quarts", def::us_gallon / 4},
    {"steres", 1000},
    {"tbsp", def::us_fluid_ounce / 2},
    {"tsp", def::us_fluid_ounce / 6},
});

inline constexpr auto time = std::to_array<UnitFactor>({
    {"days (solar)", 86400},
    {"hours (solar)", 3600},
    {"minutes (solar)", 60},
    {"seconds (solar)", 1},
    {"years (tropical)", def::tropical_year},
    {"days (sidereal)", def::sidereal_day},
    {"hours (sidereal)", def::sidereal_day / 24},
    {"minutes (sidereal)", def::sidereal_day / 1440},
    {"seconds (sidereal)", def::sidereal_day / 86400},
    {"years (sidereal)", def::sidereal_year},
});

inline constexpr auto radioactivity = std::to_array<UnitFactor>({
    {"curies", 3.7e10},
    {"becquerels", 1},
});

}  // namespace kvx::factors
