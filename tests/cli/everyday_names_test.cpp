// Everyday conversions typed as people type them, checked against the exact
// factors of the reference table: the typed names must mean the units the
// row says, and the result must be their ratio.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "cli/typed_conversion.h"

namespace kvx {
namespace {

// Factor of each catalogue name (UTF-8), from the reference table.
std::map<std::string, double> reference_factors() {
  // If the table can't be opened, nothing here fails: both reads return nothing and the map comes
  // back empty. The failure then shows in the caller, whose lookup of the first row's units finds
  // no entry.
  std::ifstream in(std::string(KALVEX_SOURCE_DIR) + "/tests/data/units-reference.tsv");
  std::map<std::string, double> factors;
  std::string line;
  // The first line is read and dropped, so parsing starts at the second one.
  std::getline(in, line);
  while (std::getline(in, line)) {
    // The columns are split on tabs alone, since unit names such as "miles (int, naut)" hold
    // blanks and commas. Anything after the fourth column is ignored.
    std::istringstream fields(line);
    // Declared inside the loop so that each line starts with empty strings. A line with fewer than
    // four columns then leaves the factor empty and is skipped, rather than keeping the factor of
    // the line before.
    std::string quantity, unit, meaning, factor;
    // The columns must be read in this order. The quantity and the meaning are read just to step
    // over them; the unit and the factor are what is kept.
    std::getline(fields, quantity, '\t');
    std::getline(fields, unit, '\t');
    std::getline(fields, meaning, '\t');
    std::getline(fields, factor, '\t');
    // Rows whose fourth column is empty or starts with anything but a digit are left out, because
    // std::stod throws on text that is no number. A factor written with a leading sign, point or
    // blank would be left out too. The cast is needed because std::isdigit is undefined for
    // negative char values, which the bytes of UTF-8 text can be.
    if (!factor.empty() && (std::isdigit(static_cast<unsigned char>(factor[0])) != 0)) {
      // The unit name alone is the key, without its quantity, so if a name stood in two rows the
      // later factor would win. std::stod takes exponents as well, so "1.5e3" would be stored as
      // 1500.
      factors[unit] = std::stod(factor);
    }
  }
  return factors;
}

// One conversion as typed, plus the reading it must be given. Each side's reading is a name from
// the reference table times a power of ten: "hPa" is "pascals" with 2. The power belongs to the
// whole unit, so a prefix under a square or cube counts two or three times: "cm2" is "meters²"
// with -4, and "cm3" is "meters³" with -6.
struct Typed {
  // Kept as text because it is used twice: handed to the conversion as typed, and parsed with
  // std::stod for the expected result. It must therefore be a number that both can read.
  const char* value;
  const char* from;
  const char* to;
  const char* from_unit;  // what FROM must mean, with a power of ten for its prefix
  int from_power;
  // Like from_unit, this must match the table's unit column byte for byte, including blanks,
  // parentheses and superscripts; a misspelt name ends the whole test at that row.
  const char* to_unit;
  int to_power;
};

// Rows to add need a unit with a plain numeric factor on both sides. Some typed names appear under
// several readings on purpose: "rad" is "radians" against degrees but "rads" against grays. Letter
// case can matter too: "Calorie" stands for a thousand "calories", while "cal" is one. Where both
// sides name the same unit, as in "A" to "mA", the factor cancels and the row checks the prefixes
// alone: 1 / 10^-3 = 1000.
constexpr Typed by_factor[] = {
    // Speed
    {"65", "mph", "km/h", "mph", 0, "kph", 0},
    {"100", "kmh", "mi/h", "kph", 0, "mph", 0},
    {"10", "m/s", "km/h", "mps", 0, "kph", 0},
    {"30", "knots", "km/h", "knots", 0, "kph", 0},
    {"20", "kn", "m/s", "knots", 0, "mps", 0},
    {"88", "ft/s", "mph", "feet/sec", 0, "mph", 0},
    {"1", "miles per hour", "kilometres per hour", "mph", 0, "kph", 0},
    {"3", "MPH", "KPH", "mph", 0, "kph", 0},
    // Pressure
    {"1", "atm", "kPa", "atmospheres", 0, "pascals", 3},
    {"30", "psi", "bar", "psi", 0, "bars", 0},
    {"1013.25", "hPa", "atm", "pascals", 2, "atmospheres", 0},
    {"760", "mmHg", "Pa", "mHg", -3, "pascals", 0},
    {"1", "Torr", "Pa", "torrs", 0, "pascals", 0},
    {"1", "MPa", "psi", "pascals", 6, "psi", 0},
    {"29.92", "inHg", "mbar", "inHg", 0, "bars", -3},
    {"1", "pascal", "Ba", "pascals", 0, "baryes", 0},
    {"2", "atmospheres", "psi", "atmospheres", 0, "psi", 0},
    {"10", "kilopascals", "psi", "pascals", 3, "psi", 0},
    // Mass
    {"1", "lb", "kg", "pounds (avdp)", 0, "grams", 3},
    {"150", "lbs", "kg", "pounds (avdp)", 0, "grams", 3},
    {"1", "kg", "lb", "grams", 3, "pounds (avdp)", 0},
    {"8", "oz", "g", "ounces", 0, "grams", 0},
    {"1", "ounce", "grams", "ounces", 0, "grams", 0},
    {"1", "troy ounce", "g", "ounces (Troy)", 0, "grams", 0},
    {"1", "ozt", "oz", "ounces (Troy)", 0, "ounces", 0},
    {"1", "ton", "kg", "tons (short)", 0, "grams", 3},
    {"1", "tonne", "lb", "tons (metric)", 0, "pounds (avdp)", 0},
    {"1", "t", "kg", "tons (metric)", 0, "grams", 3},
    {"1", "long ton", "tonnes", "tons (long)", 0, "tons (metric)", 0},
    {"12", "st", "kg", "stones", 0, "grams", 3},
    {"1", "stone", "pounds", "stones", 0, "pounds (avdp)", 0},
    {"500", "mg", "grains", "grams", -3, "grains", 0},
    {"1", "carat", "mg", "carats", 0, "grams", -3},
    {"1", "Kilograms", "Pounds", "grams", 3, "pounds (avdp)", 0},
    {"1", "\u00B5g", "ng", "grams", -6, "grams", -9},
    {"1", "ug", "mg", "grams", -6, "grams", -3},
    {"1", "slug", "kg", "slugs", 0, "grams", 3},
    {"12", "Da", "u", "u", 0, "u", 0},
    // Illuminance and luminance
    {"10", "fc", "lx", "footcandles", 0, "lux", 0},
    {"500", "lux", "footcandles", "lux", 0, "footcandles", 0},
    {"100", "nits", "fL", "candles/sq meter", 0, "footlamberts", 0},
    {"1", "cd/m^2", "lx", "candles/sq meter", 0, "lux", 0},
    // Force
    {"1", "lbf", "N", "lbf", 0, "newtons", 0},
    {"10", "N", "lbf", "newtons", 0, "lbf", 0},
    {"1", "kN", "pound-force", "newtons", 3, "lbf", 0},
    {"1", "kgf", "N", "gf", 3, "newtons", 0},
    {"1", "dyne", "N", "dynes", 0, "newtons", 0},
    {"1", "pdl", "N", "poundals", 0, "newtons", 0},
    // Magnetic flux
    {"1", "Wb", "Mx", "webers", 0, "maxwells", 0},
    {"1", "mWb", "maxwells", "webers", -3, "maxwells", 0},
    // Electric current
    {"1", "A", "mA", "amperes", 0, "amperes", -3},
    {"250", "mA", "amps", "amperes", -3, "amperes", 0},
    {"1", "abampere", "A", "abamperes", 0, "amperes", 0},
    // Electric conductance
    {"1", "S", "mho", "siemens", 0, "mhos", 0},
    {"5", "mS", "siemens", "siemens", -3, "siemens", 0},
    // Plane angle
    {"180", "deg", "rad", "degrees", 0, "radians", 0},
    {"1", "rad", "\u00B0", "radians", 0, "degrees", 0},
    {"90", "degrees", "gon", "degrees", 0, "grades", 0},
    {"1", "turn", "deg", "turns", 0, "degrees", 0},
    {"1", "deg", "arcminutes", "degrees", 0, "arcmin", 0},
    {"1", "arcmin", "arcsec", "arcmin", 0, "arcs", 0},
    {"1", "mrad", "deg", "radians", -3, "degrees", 0},
    // Radiation dose
    {"1", "Gy", "rad", "grays", 0, "rads", 0},
    {"1", "rad", "mGy", "rads", 0, "grays", -3},
    {"1", "Sv", "rem", "sieverts", 0, "rems", 0},
    {"20", "mSv", "rem", "sieverts", -3, "rems", 0},
    {"1", "\u00B5Sv", "mrem", "sieverts", -6, "rems", -3},
    // Power
    {"1", "hp", "kW", "horsepower", 0, "watts", 3},
    {"100", "kW", "hp", "watts", 3, "horsepower", 0},
    {"1", "PS", "W", "horsepower (met)", 0, "watts", 0},
    {"1", "metric horsepower", "hp", "horsepower (met)", 0, "horsepower", 0},
    {"1", "horsepower (metric)", "kW", "horsepower (met)", 0, "watts", 3},
    {"12000", "Btu/h", "W", "Btu (IST)/hour", 0, "watts", 0},
    {"1", "TR", "kW", "tons (refrig)", 0, "watts", 3},
    {"1", "MW", "kilowatts", "watts", 6, "watts", 3},
    {"1", "watt", "J/s", "watts", 0, "joules/sec", 0},
    {"1", "electric horsepower", "W", "horsepower (elec)", 0, "watts", 0},
    {"1", "GW", "MW", "watts", 9, "watts", 6},
    // Length
    {"1", "mile", "km", "miles (int)", 0, "meters", 3},
    {"1", "mi", "km", "miles (int)", 0, "meters", 3},
    {"10", "km", "miles", "meters", 3, "miles (int)", 0},
    {"1", "ft", "m", "feet (int)", 0, "meters", 0},
    {"6", "feet", "cm", "feet (int)", 0, "meters", -2},
    {"1", "foot", "inches", "feet (int)", 0, "inches (int)", 0},
    {"12", "in", "cm", "inches (int)", 0, "meters", -2},
    {"1", "inch", "mm", "inches (int)", 0, "meters", -3},
    {"100", "yd", "m", "yards (int)", 0, "meters", 0},
    {"1", "yard", "feet", "yards (int)", 0, "feet (int)", 0},
    {"1", "metre", "feet", "meters", 0, "feet (int)", 0},
    {"1", "meter", "yards", "meters", 0, "yards (int)", 0},
    {"5", "kilometres", "miles", "meters", 3, "miles (int)", 0},
    {"1", "millimetre", "in", "meters", -3, "inches (int)", 0},
    {"1", "nmi", "km", "miles (int, naut)", 0, "meters", 3},
    {"1", "nautical mile", "mile", "miles (int, naut)", 0, "miles (int)", 0},
    {"1", "US survey foot", "m", "feet (US, stat)", 0, "meters", 0},
    {"1", "light year", "km", "lyr", 0, "meters", 3},
    {"1", "ly", "AU", "lyr", 0, "au", 0},
    {"1", "pc", "ly", "parsecs", 0, "lyr", 0},
    {"1", "\u00B5m", "mil", "meters", -6, "mils", 0},
    {"1", "um", "nm", "meters", -6, "meters", -9},
    {"1", "furlong", "m", "furlongs", 0, "meters", 0},
    {"1", "fathom", "ft", "fathoms", 0, "feet (int)", 0},
    {"1", "chain", "ft", "chains (Gunter's)", 0, "feet (int)", 0},
    {"1", "hand", "in", "hands", 0, "inches (int)", 0},
    {"1", "\u00C5", "nm", "angstroms", 0, "meters", -9},
    {"1", "dam", "m", "meters", 1, "meters", 0},
    {"1", "Mm", "km", "meters", 6, "meters", 3},
    {"1", "thou", "mm", "mils", 0, "meters", -3},
    {"1", "METERS", "FEET", "meters", 0, "feet (int)", 0},
    {"1", "league", "mi", "leagues (stat)", 0, "miles (int)", 0},
    {"1", "nautical league", "nmi", "leagues (int,naut)", 0, "miles (int, naut)", 0},
    {"1", "admiralty league", "km", "leagues (UK, naut)", 0, "meters", 3},
    // Electric charge
    {"1", "C", "nC", "coulombs", 0, "coulombs", -9},
    {"1", "abC", "C", "abcoulombs", 0, "coulombs", 0},
    {"1", "faraday", "C", "faradays (C-12)", 0, "coulombs", 0},
    {"1", "chemical faraday", "C", "faradays (chem)", 0, "coulombs", 0},
    {"1", "physical faraday", "kC", "faradays (phys)", 0, "coulombs", 3},
    {"1", "nC", "statC", "coulombs", -9, "statcoulombs", 0},
    // Energy
    {"1", "kWh", "MJ", "watthours", 3, "joules", 6},
    {"1", "kcal", "kJ", "calories", 3, "joules", 3},
    {"1", "Calorie", "kcal", "calories", 3, "calories", 3},
    {"1", "cal", "J", "calories", 0, "joules", 0},
    {"1", "Btu", "J", "Btu", 0, "joules", 0},
    {"1", "therm", "kWh", "therms (US)", 0, "watthours", 3},
    {"1", "J", "eV", "joules", 0, "eV", 0},
    {"1", "MeV", "pJ", "eV", 6, "joules", -12},
    {"1", "electron volt", "J", "eV", 0, "joules", 0},
    {"1", "ft lbf", "J", "footpounds", 0, "joules", 0},
    {"1", "foot-pound", "J", "footpounds", 0, "joules", 0},
    {"1", "kilowatt hours", "megajoules", "watthours", 3, "joules", 6},
    {"1", "Wh", "J", "watthours", 0, "joules", 0},
    {"1", "erg", "J", "ergs", 0, "joules", 0},
    {"1", "hph", "kWh", "horsepowerhours", 0, "watthours", 3},
    {"1", "kilocalories", "calories", "calories", 3, "calories", 0},
    {"1", "IT calorie", "J", "calories (IST)", 0, "joules", 0},
    {"1", "International Table calories", "cal", "calories (IST)", 0, "calories", 0},
    {"1", "mean calorie", "J", "calories (mean)", 0, "joules", 0},
    {"1", "mean Btu", "kJ", "Btu (mean)", 0, "joules", 3},
    {"1", "international joule", "J", "joules (int)", 0, "joules", 0},
    // Electric resistance
    {"1", "k\u03A9", "ohm", "ohms", 3, "ohms", 0},
    {"1", "M\u03A9", "kohm", "ohms", 6, "ohms", 3},
    {"1", "megohm", "\u03A9", "megohms", 0, "ohms", 0},
    {"1", "kilohms", "ohms", "ohms", 3, "ohms", 0},
    // Area
    {"1", "acre", "m2", "acres", 0, "meters\u00B2", 0},
    {"1", "hectare", "acres", "hectares", 0, "acres", 0},
    {"1", "ha", "ac", "hectares", 0, "acres", 0},
    {"1", "sq ft", "m^2", "feet\u00B2", 0, "meters\u00B2", 0},
    {"100", "square feet", "square metres", "feet\u00B2", 0, "meters\u00B2", 0},
    {"1", "ft^2", "in2", "feet\u00B2", 0, "inches\u00B2", 0},
    {"1", "km2", "mi2", "meters\u00B2", 6, "miles\u00B2", 0},
    {"1", "square mile", "km\u00B2", "miles\u00B2", 0, "meters\u00B2", 6},
    {"1", "sq yd", "ft2", "yards\u00B2", 0, "feet\u00B2", 0},
    {"1", "cm2", "sq in", "meters\u00B2", -4, "inches\u00B2", 0},
    {"1", "are", "m2", "ares", 0, "meters\u00B2", 0},
    // Electric potential
    {"1", "kV", "V", "volts", 3, "volts", 0},
    {"230", "volts", "kilovolts", "volts", 0, "volts", 3},
    {"1", "statV", "V", "statvolts", 0, "volts", 0},
    // Capacitance
    {"1", "F", "uF", "farads", 0, "farads", -6},
    {"100", "nF", "\u00B5F", "farads", -9, "farads", -6},
    {"1", "pF", "nF", "farads", -12, "farads", -9},
    {"1", "international farad", "uF", "farads (int)", 0, "farads", -6},
    // Volume
    {"1", "gal", "L", "gallons (US)", 0, "liters", 0},
    {"1", "gallon", "litres", "gallons (US)", 0, "liters", 0},
    {"1", "imperial gallon", "L", "gallons (UK)", 0, "liters", 0},
    {"1", "L", "qt", "liters", 0, "quarts", 0},
    {"500", "mL", "fl oz", "liters", -3, "ounces (US fl)", 0},
    {"1", "fl oz", "ml", "ounces (US fl)", 0, "liters", -3},
    {"1", "UK fl oz", "mL", "ounces (UK fl)", 0, "liters", -3},
    {"1", "cup", "mL", "cups (US)", 0, "liters", -3},
    {"1", "pint", "mL", "pints", 0, "liters", -3},
    {"1", "UK pint", "L", "pints (UK)", 0, "liters", 0},
    {"1", "pt", "cups", "pints", 0, "cups (US)", 0},
    {"1", "quart", "pints", "quarts", 0, "pints", 0},
    {"1", "tbsp", "tsp", "tbsp", 0, "tsp", 0},
    {"1", "tablespoon", "mL", "tbsp", 0, "liters", -3},
    {"1", "teaspoon", "ml", "tsp", 0, "liters", -3},
    {"1", "m3", "L", "meters\u00B3", 0, "liters", 0},
    {"1", "cubic meters", "cu ft", "meters\u00B3", 0, "feet\u00B3", 0},
    {"1", "ft3", "gal", "feet\u00B3", 0, "gallons (US)", 0},
    {"1", "cu in", "cc", "inches\u00B3", 0, "liters", -3},
    {"1", "cm3", "mL", "meters\u00B3", -6, "liters", -3},
    {"1", "bbl", "L", "barrels", 0, "liters", 0},
    {"1", "bushel", "L", "bushels", 0, "liters", 0},
    {"1", "cubic yard", "m^3", "yards\u00B3", 0, "meters\u00B3", 0},
    {"1", "liter", "cubic inches", "liters", 0, "inches\u00B3", 0},
    {"1", "dL", "cL", "liters", -1, "liters", -2},
    // Time
    {"1", "h", "min", "hours (solar)", 0, "minutes (solar)", 0},
    {"1", "hr", "s", "hours (solar)", 0, "seconds (solar)", 0},
    {"1", "day", "hours", "days (solar)", 0, "hours (solar)", 0},
    {"1", "week", "days", "weeks", 0, "days (solar)", 0},
    {"1", "year", "days", "years (Julian)", 0, "days (solar)", 0},
    {"1", "yr", "s", "years (Julian)", 0, "seconds (solar)", 0},
    {"1", "min", "sec", "minutes (solar)", 0, "seconds (solar)", 0},
    {"1", "s", "ms", "seconds (solar)", 0, "seconds (solar)", -3},
    {"1", "ms", "\u00B5s", "seconds (solar)", -3, "seconds (solar)", -6},
    {"1", "ns", "ps", "seconds (solar)", -9, "seconds (solar)", -12},
    {"90", "minutes", "hours", "minutes (solar)", 0, "hours (solar)", 0},
    {"1", "sidereal day", "h", "days (sidereal)", 0, "hours (solar)", 0},
    {"1", "tropical year", "d", "years (tropical)", 0, "days (solar)", 0},
    // Radioactivity
    {"1", "Ci", "GBq", "curies", 0, "becquerels", 9},
    {"1", "MBq", "\u00B5Ci", "becquerels", 6, "curies", -6},
    // Frequency
    {"1", "kHz", "Hz", "hertz", 3, "hertz", 0},
    {"2.4", "GHz", "MHz", "hertz", 9, "hertz", 6},
    {"3000", "rpm", "Hz", "rpm", 0, "hertz", 0},
    {"1", "Hz", "r/min", "hertz", 0, "rpm", 0},
    // Digital storage
    {"1", "GB", "MB", "bytes", 9, "bytes", 6},
    {"1", "GiB", "GB", "gibibytes", 0, "bytes", 9},
    {"1", "B", "b", "bytes", 0, "bits", 0},
    {"1", "kB", "bit", "bytes", 3, "bits", 0},
    {"1", "TB", "TiB", "bytes", 12, "tebibytes", 0},
    {"1", "MiB", "KiB", "mebibytes", 0, "kibibytes", 0},
    {"1", "byte", "bits", "bytes", 0, "bits", 0},
    {"1", "megabytes", "kilobytes", "bytes", 6, "bytes", 3},
    {"1", "Mbit", "kB", "bits", 6, "bytes", 3},
    // Data rate
    {"100", "Mbit/s", "MB/s", "bits/sec", 6, "bytes/sec", 6},
    {"1", "Gbps", "Mbps", "bits/sec", 9, "bits/sec", 6},
    {"1", "kB/s", "kbit/s", "bytes/sec", 3, "bits/sec", 3},
    // Fuel economy (proportional units only)
    {"30", "mpg", "km/L", "miles/gallon (US)", 0, "kilometers/liter", 0},
    {"30", "mpg (UK)", "mpg", "miles/gallon (UK)", 0, "miles/gallon (US)", 0},
};

// A wrong reading is caught through the number: if a typed name were taken for another unit, the
// result would miss the ratio computed from the units in the row. One conversion object serves all
// rows, so every result has to be read before the next convert call.
TEST(EverydayNames, MeanTheUnitsTheyNameAtTheirExactFactors) {
  const std::map<std::string, double> factors = reference_factors();
  TypedConversion c;
  for (const Typed& t : by_factor) {
    // Adds the typed conversion to any failure reported in this pass of the loop; without it a
    // failure would not tell which row it came from.
    SCOPED_TRACE(std::string(t.value) + " " + t.from + " -> " + t.to);
    // Checked first because at() below would throw for a missing name. A gap in the table or a
    // misspelt unit makes the row meaningless, so this stops the test instead of moving on.
    ASSERT_TRUE(factors.count(t.from_unit) && factors.count(t.to_unit));
    // A refused conversion has no number to compare, so its message is reported and the row ends
    // here. The continue lets the remaining rows still run, and one pass shows all the names that
    // are not understood.
    if (c.convert(t.value, t.from, t.to) != TypedOutcome::converted) {
      ADD_FAILURE() << c.message();
      continue;
    }
    // The value is scaled to the table's common base and then divided by the size of the target
    // unit. For 1 kWh in MJ, with a watt-hour of 3600 joules, that is 1 * 3600 * 10^3 / (1 * 10^6)
    // = 3.6. This holds just for units that are pure multiples of each other, with no offset and
    // no reciprocal.
    const double expected = std::stod(t.value) * factors.at(t.from_unit) *
                            std::pow(10.0, t.from_power) /
                            (factors.at(t.to_unit) * std::pow(10.0, t.to_power));
    // The tolerance is relative, since results run from fractions of a joule for one electron volt
    // to very large counts; a fixed one would be too loose for the first and too tight for the
    // others. Results are read back from text, and rounding to twelve significant digits shifts a
    // value by at most 5e-12 of itself, which 1e-11 leaves room for.
    EXPECT_NEAR(std::stod(c.result()), expected, std::abs(expected) * 1e-11);
  }
}

// Temperatures and reciprocal economies have formulas, not factors.
TEST(EverydayNames, TemperaturesAndEconomiesByTheirFormulas) {
  // The expected result is text here, not a number, so the way it is written is checked as well.
  struct Case {
    const char* value;
    const char* from;
    const char* to;
    const char* result;
  };
  // An offset separates most of these from a ratio: 98.6 °F is (98.6 - 32) * 5 / 9 = 37 °C, and
  // 300 K is 26.85 °C, so 26.85 * 1.8 + 32 = 80.33 °F. A zero input shows the offset by itself, as
  // in 0 °C giving 273.15 K. For economy the value goes into the divisor: 10 L/100km is 100 / 10 =
  // 10 km/L, and 30 mpg is about 235.2146 / 30 = 7.84048611111 L/100km.
  const Case cases[] = {
      {"98.6", "F", "C", "37"},
      {"98.6", "\u00B0F", "\u00B0C", "37"},
      {"100", "celsius", "fahrenheit", "212"},
      {"0", "degC", "K", "273.15"},
      {"-40", "C", "F", "-40"},
      {"300", "kelvin", "degF", "80.33"},
      {"0", "Fahrenheit", "rankine", "459.67"},
      {"20", "centigrade", "degF", "68"},
      {"10", "L/100km", "km/L", "10"},
      {"30", "mpg", "L/100km", "7.84048611111"},
  };
  TypedConversion c;
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.value) + " " + t.from + " -> " + t.to);
    // Unlike the factor test, a refused conversion ends this test at once, and the cases after it
    // do not run.
    ASSERT_EQ(c.convert(t.value, t.from, t.to), TypedOutcome::converted) << c.message();
    // Compared exactly, with no tolerance: "37" must come out without a decimal point or trailing
    // zeros, and the last case fixes the rounding at twelve significant digits.
    EXPECT_EQ(c.result(), t.result);
  }
}

// A name of several meanings takes the one the other side fits; the record
// always holds the catalogue names.
TEST(EverydayNames, SeveralMeaningsTakeTheCompatibleOneOrAreAmbiguous) {
  // The same object is used throughout, and its history line, result and message are read right
  // after the call they belong to. Moving a check past the next convert would test the wrong
  // conversion.
  TypedConversion c;
  // "F" can be farads or degrees Fahrenheit; the microfarads on the other side leave capacitance
  // as the one reading that fits.
  ASSERT_EQ(c.convert("1", "F", "uF"), TypedOutcome::converted);
  EXPECT_NE(c.history_line().find("farads"), std::string::npos);
  // The record spells out the prefix as part of the name: the typed "uF" appears as "microfarads".
  EXPECT_NE(c.history_line().find("microfarads"), std::string::npos);
  // Here both names have two meanings, since "C" can be coulombs or degrees Celsius. Neither side
  // settles the other alone, but temperature is the one quantity they share, so the pair is still
  // clear.
  ASSERT_EQ(c.convert("98.6", "F", "C"), TypedOutcome::converted);
  EXPECT_NE(c.history_line().find("degreesF"), std::string::npos);
  EXPECT_NE(c.history_line().find("degreesC"), std::string::npos);
  // Against grays, "rad" has to be the dose unit and not the angle. One rad is 0.01 gray, so the
  // number confirms the reading without a look at the record.
  ASSERT_EQ(c.convert("1", "rad", "Gy"), TypedOutcome::converted);
  EXPECT_EQ(c.result(), "0.01");

  // The two pairs are ambiguous for opposite reasons. "F" to "F" fits twice, as farads and as
  // degrees Fahrenheit; "C" to "m" fits in no way, as neither charge nor temperature converts to a
  // length. The order matters, because the check after the loop reads the message left by the last
  // pair.
  for (const auto& [from, to] : {std::pair{"F", "F"}, std::pair{"C", "m"}}) {
    SCOPED_TRACE(std::string(from) + " " + to);
    // An ambiguous name is reported with the unreadable outcome, so the message is what tells the
    // user why. These are EXPECTs, so the second pair runs even if the first one fails.
    EXPECT_EQ(c.convert("1", from, to), TypedOutcome::unreadable);
    EXPECT_NE(c.message().find("ambiguous"), std::string::npos) << c.message();
  }
  // Still the message of "C" to "m". It quotes the name as typed, then lists its meanings by their
  // catalogue names, so that the user can type one of those instead. The whole text is compared,
  // including the order of the meanings.
  EXPECT_EQ(c.message(), "ambiguous unit \"C\" (it means \"coulombs\", \"degreesC\")");
}

}  // namespace
}  // namespace kvx
