#pragma once

// The unit catalogue: the fixed vocabulary shared by the unit menu, the unit
// bar, the dispatcher and the converters. Units, quantities and prefixes are
// identified everywhere by these exact byte strings (code page 437), compared
// whole and case-sensitive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "units/name_index.h"

namespace kvx {

// --- SI prefixes -----------------------------------------------------------

inline constexpr std::size_t prefix_count = 16;

inline constexpr std::array<std::string_view, prefix_count> prefix_names{
    "atto", "femto", "pico", "nano", "micro", "milli", "centi", "deci",
    "deka", "hecto", "kilo", "mega", "giga",  "tera",  "peta",  "exa"};

// The multiplier of each prefix, indexed like prefix_names. All zero until
// the unit bar's first set-up calls build_prefix_factors().
extern std::array<double, prefix_count> prefix_factors;
void build_prefix_factors();

// Index of the prefix named exactly so, if any.
inline std::optional<std::size_t> find_prefix(std::string_view name);

// The text of a prefix slot (and of prefix_flag) meaning "no prefix".
inline constexpr std::string_view no_prefix = "FALSE";

// --- Quantity markers ------------------------------------------------------

inline constexpr std::size_t marker_count = 24;

inline constexpr std::array<std::string_view, marker_count> markers{
    "_speed", "_pre",  "_mass", "_lu",   "_for",  "_flux", "_ec",   "_elco",
    "_pa",    "_dose", "_pow",  "_lena", "_lenb", "_eh",   "_engy", "_elre",
    "_area",  "_elpo", "_cap",  "_vola", "_volb", "_time", "_temp", "_act"};

// --- Units -------------------------------------------------------------------

struct UnitRecord {
  std::string_view name;
  std::string_view marker;
  std::string_view alias;  // empty: the unit has no alias code
};

inline constexpr std::size_t unit_count = 176;

// The area unit: "meters" then the code page 437 superscript two.
inline constexpr std::string_view square_meters = "meters\xFD";
inline constexpr std::string_view temperature_marker = "_temp";

// All units in catalogue order, grouped by quantity.
inline constexpr std::array<UnitRecord, unit_count> units{{
    // Speed
    {"mps", "_speed", ""},
    {"mph", "_speed", ""},
    {"knots", "_speed", ""},
    // Pressure
    {"baryes", "_pre", ""},
    {"pascals", "_pre", ""},
    {"atmospheres", "_pre", ""},
    {"bars", "_pre", ""},
    {"inH2O", "_pre", ""},
    {"mH2O", "_pre", ""},
    {"inHg", "_pre", ""},
    {"mHg", "_pre", ""},
    {"psi", "_pre", ""},
    {"torrs", "_pre", ""},
    // Mass
    {"carats", "_mass", ""},
    {"grams", "_mass", ""},
    {"grains", "_mass", ""},
    {"pounds (avdp)", "_mass", "_r"},
    {"pounds (Troy)", "_mass", "_s"},
    {"ounces", "_mass", ""},
    {"ounces (Troy)", "_mass", "_o"},
    {"slugs", "_mass", ""},
    {"tons (metric)", "_mass", "_v"},
    {"tons (short)", "_mass", "_w"},
    {"tons (long)", "_mass", "_u"},
    {"u", "_mass", ""},
    // Illuminance and luminance
    {"lumens/sq meter", "_lu", "_al"},
    {"footcandles", "_lu", ""},
    {"footlamberts", "_lu", ""},
    {"lamberts", "_lu", ""},
    {"phots", "_lu", ""},
    {"stilbs", "_lu", ""},
    {"candles/sq meter", "_lu", "_ak"},
    {"lux", "_lu", ""},
    // Force
    {"newtons", "_for", ""},
    {"dynes", "_for", ""},
    {"gf", "_for", ""},
    {"lbf", "_for", ""},
    {"poundals", "_for", ""},
    // Magnetic flux
    {"webers", "_flux", ""},
    {"maxwells", "_flux", ""},
    {"maxwells (int)", "_flux", "_av"},
    {"lines", "_flux", ""},
    {"voltseconds", "_flux", "_aw"},
    // Electric current
    {"amperes", "_ec", ""},
    {"amperes (int)", "_ec", "_a"},
    {"abamperes", "_ec", ""},
    {"statamperes", "_ec", ""},
    // Electric conductance
    {"mhos", "_elco", ""},
    {"mhos (int)", "_elco", "_ac"},
    {"abmhos", "_elco", ""},
    {"statmhos", "_elco", ""},
    {"siemens", "_elco", ""},
    // Plane angle
    {"arcmin", "_pa", ""},
    {"arcs", "_pa", ""},
    {"grades", "_pa", ""},
    {"radians", "_pa", ""},
    // Radiation dose
    {"grays", "_dose", ""},
    {"rads", "_dose", ""},
    {"sieverts", "_dose", ""},
    {"rems", "_dose", ""},
    // Power
    {"watts", "_pow", ""},
    {"joules/sec (int)", "_pow", "_bg"},
    {"watts (int)", "_pow", "_ax"},
    {"horsepower", "_pow", ""},
    {"horsepower (blr)", "_pow", "_ay"},
    {"horsepower (elec)", "_pow", "_az"},
    {"horsepower (met)", "_pow", "_ba"},
    {"horsepower (water)", "_pow", "_bb"},
    {"btu/sec", "_pow", "_bc"},
    {"foot-pounds/sec", "_pow", "_bf"},
    {"joules/sec", "_pow", "_be"},
    {"ergs/sec", "_pow", "_bd"},
    // Length: both halves together
    {"links (Ramden's)", "_lena", "_as"},
    {"cables", "_lena", ""},
    {"caliber", "_lena", ""},
    {"chains (Ramden's)", "_lena", "_an"},
    {"furlongs", "_lena", ""},
    {"hands", "_lena", ""},
    {"leagues (UK, naut)", "_lena", "_ao"},
    {"leagues (int,naut)", "_lena", "_ap"},
    {"leagues (stat)", "_lena", "_aq"},
    {"links (Gunter's)", "_lena", "_ar"},
    {"paces", "_lenb", ""},
    {"perches", "_lenb", ""},
    {"poles", "_lenb", ""},
    {"skeins", "_lenb", ""},
    {"miles (UK, naut)", "_lenb", "_au"},
    {"miles (int, naut)", "_lenb", "_at"},
    {"angstroms", "_lena", ""},
    {"au", "_lena", ""},
    {"chains (Gunter's)", "_lena", "_am"},
    {"fathoms", "_lena", ""},
    {"fermi", "_lena", ""},
    {"feet (int)", "_lena", "_f"},
    {"feet (US, stat)", "_lena", "_g"},
    {"inches (int)", "_lena", "_k"},
    {"lyr", "_lena", ""},
    {"meters", "_lenb", ""},
    {"miles (int)", "_lenb", "_l"},
    {"miles (US, stat)", "_lenb", "_n"},
    {"miles (US, naut)", "_lenb", "_m"},
    {"mils", "_lenb", ""},
    {"parsecs", "_lenb", ""},
    {"rods", "_lenb", ""},
    {"yards (int)", "_lenb", "_x"},
    {"microns", "_lenb", ""},
    // Electric charge
    {"faradays (C-12)", "_eh", "_bh"},
    {"faradays (chem)", "_eh", "_e"},
    {"faradays (phys)", "_eh", "_z"},
    {"coulombs", "_eh", ""},
    {"coulombs (int)", "_eh", "_aa"},
    {"abcoulombs", "_eh", ""},
    {"statcoulombs", "_eh", ""},
    // Energy
    {"watthours", "_engy", ""},
    {"footpounds", "_engy", ""},
    {"horsepowerhours", "_engy", "_aj"},
    {"joules (int)", "_engy", "_ah"},
    {"joules", "_engy", ""},
    {"calories", "_engy", ""},
    {"calories (mean)", "_engy", "_ag"},
    {"calories (IST)", "_engy", "_c"},
    {"Btu", "_engy", ""},
    {"Btu (IST)", "_engy", "_b"},
    {"Btu (mean)", "_engy", "_af"},
    {"footpoundals", "_engy", "_ai"},
    {"eV", "_engy", ""},
    {"ergs", "_engy", ""},
    // Electric resistance
    {"ohms", "_elre", ""},
    {"ohms (int)", "_elre", "_ad"},
    {"abohms", "_elre", ""},
    {"statohms", "_elre", ""},
    {"megohms", "_elre", ""},
    // Area
    {square_meters, "_area", "_t"},
    {"ares", "_area", ""},
    {"acres", "_area", ""},
    {"barns", "_area", ""},
    // Electric potential
    {"volts", "_elpo", ""},
    {"volts (int)", "_elpo", "_ae"},
    {"abvolts", "_elpo", ""},
    {"statvolts", "_elpo", ""},
    // Capacitance
    {"farads", "_cap", ""},
    {"abfarads", "_cap", ""},
    {"farads (int)", "_cap", "_ab"},
    {"statfarads", "_cap", ""},
    // Volume: both halves together
    {"barrels", "_vola", ""},
    {"bushels", "_vola", ""},
    {"cups (US)", "_vola", "_d"},
    {"fbm", "_vola", ""},
    {"gallons (US)", "_vola", "_j"},
    {"gallons (Can)", "_vola", "_h"},
    {"gallons (UK)", "_vola", "_i"},
    {"liters", "_vola", ""},
    {"ounces (UK fl)", "_volb", "_p"},
    {"ounces (US fl)", "_volb", "_q"},
    {"pecks", "_volb", ""},
    {"pints", "_volb", ""},
    {"quarts", "_volb", ""},
    {"steres", "_volb", ""},
    {"tbsp", "_volb", ""},
    {"tsp", "_volb", ""},
    // Time
    {"days (solar)", "_time", "_bl"},
    {"hours (solar)", "_time", "_bk"},
    {"minutes (solar)", "_time", "_bj"},
    {"seconds (solar)", "_time", "_bi"},
    {"years (tropical)", "_time", "_y"},
    {"days (sidereal)", "_time", "_bp"},
    {"hours (sidereal)", "_time", "_bo"},
    {"minutes (sidereal)", "_time", "_bn"},
    {"seconds (sidereal)", "_time", "_bm"},
    {"years (sidereal)", "_time", "_bq"},
    // Temperature
    {"degreesC", "_temp", ""},
    {"degreesF", "_temp", ""},
    {"degreesK", "_temp", ""},
    {"degreesR", "_temp", ""},
    // Radioactivity
    {"curies", "_act", ""},
    {"becquerels", "_act", ""},
}};

// --- Quantities --------------------------------------------------------------

// One quantity: its display name, its marker or markers (a length or volume
// unit carries the marker of its half; both halves share one quantity) and
// its run of units in the catalogue.
struct Quantity {
  std::string_view name;
  std::array<std::string_view, 2> markers;  // second empty unless split
  std::size_t first;                        // index of its first unit in `units`
  std::size_t count;

  constexpr std::span<const UnitRecord> unit_records() const {
    return std::span<const UnitRecord>(units).subspan(first, count);
  }
};

inline constexpr std::size_t quantity_count = 22;

inline constexpr std::array<Quantity, quantity_count> quantities{{
    {"Speed", {"_speed", ""}, 0, 3},
    {"Pressure", {"_pre", ""}, 3, 10},
    {"Mass", {"_mass", ""}, 13, 12},
    {"Illuminance and luminance", {"_lu", ""}, 25, 8},
    {"Force", {"_for", ""}, 33, 5},
    {"Magnetic flux", {"_flux", ""}, 38, 5},
    {"Electric current", {"_ec", ""}, 43, 4},
    {"Electric conductance", {"_elco", ""}, 47, 5},
    {"Plane angle", {"_pa", ""}, 52, 4},
    {"Radiation dose", {"_dose", ""}, 56, 4},
    {"Power", {"_pow", ""}, 60, 12},
    {"Length", {"_lena", "_lenb"}, 72, 34},
    {"Electric charge", {"_eh", ""}, 106, 7},
    {"Energy", {"_engy", ""}, 113, 14},
    {"Electric resistance", {"_elre", ""}, 127, 5},
    {"Area", {"_area", ""}, 132, 4},
    {"Electric potential", {"_elpo", ""}, 136, 4},
    {"Capacitance", {"_cap", ""}, 140, 4},
    {"Volume", {"_vola", "_volb"}, 144, 16},
    {"Time", {"_time", ""}, 160, 10},
    {"Temperature", {"_temp", ""}, 170, 4},
    {"Radioactivity", {"_act", ""}, 174, 2},
}};

// --- Alias codes -------------------------------------------------------------

inline constexpr std::size_t alias_count = 69;

// The codes in the order the program has always searched them.
inline constexpr std::array<std::string_view, alias_count> alias_codes{
    "_ax", "_ay", "_az", "_ba", "_bb", "_bc", "_bd", "_be", "_bf", "_bg", "_av", "_aw",
    "_al", "_ak", "_t",  "_ad", "_ae", "_ac", "_ab", "_y",  "_a",  "_bi", "_bj", "_bk",
    "_bl", "_bm", "_bn", "_bo", "_bp", "_bq", "_e",  "_bh", "_z",  "_aa", "_b",  "_aj",
    "_ai", "_ah", "_ag", "_af", "_c",  "_d",  "_h",  "_i",  "_j",  "_p",  "_q",  "_f",
    "_g",  "_k",  "_am", "_an", "_ar", "_as", "_ao", "_ap", "_aq", "_l",  "_at", "_au",
    "_m",  "_n",  "_x",  "_o",  "_r",  "_s",  "_u",  "_v",  "_w"};

// What an alias code stands for.
struct Alias {
  std::string_view unit;
  std::string_view marker;
};

// The unit and marker of an alias code, or nothing when code is no alias.
std::optional<Alias> find_alias(std::string_view code);

// --- Lookups -----------------------------------------------------------------

enum class CodeKind { marker, alias, neither };

CodeKind classify_code(std::string_view code);

// Equal markers, or the two halves of length or of volume.
bool compatible(std::string_view marker_a, std::string_view marker_b);

// A square unit carries the byte 0xFD; a prefix on it applies twice.
inline bool is_square_unit(std::string_view name) {
  return detail::contains_byte(name, 0xFD);
}

// The catalogue record of the unit named exactly so, or null.
const UnitRecord* find_unit(std::string_view name);

// Position of a unit or marker in `units` / `markers`, or -1.
inline int unit_index(std::string_view name);
inline int marker_index(std::string_view marker);

// Position in `quantities` of the quantity a unit index belongs to, and in
// `markers` of the unit's marker.
inline std::size_t quantity_of_unit(std::size_t unit);
inline std::size_t marker_of_unit(std::size_t unit);

// --- Lookup tables, built at compile time -----------------------------------
// They sit in the header so that the converters and the request inline every
// lookup.

namespace detail {

inline constexpr auto text_of = [](std::string_view s) { return s; };
inline constexpr auto unit_name_of = [](const UnitRecord& u) { return u.name; };

inline constexpr NameIndex<prefix_count, 32> prefix_index(prefix_names, text_of);
inline constexpr NameIndex<marker_count, 64> marker_positions(markers, text_of);

constexpr std::array<std::uint8_t, unit_count> build_unit_quantities() {
  std::array<std::uint8_t, unit_count> owner{};
  for (std::size_t q = 0; q < quantity_count; ++q) {
    for (std::size_t u = quantities[q].first; u < quantities[q].first + quantities[q].count; ++u) {
      owner[u] = static_cast<std::uint8_t>(q);
    }
  }
  return owner;
}
inline constexpr std::array<std::uint8_t, unit_count> unit_quantities = build_unit_quantities();

constexpr std::array<std::uint8_t, unit_count> build_unit_markers() {
  std::array<std::uint8_t, unit_count> marker{};
  for (std::size_t u = 0; u < unit_count; ++u) {
    marker[u] = static_cast<std::uint8_t>(marker_positions.find(units[u].marker));
  }
  return marker;
}
inline constexpr std::array<std::uint8_t, unit_count> unit_markers = build_unit_markers();

// A unit's payload: its quantity in the low byte, its marker in the high.
inline constexpr NameIndex<unit_count, 512> unit_positions(
    units, unit_name_of, [](const UnitRecord& u) {
      const auto i = static_cast<std::size_t>(&u - units.data());
      return static_cast<std::uint16_t>(unit_quantities[i] | unit_markers[i] << 8);
    });

}  // namespace detail

inline std::optional<std::size_t> find_prefix(std::string_view name) {
  const int i = detail::prefix_index.find(name);
  if (i < 0) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(i);
}

inline int unit_index(std::string_view name) {
  return detail::unit_positions.find(name);
}

// A unit's position in `units` together with its quantity and marker
// positions, in one lookup; position -1 when no unit is named so.
struct UnitPlace {
  int unit;
  std::size_t quantity;
  std::size_t marker;
};

inline UnitPlace find_unit_place(std::string_view name) {
  const detail::Found f = detail::unit_positions.find_entry(name);
  return {f.position, static_cast<std::size_t>(f.payload & 0xFF),
          static_cast<std::size_t>(f.payload >> 8)};
}

inline int marker_index(std::string_view marker) {
  return detail::marker_positions.find(marker);
}

inline std::size_t quantity_of_unit(std::size_t unit) {
  return detail::unit_quantities[unit];
}

inline std::size_t marker_of_unit(std::size_t unit) {
  return detail::unit_markers[unit];
}

}  // namespace kvx
