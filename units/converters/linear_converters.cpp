#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "units/catalogue.h"
#include "units/console.h"
#include "units/converters/converters.h"
#include "units/converters/factor_data.h"

namespace kvx {

namespace {

// Every ordered pair's factor, computed once: 1 for a unit to itself, else
// FROM's factor / TO's factor, rounded to a double exactly as a division at
// run time would be. Two names of one unit have the same factor, so they
// convert into each other with exactly 1.
template <std::size_t N>
constexpr std::array<double, N * N> pair_matrix(const std::array<UnitFactor, N>& table) {
  std::array<double, N * N> m{};
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < N; ++j) {
      m[i * N + j] = i == j ? 1.0 : table[i].factor / table[j].factor;
    }
  }
  return m;
}

// The second volume half names its FROM unit before the bell, in words of
// its own for three of them.
std::string_view volb_not_found_text(std::string_view from) {
  struct Spoken {
    std::string_view unit;
    std::string_view text;
  };
  static constexpr std::array<Spoken, 8> spoken{{
      {"ounces (UK fl)", "ounces (UK fl)"},
      {"ounces (US fl)", "ounces (US)"},
      {"pecks", "pecks"},
      {"pints", "pints"},
      {"quarts", "quarts"},
      {"steres", "steres"},
      {"tbsp", "tablespoons"},
      {"tsp", "teaspoons"},
  }};
  for (const Spoken& s : spoken) {
    if (s.unit == from) {
      return s.text;
    }
  }
  return {};
}

using NotFoundText = std::string_view (*)(std::string_view from);

// A linear converter: the catalogue quantity it serves, the marker its FROM
// units must carry, its pair matrix, and what it writes before the bell.
struct Linear {
  std::size_t quantity;
  std::size_t marker;  // position in `markers`
  const double* matrix;
  NotFoundText not_found_text = nullptr;
  std::size_t first = quantities[quantity].first;  // the quantity's run of units
  std::size_t count = quantities[quantity].count;
};

constexpr std::size_t marker_named(std::string_view name) {
  for (std::size_t m = 0; m < marker_count; ++m) {
    if (markers[m] == name) {
      return m;
    }
  }
  throw std::logic_error("no such marker");
}

constexpr std::size_t quantity_named(std::string_view name) {
  for (std::size_t q = 0; q < quantity_count; ++q) {
    if (quantities[q].name == name) {
      return q;
    }
  }
  throw std::logic_error("no such quantity");
}

constexpr auto speed_matrix = pair_matrix(factors::speed);
constexpr auto pressure_matrix = pair_matrix(factors::pressure);
constexpr auto mass_matrix = pair_matrix(factors::mass);
constexpr auto luminance_matrix = pair_matrix(factors::luminance);
constexpr auto force_matrix = pair_matrix(factors::force);
constexpr auto flux_matrix = pair_matrix(factors::flux);
constexpr auto current_matrix = pair_matrix(factors::current);
constexpr auto conductance_matrix = pair_matrix(factors::conductance);
constexpr auto angle_matrix = pair_matrix(factors::angle);
constexpr auto dose_matrix = pair_matrix(factors::dose);
constexpr auto power_matrix = pair_matrix(factors::power);
constexpr auto length_matrix = pair_matrix(factors::length);
constexpr auto charge_matrix = pair_matrix(factors::charge);
constexpr auto energy_matrix = pair_matrix(factors::energy);
constexpr auto resistance_matrix = pair_matrix(factors::resistance);
constexpr auto area_matrix = pair_matrix(factors::area);
constexpr auto potential_matrix = pair_matrix(factors::potential);
constexpr auto capacitance_matrix = pair_matrix(factors::capacitance);
constexpr auto volume_matrix = pair_matrix(factors::volume);
constexpr auto time_matrix = pair_matrix(factors::time);
constexpr auto radioactivity_matrix = pair_matrix(factors::radioactivity);

constexpr Linear speed_converter{quantity_named("Speed"), marker_named("_speed"),
                                 speed_matrix.data()};
constexpr Linear pre_converter{quantity_named("Pressure"), marker_named("_pre"),
                               pressure_matrix.data()};
constexpr Linear mass_converter{quantity_named("Mass"), marker_named("_mass"), mass_matrix.data()};
constexpr Linear lu_converter{quantity_named("Illuminance and luminance"), marker_named("_lu"),
                              luminance_matrix.data()};
constexpr Linear for_converter{quantity_named("Force"), marker_named("_for"), force_matrix.data()};
constexpr Linear flux_converter{quantity_named("Magnetic flux"), marker_named("_flux"),
                                flux_matrix.data()};
constexpr Linear ec_converter{quantity_named("Electric current"), marker_named("_ec"),
                              current_matrix.data()};
constexpr Linear elco_converter{quantity_named("Electric conductance"), marker_named("_elco"),
                                conductance_matrix.data()};
constexpr Linear pa_converter{quantity_named("Plane angle"), marker_named("_pa"),
                              angle_matrix.data()};
constexpr Linear dose_converter{quantity_named("Radiation dose"), marker_named("_dose"),
                                dose_matrix.data()};
constexpr Linear pow_converter{quantity_named("Power"), marker_named("_pow"), power_matrix.data()};
constexpr Linear lena_converter{quantity_named("Length"), marker_named("_lena"),
                                length_matrix.data()};
constexpr Linear lenb_converter{quantity_named("Length"), marker_named("_lenb"),
                                length_matrix.data()};
constexpr Linear eh_converter{quantity_named("Electric charge"), marker_named("_eh"),
                              charge_matrix.data()};
constexpr Linear engy_converter{quantity_named("Energy"), marker_named("_engy"),
                                energy_matrix.data()};
constexpr Linear elre_converter{quantity_named("Electric resistance"), marker_named("_elre"),
                                resistance_matrix.data()};
constexpr Linear area_converter{quantity_named("Area"), marker_named("_area"), area_matrix.data()};
constexpr Linear elpo_converter{quantity_named("Electric potential"), marker_named("_elpo"),
                                potential_matrix.data()};
constexpr Linear cap_converter{quantity_named("Capacitance"), marker_named("_cap"),
                               capacitance_matrix.data()};
constexpr Linear vola_converter{quantity_named("Volume"), marker_named("_vola"),
                                volume_matrix.data()};
constexpr Linear volb_converter{quantity_named("Volume"), marker_named("_volb"),
                                volume_matrix.data(), volb_not_found_text};
constexpr Linear time_converter{quantity_named("Time"), marker_named("_time"), time_matrix.data()};
constexpr Linear act_converter{quantity_named("Radioactivity"), marker_named("_act"),
                               radioactivity_matrix.data()};

// FROM (already looked up) must be one of this converter's FROM units (its
// marker's units), TO any unit of the same quantity. A known FROM with an
// unknown TO sounds the bell, after the converter's own text where it has
// one.
double convert_linear_at(const Linear& c, const double* value, double seed, UnitPlace f,
                         std::string_view from, std::string_view to) {
  if (f.unit < 0 || f.marker != c.marker) {
    return seed;
  }
  const UnitPlace t = find_unit_place(to);
  if (t.unit < 0 || t.quantity != c.quantity) {
    if (c.not_found_text != nullptr) {
      console_write(c.not_found_text(from));
    }
    console_write("\a");
    return seed;
  }
  const std::size_t row = static_cast<std::size_t>(f.unit) - c.first;
  const std::size_t col = static_cast<std::size_t>(t.unit) - c.first;
  return *value * c.matrix[row * c.count + col];
}

double convert_linear(const Linear& c, const double* value, double seed, std::string_view from,
                      std::string_view to) {
  return convert_linear_at(c, value, seed, find_unit_place(from), from, to);
}

// The linear converter of each marker, by marker position; null for
// temperature.
constexpr std::array<const Linear*, marker_count> build_linear_by_marker() {
  std::array<const Linear*, marker_count> by_marker{};
  for (const Linear* c :
       {&speed_converter, &pre_converter,  &mass_converter, &lu_converter,  &for_converter,
        &flux_converter,  &ec_converter,   &elco_converter, &pa_converter,  &dose_converter,
        &pow_converter,   &lena_converter, &lenb_converter, &eh_converter,  &engy_converter,
        &elre_converter,  &area_converter, &elpo_converter, &cap_converter, &vola_converter,
        &volb_converter,  &time_converter, &act_converter}) {
    by_marker[c->marker] = c;
  }
  return by_marker;
}
constexpr std::array<const Linear*, marker_count> linear_by_marker = build_linear_by_marker();

constexpr std::array<detail::MarkerRoute, marker_count> build_marker_routes() {
  std::array<detail::MarkerRoute, marker_count> routes{};
  for (std::size_t m = 0; m < marker_count; ++m) {
    detail::MarkerRoute& r = routes[m];
    r.marker_key = detail::make_key(markers[m]);
    if (const Linear* c = linear_by_marker[m]) {
      r.matrix = c->matrix;
      r.first = static_cast<std::uint32_t>(c->first);
      r.count = static_cast<std::uint32_t>(c->count);
      r.quantity = static_cast<std::uint32_t>(c->quantity);
    }
  }
  return routes;
}

}  // namespace

double conv_speed(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(speed_converter, value, seed, from, to);
}

double conv_pre(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(pre_converter, value, seed, from, to);
}

double conv_mass(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(mass_converter, value, seed, from, to);
}

double conv_lu(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(lu_converter, value, seed, from, to);
}

double conv_for(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(for_converter, value, seed, from, to);
}

double conv_flux(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(flux_converter, value, seed, from, to);
}

double conv_ec(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(ec_converter, value, seed, from, to);
}

double conv_elco(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(elco_converter, value, seed, from, to);
}

double conv_pa(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(pa_converter, value, seed, from, to);
}

double conv_dose(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(dose_converter, value, seed, from, to);
}

double conv_pow(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(pow_converter, value, seed, from, to);
}

double conv_lena(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(lena_converter, value, seed, from, to);
}

double conv_lenb(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(lenb_converter, value, seed, from, to);
}

double conv_eh(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(eh_converter, value, seed, from, to);
}

double conv_engy(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(engy_converter, value, seed, from, to);
}

double conv_elre(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(elre_converter, value, seed, from, to);
}

double conv_area(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(area_converter, value, seed, from, to);
}

double conv_elpo(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(elpo_converter, value, seed, from, to);
}

double conv_cap(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(cap_converter, value, seed, from, to);
}

double conv_vola(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(vola_converter, value, seed, from, to);
}

double conv_volb(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(volb_converter, value, seed, from, to);
}

double conv_time(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(time_converter, value, seed, from, to);
}

double conv_act(const double* value, double seed, std::string_view from, std::string_view to) {
  return convert_linear(act_converter, value, seed, from, to);
}

namespace detail {

constexpr std::array<MarkerRoute, marker_count> marker_routes = build_marker_routes();

std::optional<double> convert_by_marker_dispatched(std::string_view marker, const double* value,
                                                   double seed, std::string_view from,
                                                   std::string_view to) {
  // The marker is the FROM unit's own: its converter is known from the FROM
  // lookup.
  const UnitPlace f = find_unit_place(from);
  if (f.unit >= 0 && same_text(marker, markers[f.marker])) {
    if (const Linear* c = linear_by_marker[f.marker]) {
      return convert_linear_at(*c, value, seed, f, from, to);
    }
  }
  const Converter convert = find_converter(marker);
  if (convert == nullptr) {
    return std::nullopt;
  }
  return convert(value, seed, from, to);
}

}  // namespace detail

}  // namespace kvx
