#pragma once

// The one source of the catalogue: every quantity once, every unit one row.
// The quantities' runs of units, the markers, the alias lookup and the
// pair-factor matrices are all derived from these two tables at compile
// time, and checked there.
//
// Adding a unit is one row in `units`, inside its quantity's run; then
// `kalvex_gen_data data` writes the screen definitions and help to match.

#include <array>
#include <string_view>

#include "units/base/definitions.h"

namespace kvx {

// How a quantity's amounts convert: by unit factors (linear), by the
// temperature formulas, or by factors where some units are reciprocals of
// the reference (fuel economy), which no SI prefix applies to.
enum class Arithmetic : unsigned char { linear, temperature, reciprocal };

// One quantity: its display name and its marker, or the markers of its two
// halves (a length or volume unit carries the marker of its half; both
// halves share one quantity).
struct QuantityEntry {
  std::string_view name;
  std::array<std::string_view, 2> markers;  // second empty unless split
  Arithmetic arithmetic = Arithmetic::linear;
};

inline constexpr auto quantity_entries = std::to_array<QuantityEntry>({
    {"Speed", {"_speed", ""}},
    {"Pressure", {"_pre", ""}},
    {"Mass", {"_mass", ""}},
    {"Illuminance and luminance", {"_lu", ""}},
    {"Force", {"_for", ""}},
    {"Magnetic flux", {"_flux", ""}},
    {"Electric current", {"_ec", ""}},
    {"Electric conductance", {"_elco", ""}},
    {"Plane angle", {"_pa", ""}},
    {"Radiation dose", {"_dose", ""}},
    {"Power", {"_pow", ""}},
    {"Length", {"_lena", "_lenb"}},
    {"Electric charge", {"_eh", ""}},
    {"Energy", {"_engy", ""}},
    {"Electric resistance", {"_elre", ""}},
    {"Area", {"_area", ""}},
    {"Electric potential", {"_elpo", ""}},
    {"Capacitance", {"_cap", ""}},
    {"Volume", {"_vola", "_volb"}},
    {"Time", {"_time", ""}},
    {"Temperature", {"_temp", ""}, Arithmetic::temperature},
    {"Radioactivity", {"_act", ""}},
    {"Frequency", {"_freq", ""}},
    {"Digital storage", {"_data", ""}},
    {"Data rate", {"_rate", ""}},
    {"Fuel economy", {"_fuel", ""}, Arithmetic::reciprocal},
});

// One unit: its name, its quantity's marker (its half's), its alias code
// (empty: none), its value in the reference unit of its quantity (the unit
// whose factor is 1; none for a temperature), and what the value form
// writes to the console for it before the bell of a TO unit its quantity
// lacks (empty: nothing). A reciprocal unit's amount is its factor divided
// by the amount in the reference unit (litres per 100 km: 100 / km per
// litre).
struct UnitRecord {
  constexpr UnitRecord(std::string_view unit_name, std::string_view unit_marker,
                       std::string_view alias_code, Exact value, std::string_view spoken_name = {},
                       bool reciprocal_unit = false)
      : name(unit_name),
        marker(unit_marker),
        alias(alias_code),
        factor(value.to_double()),
        spoken(spoken_name),
        reciprocal(reciprocal_unit),
        exact(value) {}

  std::string_view name;
  std::string_view marker;
  std::string_view alias;
  double factor = 0;
  std::string_view spoken = {};
  bool reciprocal = false;
  Exact exact;  // the factor as its definition gives it
};

// The area unit: "meters" then the code page 437 superscript two; the
// cubic units end in the superscript three, 0xFC.
inline constexpr std::string_view square_meters = "meters\xFD";
inline constexpr std::string_view cubic_meters = "meters\xFC";

// All units in catalogue order, grouped by quantity.
inline constexpr auto units = std::to_array<UnitRecord>({
    // Speed
    {"mps", "_speed", "", 1},
    {"mph", "_speed", "", def::mile / 3600},
    {"knots", "_speed", "", def::nautical_mile / 3600},
    {"kph", "_speed", "", Exact(1000) / 3600},
    {"feet/sec", "_speed", "_br", def::foot},
    // Pressure: water and mercury columns of 1000 and 13595.1 kg/m^3
    {"baryes", "_pre", "", 0.1},
    {"pascals", "_pre", "", 1},
    {"atmospheres", "_pre", "", 101325},
    {"bars", "_pre", "", 100000},
    {"inH2O", "_pre", "", def::inch * 1000 * def::standard_gravity},
    {"mH2O", "_pre", "", 1000 * def::standard_gravity},
    {"inHg", "_pre", "", def::inch * 13595.1 * def::standard_gravity},
    {"mHg", "_pre", "", 13595.1 * def::standard_gravity},
    {"psi", "_pre", "", def::pound_force / (def::inch * def::inch)},
    {"torrs", "_pre", "", Exact(101325) / 760},
    // Mass
    {"carats", "_mass", "", 0.2},
    {"grams", "_mass", "", 1},
    {"grains", "_mass", "", def::grain},
    {"pounds (avdp)", "_mass", "_r", def::pound * 1000},
    {"pounds (Troy)", "_mass", "_s", 5760 * def::grain},
    {"ounces", "_mass", "", def::pound * 1000 / 16},
    {"ounces (Troy)", "_mass", "_o", 480 * def::grain},
    {"slugs", "_mass", "", def::pound_force / def::foot * 1000},
    {"tons (metric)", "_mass", "_v", 1000000},
    {"tons (short)", "_mass", "_w", 2000 * def::pound * 1000},
    {"tons (long)", "_mass", "_u", 2240 * def::pound * 1000},
    {"u", "_mass", "", 1.66053906660 * def::ten(-24)},  // conventional: measured (CODATA 2018)
    {"stones", "_mass", "", 14 * def::pound * 1000},
    // Illuminance and luminance: a luminance is taken as the exitance pi * L
    // it gives, so that it shares the reference lux
    {"lumens/sq meter", "_lu", "_al", 1},
    {"footcandles", "_lu", "", 1 / (def::foot * def::foot)},
    {"footlamberts", "_lu", "", 1 / (def::foot * def::foot)},
    {"lamberts", "_lu", "", 10000},
    {"phots", "_lu", "", 10000},
    {"stilbs", "_lu", "", def::pi * 10000},
    {"candles/sq meter", "_lu", "_ak", def::pi},
    {"lux", "_lu", "", 1},
    // Force
    {"newtons", "_for", "", 1},
    {"dynes", "_for", "", 1e-05},
    {"gf", "_for", "", def::standard_gravity / 1000},
    {"lbf", "_for", "", def::pound_force},
    {"poundals", "_for", "", def::poundal},
    // Magnetic flux
    {"webers", "_flux", "", 1},
    {"maxwells", "_flux", "", 1e-08},
    {"maxwells (int)", "_flux", "_av", def::int_volt * 1e-08},
    {"lines", "_flux", "", 1e-08},
    {"voltseconds", "_flux", "_aw", 1},
    // Electric current
    {"amperes", "_ec", "", 1},
    {"amperes (int)", "_ec", "_a", def::int_ampere},
    {"abamperes", "_ec", "", 10},
    {"statamperes", "_ec", "", def::statcoulomb},
    // Electric conductance
    {"mhos", "_elco", "", 1},
    {"mhos (int)", "_elco", "_ac", 1 / def::int_ohm},
    {"abmhos", "_elco", "", 1000000000},
    {"statmhos", "_elco", "", 1 / def::statohm},
    {"siemens", "_elco", "", 1},
    // Plane angle
    {"arcmin", "_pa", "", def::pi / (180 * 60)},
    {"arcs", "_pa", "", def::pi / (180 * 3600)},
    {"grades", "_pa", "", def::pi / 200},
    {"radians", "_pa", "", 1},
    {"degrees", "_pa", "", def::pi / 180},
    {"turns", "_pa", "", 2 * def::pi},
    // Radiation dose
    {"grays", "_dose", "", 1},
    {"rads", "_dose", "", 0.01},
    {"sieverts", "_dose", "", 1},
    {"rems", "_dose", "", 0.01},
    // Power
    {"watts", "_pow", "", 1},
    {"joules/sec (int)", "_pow", "_bg", def::int_watt},
    {"watts (int)", "_pow", "_ax", def::int_watt},
    {"horsepower", "_pow", "", def::horsepower},
    {"horsepower (blr)", "_pow", "_ay", 9809.5},  // conventional: a rate of evaporation
    {"horsepower (elec)", "_pow", "_az", 746},
    {"horsepower (met)", "_pow", "_ba", 75 * def::standard_gravity},
    {"horsepower (water)", "_pow", "_bb", 746.043},
    {"btu/sec", "_pow", "_bc", def::thermochemical_calorie* def::btu_per_calorie},
    {"foot-pounds/sec", "_pow", "_bf", def::foot* def::pound_force},
    {"joules/sec", "_pow", "_be", 1},
    {"ergs/sec", "_pow", "_bd", 1e-07},
    {"Btu (IST)/hour", "_pow", "_cb", def::it_btu / 3600},
    {"tons (refrig)", "_pow", "_cc", 12000 * def::it_btu / 3600},
    // Length: both halves together. Cables are the US 720 ft; fathoms,
    // Gunter's chains and links the US survey ones; rods, perches and poles
    // one unit of 16.5 ft.
    {"links (Ramsden's)", "_lena", "_as", def::foot},
    {"cables", "_lena", "", 720 * def::foot},
    {"caliber", "_lena", "", def::inch / 100},
    {"chains (Ramsden's)", "_lena", "_an", 100 * def::foot},
    {"furlongs", "_lena", "", 660 * def::foot},
    {"hands", "_lena", "", 4 * def::inch},
    {"leagues (UK, naut)", "_lena", "_ao", 3 * def::admiralty_mile},
    {"leagues (int,naut)", "_lena", "_ap", 3 * def::nautical_mile},
    {"leagues (stat)", "_lena", "_aq", 3 * def::mile},
    {"links (Gunter's)", "_lena", "_ar", 0.66 * def::survey_foot},
    {"paces", "_lenb", "", 2.5 * def::foot},
    {"perches", "_lenb", "", 16.5 * def::foot},
    {"poles", "_lenb", "", 16.5 * def::foot},
    {"skeins", "_lenb", "", 120 * def::yard},
    {"miles (UK, naut)", "_lenb", "_au", def::admiralty_mile},
    {"miles (int, naut)", "_lenb", "_at", def::nautical_mile},
    {"angstroms", "_lena", "", 1e-10},
    {"au", "_lena", "", def::astronomical_unit},
    {"chains (Gunter's)", "_lena", "_am", 66 * def::survey_foot},
    {"fathoms", "_lena", "", 6 * def::survey_foot},
    {"fermi", "_lena", "", 1e-15},
    {"feet (int)", "_lena", "_f", def::foot},
    {"feet (US, stat)", "_lena", "_g", def::survey_foot},
    {"inches (int)", "_lena", "_k", def::inch},
    {"lyr", "_lena", "", def::speed_of_light* def::julian_year},
    {"meters", "_lenb", "", 1},
    {"miles (int)", "_lenb", "_l", def::mile},
    {"miles (US, stat)", "_lenb", "_n", 5280 * def::survey_foot},
    {"miles (US, naut)", "_lenb", "_m", def::nautical_mile},
    {"mils", "_lenb", "", def::inch / 1000},
    {"parsecs", "_lenb", "", 648000 / def::pi* def::astronomical_unit},
    {"rods", "_lenb", "", 16.5 * def::foot},
    {"yards (int)", "_lenb", "_x", def::yard},
    {"microns", "_lenb", "", 1e-06},
    // Electric charge
    {"faradays (C-12)", "_eh", "_bh", 6.02214076e23 * def::electronvolt},
    {"faradays (chem)", "_eh", "_e", 96495.7},  // conventional: old atomic-weight scales
    {"faradays (phys)", "_eh", "_z", 96521.9},
    {"coulombs", "_eh", "", 1},
    {"coulombs (int)", "_eh", "_aa", def::int_ampere},
    {"abcoulombs", "_eh", "", 10},
    {"statcoulombs", "_eh", "", def::statcoulomb},
    // Energy, relative to the mean Btu (conventional, from the mean calorie)
    {"watthours", "_engy", "", 3600 / def::mean_btu},
    {"footpounds", "_engy", "", def::foot* def::pound_force / def::mean_btu},
    {"horsepowerhours", "_engy", "_aj", def::horsepower * 3600 / def::mean_btu},
    {"joules (int)", "_engy", "_ah", def::int_watt / def::mean_btu},
    {"joules", "_engy", "", 1 / def::mean_btu},
    {"calories", "_engy", "", def::thermochemical_calorie / def::mean_btu},
    {"calories (mean)", "_engy", "_ag", 1 / def::btu_per_calorie},
    {"calories (IST)", "_engy", "_c", def::steam_table_calorie / def::mean_btu},
    {"Btu", "_engy", "", def::thermochemical_calorie / def::mean_calorie},
    {"Btu (IST)", "_engy", "_b", def::steam_table_calorie / def::mean_calorie},
    {"Btu (mean)", "_engy", "_af", 1},
    {"footpoundals", "_engy", "_ai", def::foot* def::poundal / def::mean_btu},
    {"eV", "_engy", "", def::electronvolt / def::mean_btu},
    {"ergs", "_engy", "", 1e-07 / def::mean_btu},
    {"therms (US)", "_engy", "_cd", 105480400 / def::mean_btu},
    // Electric resistance
    {"ohms", "_elre", "", 1},
    {"ohms (int)", "_elre", "_ad", def::int_ohm},
    {"abohms", "_elre", "", 1e-09},
    {"statohms", "_elre", "", def::statohm},
    {"megohms", "_elre", "", 1000000},
    // Area: the international acre, 10 square chains of 66 ft
    {square_meters, "_area", "_t", 1},
    {"ares", "_area", "", 100},
    {"acres", "_area", "", 10 * (66 * def::foot) * (66 * def::foot)},
    {"barns", "_area", "", def::ten(-28)},
    {"feet\xFD", "_area", "_bs", def::foot* def::foot},
    {"inches\xFD", "_area", "_bt", def::inch* def::inch},
    {"yards\xFD", "_area", "_bu", def::yard* def::yard},
    {"miles\xFD", "_area", "_bv", def::mile* def::mile},
    {"hectares", "_area", "", 100 * 100},
    // Electric potential
    {"volts", "_elpo", "", 1},
    {"volts (int)", "_elpo", "_ae", def::int_volt},
    {"abvolts", "_elpo", "", 1e-08},
    {"statvolts", "_elpo", "", def::statvolt},
    // Capacitance
    {"farads", "_cap", "", 1},
    {"abfarads", "_cap", "", 1000000000},
    {"farads (int)", "_cap", "_ab", 0.999505},
    {"statfarads", "_cap", "", 1 / def::statohm},
    // Volume: both halves together. US customary units, but for the imperial
    // gallon and fluid ounce; the petroleum barrel of 42 US gallons. The
    // second half names its FROM unit before the bell of an unknown TO unit.
    // The halves split the names alphabetically, the units added last too.
    {"barrels", "_vola", "", 42 * def::us_gallon},
    {"bushels", "_vola", "", def::us_bushel},
    {"cups (US)", "_vola", "_d", 8 * def::us_fluid_ounce},
    {"fbm", "_vola", "", 144 * def::cubic_inch},
    {"gallons (US)", "_vola", "_j", def::us_gallon},
    {"gallons (Can)", "_vola", "_h", def::imperial_gallon},
    {"gallons (UK)", "_vola", "_i", def::imperial_gallon},
    {"liters", "_vola", "", 1},
    {"ounces (UK fl)", "_volb", "_p", def::imperial_gallon / 160, "ounces (UK fl)"},
    {"ounces (US fl)", "_volb", "_q", def::us_fluid_ounce, "ounces (US)"},
    {"pecks", "_volb", "", def::us_bushel / 4, "pecks"},
    {"pints", "_volb", "", def::us_gallon / 8, "pints"},
    {"quarts", "_volb", "", def::us_gallon / 4, "quarts"},
    {"steres", "_volb", "", 1000, "steres"},
    {"tbsp", "_volb", "", def::us_fluid_ounce / 2, "tablespoons"},
    {"tsp", "_volb", "", def::us_fluid_ounce / 6, "teaspoons"},
    {cubic_meters, "_volb", "_bw", 1000, "cubic meters"},
    {"feet\xFC", "_vola", "_bx", def::foot* def::foot* def::foot * 1000},
    {"inches\xFC", "_vola", "_by", def::cubic_inch},
    {"yards\xFC", "_volb", "_bz", def::yard* def::yard* def::yard * 1000, "cubic yards"},
    {"pints (UK)", "_volb", "_ca", def::imperial_gallon / 8, "pints (UK)"},
    {"quarts (UK)", "_volb", "_ce", def::imperial_gallon / 4, "quarts (UK)"},
    // Time: the sidereal and tropical units are conventional
    {"days (solar)", "_time", "_bl", 86400},
    {"hours (solar)", "_time", "_bk", 3600},
    {"minutes (solar)", "_time", "_bj", 60},
    {"seconds (solar)", "_time", "_bi", 1},
    {"years (tropical)", "_time", "_y", def::tropical_year},
    {"days (sidereal)", "_time", "_bp", def::sidereal_day},
    {"hours (sidereal)", "_time", "_bo", def::sidereal_day / 24},
    {"minutes (sidereal)", "_time", "_bn", def::sidereal_day / 1440},
    {"seconds (sidereal)", "_time", "_bm", def::sidereal_day / 86400},
    {"years (sidereal)", "_time", "_bq", def::sidereal_year},
    {"weeks", "_time", "", 7 * 86400},
    {"years (Julian)", "_time", "_cf", def::julian_year},
    // Temperature: formulas of their own, no factor
    {"degreesC", "_temp", "", 0},
    {"degreesF", "_temp", "", 0},
    {"degreesK", "_temp", "", 0},
    {"degreesR", "_temp", "", 0},
    // Radioactivity
    {"curies", "_act", "", 3.7e10},
    {"becquerels", "_act", "", 1},
    // Frequency
    {"hertz", "_freq", "", 1},
    {"rpm", "_freq", "", Exact(1) / 60},
    // Digital storage: the SI prefixes are decimal, the binary multiples
    // units of their own
    {"bytes", "_data", "", 1},
    {"bits", "_data", "", Exact(1) / 8},
    {"kibibytes", "_data", "", def::kibi},
    {"mebibytes", "_data", "", def::kibi* def::kibi},
    {"gibibytes", "_data", "", def::kibi* def::kibi* def::kibi},
    {"tebibytes", "_data", "", def::kibi* def::kibi* def::kibi* def::kibi},
    {"pebibytes", "_data", "", def::kibi* def::kibi* def::kibi* def::kibi* def::kibi},
    {"kibibits", "_data", "", def::kibi / 8},
    {"mebibits", "_data", "", def::kibi* def::kibi / 8},
    {"gibibits", "_data", "", def::kibi* def::kibi* def::kibi / 8},
    {"tebibits", "_data", "", def::kibi* def::kibi* def::kibi* def::kibi / 8},
    // Data rate
    {"bits/sec", "_rate", "_cg", 1},
    {"bytes/sec", "_rate", "_ch", 8},
    // Fuel economy: distance per volume, and its reciprocal
    {"kilometers/liter", "_fuel", "_ci", 1},
    {"miles/gallon (US)", "_fuel", "_cj", def::mile / 1000 / def::us_gallon},
    {"miles/gallon (UK)", "_fuel", "_ck", def::mile / 1000 / def::imperial_gallon},
    {"liters/100 km", "_fuel", "_cl", 100, "", true},
});

inline constexpr std::size_t unit_count = units.size();
inline constexpr std::size_t quantity_count = quantity_entries.size();

}  // namespace kvx
