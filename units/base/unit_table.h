#pragma once

// The one source of the catalogue: every quantity once, every unit one row.
// The quantities' runs of units, the markers, the alias lookup and the
// pair-factor matrices are all derived from these two tables at compile
// time, and checked there.
//
// Adding a unit is one row in `unit_rows`, inside its quantity's run; then
// `kalvex_gen_data data` writes the screen definitions and help to match.

#include <array>
#include <cstddef>
#include <cstdint>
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
// The names a unit answers to besides its catalogue name, '|' between them.
// A name of three or more characters with no capital letter is a word and
// matches in any case, SI prefixes written as words in front of it; any
// other is a symbol, matched as written, SI prefix symbols in front of it.
// "Cal@kilo" names the unit with that prefix.
struct Said {
  std::string_view names;
};
constexpr Said said(std::string_view names) {
  return Said{names};
}

struct UnitRow {
  constexpr UnitRow(std::string_view unit_name, std::string_view unit_marker,
                    std::string_view alias_code, Exact value, std::string_view spoken_name = {},
                    bool reciprocal_unit = false, Said said_names = {})
      : name(unit_name),
        marker(unit_marker),
        alias(alias_code),
        factor(value.to_double()),
        spoken(spoken_name),
        reciprocal(reciprocal_unit),
        exact(value),
        names(said_names.names) {}
  constexpr UnitRow(std::string_view unit_name, std::string_view unit_marker,
                    std::string_view alias_code, Exact value, Said said_names)
      : UnitRow(unit_name, unit_marker, alias_code, value, {}, false, said_names) {}
  constexpr UnitRow(std::string_view unit_name, std::string_view unit_marker,
                    std::string_view alias_code, Exact value, std::string_view spoken_name,
                    Said said_names)
      : UnitRow(unit_name, unit_marker, alias_code, value, spoken_name, false, said_names) {}

  std::string_view name;
  std::string_view marker;
  std::string_view alias;
  double factor = 0;
  std::string_view spoken = {};
  bool reciprocal = false;
  Exact exact;             // the factor as its definition gives it
  std::string_view names;  // see Said
};

// The area unit: "meters" then the code page 437 superscript two; the
// cubic units end in the superscript three, 0xFC.
inline constexpr std::string_view square_meters = "meters\xFD";
inline constexpr std::string_view cubic_meters = "meters\xFC";

// All units in catalogue order, grouped by quantity. The rows are read at
// compile time only: the program reads `units`, made from them below.
inline constexpr auto unit_rows = std::to_array<UnitRow>({
    // Speed
    {"mps", "_speed", "", 1,
     said("m/s|meter per second|meters per second|metre per second|metres per second")},
    {"mph", "_speed", "", def::mile / 3600, said("mi/h|miles per hour|mile per hour")},
    {"knots", "_speed", "", def::nautical_mile / 3600, said("kn|knot")},
    {"kph", "_speed", "", Exact(1000) / 3600,
     said(
         "km/h|kmh|kilometer per hour|kilometers per hour|kilometre per hour|kilometres per hour")},
    {"feet/sec", "_speed", "_br", def::foot, said("ft/s|fps|foot per second|feet per second")},
    // Pressure: water and mercury columns of 1000 and 13595.1 kg/m^3
    {"baryes", "_pre", "", 0.1, said("Ba|barye")},
    {"pascals", "_pre", "", 1, said("Pa|pascal")},
    {"atmospheres", "_pre", "", 101325, said("atm|atmosphere")},
    {"bars", "_pre", "", 100000, said("bar")},
    {"inH2O", "_pre", "", def::inch * 1000 * def::standard_gravity, said("inches of water")},
    {"mH2O", "_pre", "", 1000 * def::standard_gravity},
    {"inHg", "_pre", "", def::inch * 13595.1 * def::standard_gravity, said("inches of mercury")},
    {"mHg", "_pre", "", 13595.1 * def::standard_gravity, said("meters of mercury")},
    {"psi", "_pre", "", def::pound_force / (def::inch * def::inch)},
    {"torrs", "_pre", "", Exact(101325) / 760, said("Torr|torr")},
    // Mass
    {"carats", "_mass", "", 0.2, said("ct|carat")},
    {"grams", "_mass", "", 1, said("g|gram|gramme|grammes")},
    {"grains", "_mass", "", def::grain, said("gr|grain")},
    {"pounds (avdp)", "_mass", "_r", def::pound * 1000, said("lb|lbs|pound|pounds")},
    {"pounds (Troy)", "_mass", "_s", 5760 * def::grain,
     said("troy pound|troy pounds|pound troy|pounds troy")},
    {"ounces", "_mass", "", def::pound * 1000 / 16, said("oz|ounce")},
    {"ounces (Troy)", "_mass", "_o", 480 * def::grain,
     said("ozt|oz t|troy ounce|troy ounces|ounce troy")},
    {"slugs", "_mass", "", def::pound_force / def::foot * 1000, said("slug")},
    {"tons (metric)", "_mass", "_v", 1000000, said("t|tonne|tonnes|metric ton|metric tons")},
    {"tons (short)", "_mass", "_w", 2000 * def::pound * 1000,
     said("ton|tons|short ton|short tons|US ton|US tons")},
    {"tons (long)", "_mass", "_u", 2240 * def::pound * 1000,
     said("long ton|long tons|UK ton|UK tons")},
    {"u", "_mass", "", 1.66053906660 * def::ten(-24),
     said("Da|dalton|daltons|amu|atomic mass unit|atomic mass units")},  // conventional: measured
                                                                         // (CODATA 2018)
    {"stones", "_mass", "", 14 * def::pound * 1000, said("st|stone")},
    // Illuminance and luminance: a luminance is taken as the exitance pi * L
    // it gives, so that it shares the reference lux
    {"lumens/sq meter", "_lu", "_al", 1,
     said("lm/m2|lm/m\xFD"
          "")},
    {"footcandles", "_lu", "", 1 / (def::foot * def::foot),
     said("fc|footcandle|foot-candle|foot-candles")},
    {"footlamberts", "_lu", "", 1 / (def::foot * def::foot),
     said("fL|footlambert|foot-lambert|foot-lamberts")},
    {"lamberts", "_lu", "", 10000, said("lambert")},
    {"phots", "_lu", "", 10000, said("ph|phot")},
    {"stilbs", "_lu", "", def::pi * 10000, said("sb|stilb")},
    {"candles/sq meter", "_lu", "_ak", def::pi,
     said("cd/m2|cd/m\xFD"
          "|nit|nits")},
    {"lux", "_lu", "", 1, said("lx")},
    // Force
    {"newtons", "_for", "", 1, said("N|newton")},
    {"dynes", "_for", "", 1e-05, said("dyn|dyne")},
    {"gf", "_for", "", def::standard_gravity / 1000, said("gram-force|gram force")},
    {"lbf", "_for", "", def::pound_force,
     said("pound-force|pound force|pounds-force|pounds force")},
    {"poundals", "_for", "", def::poundal, said("pdl|poundal")},
    // Magnetic flux
    {"webers", "_flux", "", 1, said("Wb|weber")},
    {"maxwells", "_flux", "", 1e-08, said("Mx|maxwell")},
    {"maxwells (int)", "_flux", "_av", def::int_volt * 1e-08,
     said("international maxwell|international maxwells")},
    {"lines", "_flux", "", 1e-08, said("line")},
    {"voltseconds", "_flux", "_aw", 1, said("volt-second|volt-seconds")},
    // Electric current
    {"amperes", "_ec", "", 1, said("A|amp|amps|ampere")},
    {"amperes (int)", "_ec", "_a", def::int_ampere,
     said("international ampere|international amperes")},
    {"abamperes", "_ec", "", 10, said("abA|abampere|biot|biots")},
    {"statamperes", "_ec", "", def::statcoulomb, said("statA|statampere")},
    // Electric conductance
    {"mhos", "_elco", "", 1, said("mho")},
    {"mhos (int)", "_elco", "_ac", 1 / def::int_ohm, said("international mho|international mhos")},
    {"abmhos", "_elco", "", 1000000000, said("abmho")},
    {"statmhos", "_elco", "", 1 / def::statohm, said("statmho")},
    {"siemens", "_elco", "", 1, said("S")},
    // Plane angle
    {"arcmin", "_pa", "", def::pi / (180 * 60),
     said("arcminute|arcminutes|minute of arc|minutes of arc")},
    {"arcs", "_pa", "", def::pi / (180 * 3600),
     said("arcsec|arcsecond|arcseconds|second of arc|seconds of arc")},
    {"grades", "_pa", "", def::pi / 200, said("gon|gons|grad|grade|gradian|gradians")},
    {"radians", "_pa", "", 1, said("rad|radian")},
    {"degrees", "_pa", "", def::pi / 180,
     said("\xF8"
          "|deg|degree")},
    {"turns", "_pa", "", 2 * def::pi, said("turn|rev|revolution|revolutions")},
    // Radiation dose
    {"grays", "_dose", "", 1, said("Gy|gray")},
    {"rads", "_dose", "", 0.01, said("rad")},
    {"sieverts", "_dose", "", 1, said("Sv|sievert")},
    {"rems", "_dose", "", 0.01, said("rem")},
    // Power
    {"watts", "_pow", "", 1, said("W|watt")},
    {"joules/sec (int)", "_pow", "_bg", def::int_watt},
    {"watts (int)", "_pow", "_ax", def::int_watt, said("international watt|international watts")},
    {"horsepower", "_pow", "", def::horsepower, said("hp|mechanical horsepower")},
    {"horsepower (blr)", "_pow", "_ay", 9809.5,
     said("boiler horsepower")},  // conventional: a rate of evaporation
    {"horsepower (elec)", "_pow", "_az", 746, said("electric horsepower|electrical horsepower")},
    {"horsepower (met)", "_pow", "_ba", 75 * def::standard_gravity,
     said("PS|metric horsepower|horsepower (metric)")},
    {"horsepower (water)", "_pow", "_bb", 746.043, said("water horsepower")},
    {"btu/sec", "_pow", "_bc", def::thermochemical_calorie* def::btu_per_calorie,
     said("Btu/s|BTU/s")},
    {"foot-pounds/sec", "_pow", "_bf", def::foot* def::pound_force,
     said("ft lbf/s|ft-lbf/s|ft*lbf/s")},
    {"joules/sec", "_pow", "_be", 1, said("J/s")},
    {"ergs/sec", "_pow", "_bd", 1e-07, said("erg/s")},
    {"Btu (IST)/hour", "_pow", "_cb", def::it_btu / 3600, said("Btu/h|BTU/h|Btu/hr|BTU/hr|btuh")},
    {"tons (refrig)", "_pow", "_cc", 12000 * def::it_btu / 3600,
     said("TR|RT|ton of refrigeration|tons of refrigeration")},
    // Length: both halves together. Cables are the US 720 ft; fathoms,
    // Gunter's chains and links the US survey ones; rods, perches and poles
    // one unit of 16.5 ft.
    {"links (Ramsden's)", "_lena", "_as", def::foot, said("engineer's link|engineer's links")},
    {"cables", "_lena", "", 720 * def::foot, said("cable")},
    {"caliber", "_lena", "", def::inch / 100, said("calibre")},
    {"chains (Ramsden's)", "_lena", "_an", 100 * def::foot,
     said("engineer's chain|engineer's chains")},
    {"furlongs", "_lena", "", 660 * def::foot, said("fur|furlong")},
    {"hands", "_lena", "", 4 * def::inch, said("hand")},
    {"leagues (UK, naut)", "_lena", "_ao", 3 * def::admiralty_mile,
     said("UK nautical league|UK nautical leagues|admiralty league|admiralty leagues")},
    {"leagues (int,naut)", "_lena", "_ap", 3 * def::nautical_mile,
     said("nautical league|nautical leagues")},
    {"leagues (stat)", "_lena", "_aq", 3 * def::mile,
     said("league|leagues|statute league|statute leagues")},
    {"links (Gunter's)", "_lena", "_ar", 0.66 * def::survey_foot, said("li|link|links")},
    {"paces", "_lenb", "", 2.5 * def::foot, said("pace")},
    {"perches", "_lenb", "", 16.5 * def::foot, said("perch")},
    {"poles", "_lenb", "", 16.5 * def::foot, said("pole")},
    {"skeins", "_lenb", "", 120 * def::yard, said("skein")},
    {"miles (UK, naut)", "_lenb", "_au", def::admiralty_mile,
     said("UK nautical mile|UK nautical miles|admiralty mile|admiralty miles")},
    {"miles (int, naut)", "_lenb", "_at", def::nautical_mile,
     said("nmi|NM|nautical mile|nautical miles")},
    {"angstroms", "_lena", "", 1e-10,
     said("\x8F"
          "|angstrom")},
    {"au", "_lena", "", def::astronomical_unit, said("AU|astronomical unit|astronomical units")},
    {"chains (Gunter's)", "_lena", "_am", 66 * def::survey_foot, said("ch|chain|chains")},
    {"fathoms", "_lena", "", 6 * def::survey_foot, said("ftm|fathom")},
    {"fermi", "_lena", "", 1e-15, said("fm")},
    {"feet (int)", "_lena", "_f", def::foot, said("ft|foot|feet")},
    {"feet (US, stat)", "_lena", "_g", def::survey_foot,
     said("ftUS|US survey foot|US survey feet|survey foot|survey feet")},
    {"inches (int)", "_lena", "_k", def::inch, said("in|inch|inches")},
    {"lyr", "_lena", "", def::speed_of_light* def::julian_year,
     said("ly|light year|light years|light-year|light-years|lightyear|lightyears")},
    {"meters", "_lenb", "", 1, said("m|meter|metre|metres")},
    {"miles (int)", "_lenb", "_l", def::mile, said("mi|mile|miles")},
    {"miles (US, stat)", "_lenb", "_n", 5280 * def::survey_foot,
     said("US survey mile|US survey miles|survey mile|survey miles")},
    {"miles (US, naut)", "_lenb", "_m", def::nautical_mile,
     said("US nautical mile|US nautical miles")},
    {"mils", "_lenb", "", def::inch / 1000, said("mil|thou")},
    {"parsecs", "_lenb", "", 648000 / def::pi* def::astronomical_unit, said("pc|parsec")},
    {"rods", "_lenb", "", 16.5 * def::foot, said("rd|rod")},
    {"yards (int)", "_lenb", "_x", def::yard, said("yd|yard|yards")},
    {"microns", "_lenb", "", 1e-06, said("micron")},
    // Electric charge
    {"faradays (C-12)", "_eh", "_bh", 6.02214076e23 * def::electronvolt, said("faraday|faradays")},
    // The chemical and physical faradays: conventional, of old atomic-weight scales
    {"faradays (chem)", "_eh", "_e", 96495.7, said("chemical faraday|chemical faradays")},
    {"faradays (phys)", "_eh", "_z", 96521.9, said("physical faraday|physical faradays")},
    {"coulombs", "_eh", "", 1, said("C|coulomb")},
    {"coulombs (int)", "_eh", "_aa", def::int_ampere,
     said("international coulomb|international coulombs")},
    {"abcoulombs", "_eh", "", 10, said("abC|abcoulomb")},
    {"statcoulombs", "_eh", "", def::statcoulomb, said("statC|statcoulomb|Fr|franklin|esu")},
    // Energy, relative to the mean Btu (conventional, from the mean calorie)
    {"watthours", "_engy", "", 3600 / def::mean_btu,
     said("Wh|watt hour|watt hours|watt-hour|watt-hours|watthour")},
    {"footpounds", "_engy", "", def::foot* def::pound_force / def::mean_btu,
     said("ft lbf|ft-lbf|ft*lbf|ft\xFA"
          "lbf|foot-pound|foot-pounds|foot pound|foot pounds|footpound")},
    {"horsepowerhours", "_engy", "_aj", def::horsepower * 3600 / def::mean_btu,
     said("hph|hp h|hp\xFA"
          "h|horsepower hour|horsepower hours|horsepower-hour")},
    {"joules (int)", "_engy", "_ah", def::int_watt / def::mean_btu,
     said("international joule|international joules")},
    {"joules", "_engy", "", 1 / def::mean_btu, said("J|joule")},
    {"calories", "_engy", "", def::thermochemical_calorie / def::mean_btu,
     said("cal|calorie|Calorie@kilo|Calories@kilo|Cal@kilo")},
    {"calories (mean)", "_engy", "_ag", 1 / def::btu_per_calorie,
     said("mean calorie|mean calories")},
    {"calories (IST)", "_engy", "_c", def::steam_table_calorie / def::mean_btu,
     said("IT calorie|IT calories|cal (IT)|international table calorie|international table "
          "calories|international steam table calorie|international steam table calories")},
    {"Btu", "_engy", "", def::thermochemical_calorie / def::mean_calorie,
     said("thermochemical Btu")},
    {"Btu (IST)", "_engy", "_b", def::steam_table_calorie / def::mean_calorie, said("IT Btu")},
    {"Btu (mean)", "_engy", "_af", 1, said("mean Btu|mean BTU")},
    {"footpoundals", "_engy", "_ai", def::foot* def::poundal / def::mean_btu,
     said("ft pdl|foot-poundal|foot-poundals")},
    {"eV", "_engy", "", def::electronvolt / def::mean_btu,
     said("electron volt|electron volts|electronvolt|electronvolts")},
    {"ergs", "_engy", "", 1e-07 / def::mean_btu, said("erg")},
    {"therms (US)", "_engy", "_cd", 105480400 / def::mean_btu, said("thm|therm|therms")},
    // Electric resistance
    {"ohms", "_elre", "", 1,
     said("\xEA"
          "|ohm|kilohm@kilo|kilohms@kilo")},
    {"ohms (int)", "_elre", "_ad", def::int_ohm, said("international ohm|international ohms")},
    {"abohms", "_elre", "", 1e-09,
     said("abohm|ab\xEA"
          "")},
    {"statohms", "_elre", "", def::statohm,
     said("statohm|stat\xEA"
          "")},
    {"megohms", "_elre", "", 1000000, said("megohm")},
    // Area: the international acre, 10 square chains of 66 ft
    {square_meters, "_area", "_t", 1,
     said("m2|m\xFD"
          "|sq m|square meter|square meters|square metre|square metres")},
    {"ares", "_area", "", 100, said("are")},
    {"acres", "_area", "", 10 * (66 * def::foot) * (66 * def::foot), said("ac|acre")},
    {"barns", "_area", "", def::ten(-28), said("barn")},
    {"feet\xFD", "_area", "_bs", def::foot* def::foot,
     said("ft2|ft\xFD"
          "|sq ft|sq. ft.|square foot|square feet")},
    {"inches\xFD", "_area", "_bt", def::inch* def::inch,
     said("in2|in\xFD"
          "|sq in|square inch|square inches")},
    {"yards\xFD", "_area", "_bu", def::yard* def::yard,
     said("yd2|yd\xFD"
          "|sq yd|square yard|square yards")},
    {"miles\xFD", "_area", "_bv", def::mile* def::mile,
     said("mi2|mi\xFD"
          "|sq mi|square mile|square miles")},
    {"hectares", "_area", "", 100 * 100, said("ha|hectare")},
    // Electric potential
    {"volts", "_elpo", "", 1, said("V|volt")},
    {"volts (int)", "_elpo", "_ae", def::int_volt, said("international volt|international volts")},
    {"abvolts", "_elpo", "", 1e-08, said("abV|abvolt")},
    {"statvolts", "_elpo", "", def::statvolt, said("statV|statvolt")},
    // Capacitance
    {"farads", "_cap", "", 1, said("F|farad")},
    {"abfarads", "_cap", "", 1000000000, said("abF|abfarad")},
    {"farads (int)", "_cap", "_ab", 0.999505, said("international farad|international farads")},
    {"statfarads", "_cap", "", 1 / def::statohm, said("statF|statfarad")},
    // Volume: both halves together. US customary units, but for the imperial
    // gallon and fluid ounce; the petroleum barrel of 42 US gallons. The
    // second half names its FROM unit before the bell of an unknown TO unit.
    // The halves split the names alphabetically, the units added last too.
    {"barrels", "_vola", "", 42 * def::us_gallon, said("bbl|barrel")},
    {"bushels", "_vola", "", def::us_bushel, said("bu|bushel")},
    {"cups (US)", "_vola", "_d", 8 * def::us_fluid_ounce, said("cup|cups|US cup|US cups")},
    {"fbm", "_vola", "", 144 * def::cubic_inch, said("board foot|board feet")},
    {"gallons (US)", "_vola", "_j", def::us_gallon,
     said("gal|gallon|gallons|US gal|US gallon|US gallons")},
    {"gallons (Can)", "_vola", "_h", def::imperial_gallon,
     said("Canadian gallon|Canadian gallons")},
    {"gallons (UK)", "_vola", "_i", def::imperial_gallon,
     said("imp gal|UK gal|imperial gallon|imperial gallons|UK gallon|UK gallons")},
    {"liters", "_vola", "", 1, said("L|l|liter|litre|litres|cc@milli")},
    {"ounces (UK fl)", "_volb", "_p", def::imperial_gallon / 160, "ounces (UK fl)",
     said("UK fl oz|imp fl oz|imperial fluid ounce|imperial fluid ounces|UK fluid ounce|UK fluid "
          "ounces")},
    {"ounces (US fl)", "_volb", "_q", def::us_fluid_ounce, "ounces (US)",
     said("fl oz|fl. oz.|floz|fluid ounce|fluid ounces|US fl oz|US fluid ounce|US fluid ounces")},
    {"pecks", "_volb", "", def::us_bushel / 4, "pecks", said("pk|peck")},
    {"pints", "_volb", "", def::us_gallon / 8, "pints", said("pt|pint|US pint|US pints")},
    {"quarts", "_volb", "", def::us_gallon / 4, "quarts", said("qt|quart|US quart|US quarts")},
    {"steres", "_volb", "", 1000, "steres", said("stere")},
    {"tbsp", "_volb", "", def::us_fluid_ounce / 2, "tablespoons",
     said("Tbsp|tablespoon|tablespoons|tbs")},
    {"tsp", "_volb", "", def::us_fluid_ounce / 6, "teaspoons", said("teaspoon|teaspoons")},
    {cubic_meters, "_volb", "_bw", 1000, "cubic meters",
     said("m3|m\xFC"
          "|cu m|cubic meter|cubic meters|cubic metre|cubic metres")},
    {"feet\xFC", "_vola", "_bx", def::foot* def::foot* def::foot * 1000,
     said("ft3|ft\xFC"
          "|cu ft|cubic foot|cubic feet")},
    {"inches\xFC", "_vola", "_by", def::cubic_inch,
     said("in3|in\xFC"
          "|cu in|cubic inch|cubic inches")},
    {"yards\xFC", "_volb", "_bz", def::yard* def::yard* def::yard * 1000, "cubic yards",
     said("yd3|yd\xFC"
          "|cu yd|cubic yard|cubic yards")},
    {"pints (UK)", "_volb", "_ca", def::imperial_gallon / 8, "pints (UK)",
     said("UK pint|UK pints|imperial pint|imperial pints|imp pt")},
    {"quarts (UK)", "_volb", "_ce", def::imperial_gallon / 4, "quarts (UK)",
     said("UK quart|UK quarts|imperial quart|imperial quarts|imp qt")},
    // Time: the sidereal and tropical units are conventional
    {"days (solar)", "_time", "_bl", 86400, said("d|day|days")},
    {"hours (solar)", "_time", "_bk", 3600, said("h|hr|hrs|hour|hours")},
    {"minutes (solar)", "_time", "_bj", 60, said("min|mins|minute|minutes")},
    {"seconds (solar)", "_time", "_bi", 1, said("s|sec|secs|second|seconds")},
    {"years (tropical)", "_time", "_y", def::tropical_year, said("tropical year|tropical years")},
    {"days (sidereal)", "_time", "_bp", def::sidereal_day, said("sidereal day|sidereal days")},
    {"hours (sidereal)", "_time", "_bo", def::sidereal_day / 24,
     said("sidereal hour|sidereal hours")},
    {"minutes (sidereal)", "_time", "_bn", def::sidereal_day / 1440,
     said("sidereal minute|sidereal minutes")},
    {"seconds (sidereal)", "_time", "_bm", def::sidereal_day / 86400,
     said("sidereal second|sidereal seconds")},
    {"years (sidereal)", "_time", "_bq", def::sidereal_year, said("sidereal year|sidereal years")},
    {"weeks", "_time", "", 7 * 86400, said("wk|week")},
    {"years (Julian)", "_time", "_cf", def::julian_year,
     said("yr|yrs|year|years|Julian year|Julian years")},
    // Temperature: formulas of their own, no factor
    {"degreesC", "_temp", "", 0,
     said("\xF8"
          "C|degC|C|celsius|centigrade|degree Celsius|degrees Celsius")},
    {"degreesF", "_temp", "", 0,
     said("\xF8"
          "F|degF|F|fahrenheit|degree Fahrenheit|degrees Fahrenheit")},
    {"degreesK", "_temp", "", 0, said("K|kelvin|kelvins")},
    {"degreesR", "_temp", "", 0,
     said("\xF8"
          "R|degR|rankine|degree Rankine|degrees Rankine")},
    // Radioactivity
    {"curies", "_act", "", 3.7e10, said("Ci|curie")},
    {"becquerels", "_act", "", 1, said("Bq|becquerel")},
    // Frequency
    {"hertz", "_freq", "", 1, said("Hz")},
    {"rpm", "_freq", "", Exact(1) / 60, said("r/min|rev/min|revolutions per minute")},
    // Digital storage: the SI prefixes are decimal, the binary multiples
    // units of their own
    {"bytes", "_data", "", 1, said("B|byte|octet|octets")},
    {"bits", "_data", "", Exact(1) / 8, said("b|bit")},
    {"kibibytes", "_data", "", def::kibi, said("KiB|kibibyte")},
    {"mebibytes", "_data", "", def::kibi* def::kibi, said("MiB|mebibyte")},
    {"gibibytes", "_data", "", def::kibi* def::kibi* def::kibi, said("GiB|gibibyte")},
    {"tebibytes", "_data", "", def::kibi* def::kibi* def::kibi* def::kibi, said("TiB|tebibyte")},
    {"pebibytes", "_data", "", def::kibi* def::kibi* def::kibi* def::kibi* def::kibi,
     said("PiB|pebibyte")},
    {"kibibits", "_data", "", def::kibi / 8, said("Kibit|kibibit")},
    {"mebibits", "_data", "", def::kibi* def::kibi / 8, said("Mibit|mebibit")},
    {"gibibits", "_data", "", def::kibi* def::kibi* def::kibi / 8, said("Gibit|gibibit")},
    {"tebibits", "_data", "", def::kibi* def::kibi* def::kibi* def::kibi / 8,
     said("Tibit|tebibit")},
    // Data rate
    {"bits/sec", "_rate", "_cg", 1, said("bit/s|bps|b/s|bits per second")},
    {"bytes/sec", "_rate", "_ch", 8, said("B/s|byte/s|bytes per second")},
    // Fuel economy: distance per volume, and its reciprocal
    {"kilometers/liter", "_fuel", "_ci", 1, said("km/L|km/l|kmpl")},
    {"miles/gallon (US)", "_fuel", "_cj", def::mile / 1000 / def::us_gallon,
     said("mpg|mi/gal|mpg (US)|miles per gallon")},
    {"miles/gallon (UK)", "_fuel", "_ck", def::mile / 1000 / def::imperial_gallon,
     said("mpg (UK)|mpg (imp)|imperial mpg")},
    {"liters/100 km", "_fuel", "_cl", 100, "", true, said("L/100km|L/100 km|l/100km|l/100 km")},
});

inline constexpr std::size_t unit_count = unit_rows.size();
inline constexpr std::size_t quantity_count = quantity_entries.size();

// The tables the program reads hold no pointers: a pointer in a table of a
// position-independent program is fixed up by the loader at every start,
// on pages then copied for the process. Their texts sit in one block and
// each is found there by its place and length.
struct TextSpan {
  std::uint32_t at = 0;
  std::uint16_t size = 0;
};

namespace detail {

// Each text of each row, in the order the block holds them.
template <class Visit>
constexpr void for_each_row_text(const UnitRow& row, Visit visit) {
  visit(row.name);
  visit(row.marker);
  visit(row.alias);
  visit(row.spoken);
  visit(row.names);
}

constexpr std::size_t unit_text_size() {
  std::size_t n = 0;
  for (const UnitRow& row : unit_rows) {
    for_each_row_text(row, [&](std::string_view s) {
      if (s.size() > UINT16_MAX) {
        throw "a unit's text is too long for its span";
      }
      n += s.size();
    });
  }
  return n;
}

}  // namespace detail

// Every text of the unit rows, back to back.
inline constexpr std::array<char, detail::unit_text_size()> unit_text = [] {
  std::array<char, detail::unit_text_size()> block{};
  std::size_t at = 0;
  for (const UnitRow& row : unit_rows) {
    detail::for_each_row_text(row, [&](std::string_view s) {
      for (const char c : s) {
        block[at++] = c;
      }
    });
  }
  return block;
}();

constexpr std::string_view unit_text_of(TextSpan span) {
  return {unit_text.data() + span.at, span.size};
}

// A unit as the program reads it: the row's values, its texts by span.
struct UnitRecord {
  TextSpan name_text;
  TextSpan marker_text;
  TextSpan alias_text;
  TextSpan spoken_text;
  TextSpan names_text;
  double factor = 0;
  bool reciprocal = false;
  Exact exact;

  constexpr std::string_view name() const { return unit_text_of(name_text); }
  constexpr std::string_view marker() const { return unit_text_of(marker_text); }
  constexpr std::string_view alias() const { return unit_text_of(alias_text); }
  constexpr std::string_view spoken() const { return unit_text_of(spoken_text); }
  constexpr std::string_view names() const { return unit_text_of(names_text); }
};

inline constexpr std::array<UnitRecord, unit_count> units = [] {
  std::array<UnitRecord, unit_count> out{};
  std::uint32_t at = 0;
  for (std::size_t u = 0; u < unit_count; ++u) {
    const UnitRow& row = unit_rows[u];
    std::array<TextSpan, 5> spans{};
    std::size_t i = 0;
    detail::for_each_row_text(row, [&](std::string_view s) {
      spans[i++] = {at, static_cast<std::uint16_t>(s.size())};
      at += static_cast<std::uint32_t>(s.size());
    });
    out[u] = {spans[0], spans[1],   spans[2],       spans[3],
              spans[4], row.factor, row.reciprocal, row.exact};
  }
  return out;
}();

}  // namespace kvx
