// The cost of one conversion against the cost of formatting its result,
// the floor no conversion shown can go below.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/conversion.h"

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

// The conversion and its 12-digit format, as a request shows it.
void run_requests(benchmark::State& state, const std::vector<Pair>& ps) {
  std::string text;
  for (auto _ : state) {
    for (const Pair& p : ps) {
      const kvx::Converted r = kvx::convert(typed_value, p.from, p.to);
      if (r) {
        kvx::format_general_into(text, *r, kvx::result_digits);
      }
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

}  // namespace
