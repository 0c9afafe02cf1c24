// The cost of one conversion against the cost of formatting its result,
// the floor no conversion shown can go below: the core's conversion between
// sides resolved beforehand, and Enter in the value form, which resolves
// the unit bar's picks itself, through a screen that does nothing.

#include <benchmark/benchmark.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/conversion.h"
#include "units/rounded.h"
#include "valueform/get_input.h"
#include "valueform/unit_bar_state.h"

namespace {

constexpr double typed_value = 1.5;

struct Pair {
  kvx::Side from;
  kvx::Side to;
};

// Every ordered pair of units of every quantity, as the unit bar leaves
// it: without prefixes, or with "kilo" on the FROM unit.
std::vector<Pair> all_pairs(bool with_prefix) {
  const auto kilo = static_cast<std::int8_t>(*kvx::find_prefix("kilo"));
  std::vector<Pair> pairs;
  for (const kvx::Quantity& q : kvx::quantities) {
    for (std::size_t f = q.first; f < q.first + q.count; ++f) {
      for (std::size_t t = q.first; t < q.first + q.count; ++t) {
        pairs.push_back({{static_cast<std::uint16_t>(f), with_prefix ? kilo : std::int8_t{-1}},
                         {static_cast<std::uint16_t>(t), -1}});
      }
    }
  }
  return pairs;
}

const std::vector<Pair>& pairs(bool with_prefix) {
  static const std::vector<Pair> plain = all_pairs(false);
  static const std::vector<Pair> prefixed = all_pairs(true);
  return with_prefix ? prefixed : plain;
}

// The conversion and its 12 correctly rounded digits, as a request shows
// them.
void run_requests(benchmark::State& state, const std::vector<Pair>& ps) {
  std::string text;
  for (auto _ : state) {
    for (const Pair& p : ps) {
      benchmark::DoNotOptimize(
          kvx::convert_rounded("1.5", typed_value, p.from, p.to, kvx::result_digits, text));
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ps.size()));
}

void format_results(benchmark::State& state, const std::vector<Pair>& ps) {
  std::vector<double> results;
  for (const Pair& p : ps) {
    const kvx::Converted r = kvx::convert(typed_value, p.from, p.to);
    results.push_back(r ? *r : 0.0);
  }
  std::string text;
  for (auto _ : state) {
    for (double v : results) {
      kvx::format_general_into(text, v, kvx::result_digits);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(results.size()));
}

// Enter with a number in the field; every other screen operation does
// nothing.
class NoopScreen final : public kvx::ValueFormScreen {
 public:
  std::optional<double> typed_number() override { return typed_value; }
  void show_result(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void refuse(std::string_view) override {}
  void refuse_entry() override {}
  void record(double, int, std::string_view) override {}
};

// One unit-bar state per pair, as the unit bar leaves it.
std::vector<kvx::UnitBarState> all_pair_states(bool with_prefix) {
  std::vector<kvx::UnitBarState> states;
  for (const Pair& p : pairs(with_prefix)) {
    kvx::UnitBarState s;
    s.from_unit = kvx::units[p.from.unit].name();
    s.to_unit = kvx::units[p.to.unit].name();
    s.from_quantity = kvx::units[p.from.unit].marker();
    s.to_quantity = kvx::units[p.to.unit].marker();
    s.from_prefix = p.from.prefix;
    s.prefixed = with_prefix;
    states.push_back(std::move(s));
  }
  return states;
}

void run_enters(benchmark::State& state, bool with_prefix) {
  std::vector<kvx::UnitBarState> states = all_pair_states(with_prefix);
  NoopScreen screen;
  for (auto _ : state) {
    for (kvx::UnitBarState& s : states) {
      benchmark::DoNotOptimize(kvx::enter_value(13, s, screen));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(states.size()));
}

void BM_ValueFormEnter(benchmark::State& state) {
  run_enters(state, false);
}
BENCHMARK(BM_ValueFormEnter);

void BM_ValueFormEnterWithPrefix(benchmark::State& state) {
  run_enters(state, true);
}
BENCHMARK(BM_ValueFormEnterWithPrefix);

void BM_ConversionRequest(benchmark::State& state) {
  run_requests(state, pairs(false));
}
BENCHMARK(BM_ConversionRequest);

void BM_FormatOnly(benchmark::State& state) {
  format_results(state, pairs(false));
}
BENCHMARK(BM_FormatOnly);

void BM_ConversionRequestWithPrefix(benchmark::State& state) {
  run_requests(state, pairs(true));
}
BENCHMARK(BM_ConversionRequestWithPrefix);

void BM_FormatOnlyWithPrefix(benchmark::State& state) {
  format_results(state, pairs(true));
}
BENCHMARK(BM_FormatOnlyWithPrefix);

// Random typed numbers (up to 7 digits or up to 13, exponent -10 to 10,
// either sign) on random pairs with a random prefix or none on each side:
// how often the double cannot decide the digits, and the mean cost. The
// temperatures' readings start at absolute zero.
struct RandomRequest {
  std::string typed;
  double value;
  Pair pair;
};

std::vector<RandomRequest> random_requests(std::size_t n) {
  std::mt19937_64 random(42);
  std::vector<RandomRequest> out;
  const std::vector<Pair>& ps = pairs(false);
  while (out.size() < n) {
    Pair p = ps[random() % ps.size()];
    const auto prefix = [&]() {
      const auto k = random() % 20;
      return k < kvx::prefix_count ? static_cast<std::int8_t>(k) : std::int8_t{-1};
    };
    p.from.prefix = prefix();
    p.to.prefix = prefix();
    const bool reading = !kvx::quantities[kvx::quantity_of_unit(p.from.unit)].linear;
    const auto digits = random() % (random() % 2 == 0 ? 10'000'000ULL : 10'000'000'000'000ULL) + 1;
    const int exponent = static_cast<int>(random() % 21) - 10;
    const bool negative = !reading && random() % 2 == 0;
    std::string typed =
        (negative ? "-" : "") + std::to_string(digits) + "e" + std::to_string(exponent);
    const double value = std::strtod(typed.c_str(), nullptr);
    out.push_back({std::move(typed), value, p});
  }
  return out;
}

void run_random(benchmark::State& state, int digits) {
  const std::vector<RandomRequest> requests = random_requests(100'000);
  std::string text;
  std::int64_t exact = 0;
  for (auto _ : state) {
    for (const RandomRequest& r : requests) {
      kvx::RoundingPath path{};
      benchmark::DoNotOptimize(
          kvx::convert_rounded(r.typed, r.value, r.pair.from, r.pair.to, digits, text, &path));
      exact += path == kvx::RoundingPath::exact ? 1 : 0;
    }
  }
  const auto items = state.iterations() * static_cast<std::int64_t>(requests.size());
  state.SetItemsProcessed(items);
  state.counters["exact_share"] = static_cast<double>(exact) / static_cast<double>(items);
}

void BM_RoundedRandom(benchmark::State& state) {
  run_random(state, kvx::result_digits);
}
BENCHMARK(BM_RoundedRandom);

void BM_RoundedRandom17Digits(benchmark::State& state) {
  run_random(state, kvx::most_digits);
}
BENCHMARK(BM_RoundedRandom17Digits);

// The exact path alone: a tie the double cannot see, on a rational pair
// and on a pair with pi.
void BM_ExactPathTie(benchmark::State& state) {
  const kvx::Side mps = *kvx::side_named("mps");
  const kvx::Side mph = *kvx::side_named("mph");
  std::string text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kvx::convert_rounded("0.55190122960148", 0.55190122960148, mps, mph, 12, text));
  }
}
BENCHMARK(BM_ExactPathTie);

void BM_ExactPathPi(benchmark::State& state) {
  const kvx::Side radians = *kvx::side_named("radians");
  const kvx::Side arcs = *kvx::side_named("arcs");
  std::string text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(kvx::convert_rounded("1", 1, radians, arcs, 17, text));
  }
}
BENCHMARK(BM_ExactPathPi);

}  // namespace
