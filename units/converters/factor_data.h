#pragma once

// The linear quantities' factors, as constant data the converters can fold
// into per-quantity pair matrices at compile time. Each unit's factor is its
// value in the quantity's reference unit; units are in catalogue order.

#include <array>

#include "units/catalogue.h"
#include "units/converters/converters.h"

namespace kvx::factors {

inline constexpr std::array<PairFactor, 0> no_pairs{};

inline constexpr auto speed = std::to_array<UnitFactor>({
    {"mps", 1},
    {"mph", 0.44704},
    {"knots", 0.514444444444},
});

inline constexpr auto pressure = std::to_array<UnitFactor>({
    {"baryes", 0.1},
    {"pascals", 1},
    {"atmospheres", 101325},
    {"bars", 100000},
    {"inH2O", 248.84},
    {"mH2O", 9796.850393711367},
    {"inHg", 3386.38815789},
    {"mHg", 133322.368421},
    {"psi", 6894.75729317},
    {"torrs", 133.322368421},
});
inline constexpr auto pressure_pairs = std::to_array<PairFactor>({
    {"atmospheres", "mH2O", 10.3327},
});

inline constexpr auto mass = std::to_array<UnitFactor>({
    {"carats", 0.2},
    {"grams", 1},
    {"grains", 0.06479891},
    {"pounds (avdp)", 453.59237},
    {"pounds (Troy)", 373.2417},
    {"ounces", 28.349523125},
    {"ounces (Troy)", 31.103475},
    {"slugs", 14593.9029372},
    {"tons (metric)", 1000000},
    {"tons (short)", 907184.74},
    {"tons (long)", 1016046.9088},
    {"u", 1.66057e-24},
});

inline constexpr auto luminance = std::to_array<UnitFactor>({
    {"lumens/sq meter", 1},
    {"footcandles", 10.7639104},
    {"footlamberts", 10.76391},
    {"lamberts", 10000},
    {"phots", 10000},
    {"stilbs", 31415.93},
    {"candles/sq meter", 3.1415927},
    {"lux", 1},
});
inline constexpr auto luminance_pairs = std::to_array<PairFactor>({
    {"lumens/sq meter", "lamberts", 9.996e-05},
    {"lumens/sq meter", "stilbs", 3.181826e-05},
    {"footcandles", "footlamberts", 1},
    {"footlamberts", "footcandles", 1},
});

inline constexpr auto force = std::to_array<UnitFactor>({
    {"newtons", 1},
    {"dynes", 1e-05},
    {"gf", 0.00980665},
    {"lbf", 4.44822161526},
    {"poundals", 0.138254954376},
});

inline constexpr auto flux = std::to_array<UnitFactor>({
    {"webers", 1},
    {"maxwells", 1e-08},
    {"maxwells (int)", 1.00033e-08},
    {"lines", 1e-08},
    {"voltseconds", 1},
});

inline constexpr auto current = std::to_array<UnitFactor>({
    {"amperes", 1},
    {"amperes (int)", 0.999835},
    {"abamperes", 10},
    {"statamperes", 3.335635e-10},
});
inline constexpr auto current_pairs = std::to_array<PairFactor>({
    {"amperes (int)", "abamperes", 0.1000165},
    {"amperes (int)", "statamperes", 2992992000},
    {"statamperes", "amperes (int)", 3.3350904e-10},
});

inline constexpr auto conductance = std::to_array<UnitFactor>({
    {"mhos", 1},
    {"mhos (int)", 0.999505},
    {"abmhos", 1000000000},
    {"statmhos", 1.112646e-12},
    {"siemens", 1},
});
inline constexpr auto conductance_pairs = std::to_array<PairFactor>({
    {"statmhos", "mhos (int)", 1.112095e-12},
});

inline constexpr auto angle = std::to_array<UnitFactor>({
    {"arcmin", 0.000290888208666},
    {"arcs", 4.8481368111e-06},
    {"grades", 0.0157079632679},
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
    {"joules/sec (int)", 1.000165},
    {"watts (int)", 1.000165},
    {"horsepower", 745.7},
    {"horsepower (blr)", 9809.4995},
    {"horsepower (elec)", 746},
    {"horsepower (met)", 735.499},
    {"horsepower (water)", 746.043},
    {"btu/sec", 1054.35},
    {"foot-pounds/sec", 1.35582},
    {"joules/sec", 1},
    {"ergs/sec", 1e-07},
});
inline constexpr auto power_pairs = std::to_array<PairFactor>({
    {"watts", "horsepower (blr)", 0.0001019},
    {"joules/sec (int)", "horsepower (blr)", 0.0001019168},
    {"watts (int)", "horsepower (blr)", 0.0001019168},
    {"watts (int)", "joules/sec", 1.00033},
    {"horsepower", "horsepower (blr)", 0.0759987},
    {"horsepower (elec)", "horsepower (blr)", 0.0760174},
    {"horsepower (met)", "horsepower (blr)", 0.074947},
    {"horsepower (water)", "horsepower (blr)", 0.076022},
    {"btu/sec", "horsepower (blr)", 0.1074383},
    {"foot-pounds/sec", "horsepower (blr)", 0.000138},
    {"joules/sec", "horsepower (blr)", 0.0001019},
    {"ergs/sec", "horsepower (blr)", 1.019e-11},
});

inline constexpr auto length = std::to_array<UnitFactor>({
    {"links (Ramden's)", 0.3048},
    {"cables", 219.456},
    {"caliber", 0.000254},
    {"chains (Ramden's)", 30.48},
    {"furlongs", 201.168},
    {"hands", 0.1016},
    {"leagues (UK, naut)", 5559.552},
    {"leagues (int,naut)", 5556},
    {"leagues (stat)", 4828.032},
    {"links (Gunter's)", 0.201168},
    {"paces", 0.762},
    {"perches", 5.0292},
    {"poles", 5.0292},
    {"skeins", 109.728},
    {"miles (UK, naut)", 1853.184},
    {"miles (int, naut)", 1852},
    {"angstroms", 1e-10},
    {"au", 149597900000},
    {"chains (Gunter's)", 20.1168402337},
    {"fathoms", 1.82880365761},
    {"fermi", 1e-15},
    {"feet (int)", 0.3048},
    {"feet (US, stat)", 0.304800609601},
    {"inches (int)", 0.0254},
    {"lyr", 9460528404880000},
    {"meters", 1},
    {"miles (int)", 1609.344},
    {"miles (US, stat)", 1609.34721869},
    {"miles (US, naut)", 1852},
    {"mils", 2.54e-05},
    {"parsecs", 3.08567818585e+16},
    {"rods", 5.02921005842},
    {"yards (int)", 0.9144},
    {"microns", 1e-06},
});
inline constexpr auto length_pairs = std::to_array<PairFactor>({
    {"links (Ramden's)", "miles (UK, naut)", 0.0001644},
    {"links (Ramden's)", "miles (int, naut)", 0.0001646},
    {"links (Ramden's)", "au", 2.0375e-12},
    {"links (Ramden's)", "chains (Gunter's)", 0.015151},
    {"chains (Ramden's)", "miles (int)", 0.018939},
    {"furlongs", "miles (US, naut)", 0.10862},
    {"leagues (UK, naut)", "miles (int)", 3.4545},
    {"leagues (int,naut)", "chains (Ramden's)", 182.28},
    {"leagues (int,naut)", "furlongs", 27.62},
    {"leagues (stat)", "miles (US, naut)", 2.606},
    {"paces", "au", 5.093e-12},
    {"paces", "fathoms", 0.41667},
    {"miles (int, naut)", "furlongs", 9.206},
    {"miles (US, naut)", "furlongs", 9.206},
});

inline constexpr auto charge = std::to_array<UnitFactor>({
    {"faradays (C-12)", 96487.003857},
    {"faradays (chem)", 96489.983857},
    {"faradays (phys)", 96517.0844891},
    {"coulombs", 1},
    {"coulombs (int)", 0.999835},
    {"abcoulombs", 10},
    {"statcoulombs", 3.335635e-10},
});
inline constexpr auto charge_pairs = std::to_array<PairFactor>({
    {"coulombs (int)", "faradays (C-12)", 1.03658e-05},
    {"coulombs (int)", "faradays (chem)", 1.036548e-05},
    {"coulombs (int)", "faradays (phys)", 1.036257e-05},
    {"coulombs (int)", "abcoulombs", 0.100017},
    {"coulombs (int)", "statcoulombs", 2998424658.45},
});

inline constexpr auto energy = std::to_array<UnitFactor>({
    {"watthours", 3.40952},
    {"footpounds", 0.00128408},
    {"horsepowerhours", 2542.48},
    {"joules (int)", 0.000947244},
    {"joules", 0.0009470784},
    {"calories", 0.00396262},
    {"calories (mean)", 0.00396831},
    {"calories (IST)", 1 / 252.192318},
    {"Btu", 0.998563},
    {"Btu (IST)", 0.999221},
    {"Btu (mean)", 1},
    {"footpoundals", 3.99104e-05},
    {"eV", 1.5173995e-22},
    {"ergs", 9.470784e-11},
});
inline constexpr auto energy_pairs = std::to_array<PairFactor>({
    {"watthours", "joules", 3600},
    {"horsepowerhours", "joules", 2684520},
    {"horsepowerhours", "eV", 1.6756e+25},
    {"joules (int)", "horsepowerhours", 3.7244e-07},
    {"joules (int)", "eV", 6.246665e+18},
    {"joules (int)", "ergs", 10008344.2224},
    {"joules", "horsepowerhours", 3.73e-07},
    {"joules", "Btu (IST)", 0.000947831},
    {"joules", "footpoundals", 23.730362},
    {"calories", "joules", 4.1840002},
    {"Btu", "joules (int)", 1054.191876},
    {"footpoundals", "joules", 0.04214011},
    {"eV", "joules (int)", 1.601926e-19},
    {"eV", "calories", 3.829116e-20},
    {"ergs", "calories (mean)", 2.390322e-08},
});

inline constexpr auto resistance = std::to_array<UnitFactor>({
    {"ohms", 1},
    {"ohms (int)", 1.000495},
    {"abohms", 1e-09},
    {"statohms", 898758400000},
    {"megohms", 1000000},
});

inline constexpr auto area = std::to_array<UnitFactor>({
    {square_meters, 1},
    {"ares", 100},
    {"acres", 4046.8564},
    {"barns", 1e-28},
});
inline constexpr auto area_pairs = std::to_array<PairFactor>({
    {square_meters, "acres", 0.0002471},
});

inline constexpr auto potential = std::to_array<UnitFactor>({
    {"volts", 1},
    {"volts (int)", 1.00033},
    {"abvolts", 1e-08},
    {"statvolts", 299.793},
});
inline constexpr auto potential_pairs = std::to_array<PairFactor>({
    {"statvolts", "volts (int)", 299.8919},
});

inline constexpr auto capacitance = std::to_array<UnitFactor>({
    {"farads", 1},
    {"abfarads", 1000000000},
    {"farads (int)", 0.995074},
    {"statfarads", 1.112647e-12},
});
inline constexpr auto capacitance_pairs = std::to_array<PairFactor>({
    {"farads", "farads (int)", 1.000495},
    {"statfarads", "farads (int)", 1.112096e-12},
});

inline constexpr auto volume = std::to_array<UnitFactor>({
    {"barrels", 158.987294928},
    {"bushels", 35.23907},
    {"cups (US)", 0.2365882365},
    {"fbm", 2.359737216},
    {"gallons (US)", 3.785411784},
    {"gallons (Can)", 4.54609},
    {"gallons (UK)", 4.546092},
    {"liters", 1},
    {"ounces (UK fl)", 0.028413075},
    {"ounces (US fl)", 0.0295735295625},
    {"pecks", 8.8097675},
    {"pints", 0.473176473},
    {"quarts", 0.946352946},
    {"steres", 1000},
    {"tbsp", 0.0147867647813},
    {"tsp", 0.00492892159375},
});

inline constexpr auto time = std::to_array<UnitFactor>({
    {"days (solar)", 86400},
    {"hours (solar)", 3600},
    {"minutes (solar)", 60},
    {"seconds (solar)", 1},
    {"years (tropical)", 31556925.9747},
    {"days (sidereal)", 86164.0908},
    {"hours (sidereal)", 3590.170452},
    {"minutes (sidereal)", 59.8361742},
    {"seconds (sidereal)", 0.99726957},
    {"years (sidereal)", 31558149.504},
});
inline constexpr auto time_pairs = std::to_array<PairFactor>({
    {"hours (solar)", "years (sidereal)", 0.000114079554929},
    {"minutes (sidereal)", "years (tropical)", 1.89095717525e-06},
    {"minutes (sidereal)", "years (sidereal)", 1.89600781307e-06},
});

inline constexpr auto radioactivity = std::to_array<UnitFactor>({
    {"curies", 37000000000},
    {"becquerels", 1},
});

}  // namespace kvx::factors
