// The cost of one conversion request against the cost of formatting its
// result, the floor no request can go below.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "units/catalogue.h"
#include "units/conv_state.h"
#include "units/get_input.h"
#include "units/result_format.h"

namespace {

constexpr double typed_value = 1.5;

// Enter with a number in the field; every screen operation does nothing.
class NoopSeam final : public kvx::InputSeam {
 public:
  int last_key_code() override { return 13; }
  double read_value_field() override { return typed_value; }
  bool validate_value_form() override { return true; }
  void clear_field_message() override {}
  void set_result_field(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void clear_result_field() override {}
  void put_msgbar(std::string_view) override {}
  void beep(int, int) override {}
  void wait_seconds(int) override {}
  void append_history() override {}
};

// One state record per ordered pair of units of every quantity, as the unit
// bar leaves it, so that a request only repoints conv_state. Without
// prefixes, or with "kilo" on the FROM unit.
std::vector<kvx::ConvState> all_pair_states(bool with_prefix) {
  std::vector<kvx::ConvState> states;
  for (const kvx::Quantity& q : kvx::quantities) {
    for (const kvx::UnitRecord& from : q.unit_records()) {
      for (const kvx::UnitRecord& to : q.unit_records()) {
        kvx::ConvState s;
        s.from_unit = from.name;
        s.to_unit = to.name;
        s.from_quantity = from.marker;
        s.to_quantity = to.marker;
        s.from_prefix = with_prefix ? "kilo" : kvx::no_prefix;
        s.to_prefix = kvx::no_prefix;
        s.prefix_flag = with_prefix ? "TRUE" : "FALSE";
        states.push_back(std::move(s));
      }
    }
  }
  return states;
}

struct Fixture {
  Fixture() { kvx::build_prefix_factors(); }
  NoopSeam seam;
  std::vector<kvx::ConvState> plain = all_pair_states(false);
  std::vector<kvx::ConvState> prefixed = all_pair_states(true);
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The do-nothing seam for one benchmark run. Installed per run, because the
// frame benchmarks run the whole program, which installs its own.
class NoopSeamInstalled {
 public:
  NoopSeamInstalled() { kvx::set_input_seam(&fixture().seam); }
  ~NoopSeamInstalled() { kvx::set_input_seam(nullptr); }
  NoopSeamInstalled(const NoopSeamInstalled&) = delete;
  NoopSeamInstalled& operator=(const NoopSeamInstalled&) = delete;
};

void run_requests(benchmark::State& state, std::vector<kvx::ConvState>& states) {
  const NoopSeamInstalled noop;
  for (auto _ : state) {
    for (kvx::ConvState& s : states) {
      kvx::conv_state = &s;
      benchmark::DoNotOptimize(kvx::get_input());
    }
  }
  kvx::reset_conv_state();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(states.size()));
}

void format_results(benchmark::State& state, std::vector<kvx::ConvState>& states) {
  const NoopSeamInstalled noop;
  std::vector<double> results;
  for (kvx::ConvState& s : states) {
    kvx::conv_state = &s;
    kvx::get_input();
    results.push_back(kvx::result_value);
  }
  kvx::reset_conv_state();
  std::string text;
  for (auto _ : state) {
    for (double v : results) {
      kvx::format_general_into(text, v, 12);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(results.size()));
}

void BM_ConversionRequest(benchmark::State& state) {
  run_requests(state, fixture().plain);
}
BENCHMARK(BM_ConversionRequest);

void BM_FormatOnly(benchmark::State& state) {
  format_results(state, fixture().plain);
}
BENCHMARK(BM_FormatOnly);

void BM_ConversionRequestWithPrefix(benchmark::State& state) {
  run_requests(state, fixture().prefixed);
}
BENCHMARK(BM_ConversionRequestWithPrefix);

void BM_FormatOnlyWithPrefix(benchmark::State& state) {
  format_results(state, fixture().prefixed);
}
BENCHMARK(BM_FormatOnlyWithPrefix);

}  // namespace
