// The cost of one --batch line (split, value read, names looked up, the
// conversion request, the 12-digit format, the answer appended) against
// formatting its result alone, and against formatting it into the output.
// The input is all 2434 ordered pairs of units of every quantity,
// "1.5<TAB>FROM<TAB>TO", repeated to a million lines.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/typed_conversion.h"
#include "units/base/catalogue.h"
#include "units/base/result_format.h"
#include "units/conversion.h"

namespace {

constexpr std::size_t batch_lines = 1'000'000;

struct BatchInput {
  BatchInput() {
    std::vector<std::string> pairs;
    for (const kvx::Quantity& q : kvx::quantities) {
      for (const kvx::UnitRecord& from : q.unit_records()) {
        for (const kvx::UnitRecord& to : q.unit_records()) {
          pairs.push_back("1.5\t" + kvx::utf8_text(from.name()) + "\t" + kvx::utf8_text(to.name()) +
                          "\n");
        }
      }
    }
    for (std::size_t i = 0; i < batch_lines; ++i) {
      text += pairs[i % pairs.size()];
    }
    // The results the batch gives, for the format alone.
    std::vector<double> pair_results;
    for (const kvx::Quantity& q : kvx::quantities) {
      for (const kvx::UnitRecord& from : q.unit_records()) {
        for (const kvx::UnitRecord& to : q.unit_records()) {
          pair_results.push_back(
              *kvx::convert(1.5, *kvx::side_named(from.name()), *kvx::side_named(to.name())));
        }
      }
    }
    for (std::size_t i = 0; i < batch_lines; ++i) {
      results.push_back(pair_results[i % pair_results.size()]);
    }
  }
  std::string text;
  std::vector<double> results;
};

const BatchInput& input() {
  static const BatchInput in;
  return in;
}

void BM_BatchLine(benchmark::State& state) {
  const BatchInput& in = input();
  kvx::Batch batch({}, [](std::string_view) {});
  std::string out;
  out.reserve(in.text.size());
  for (auto _ : state) {
    out.clear();
    batch.convert_lines(in.text, out);
    benchmark::DoNotOptimize(out.data());
  }
  if (batch.failures() != 0) {
    state.SkipWithError("a line of the batch failed");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch_lines));
}
BENCHMARK(BM_BatchLine)->Unit(benchmark::kMillisecond);

void BM_BatchFormatOnly(benchmark::State& state) {
  const BatchInput& in = input();
  std::string text;
  for (auto _ : state) {
    for (double v : in.results) {
      kvx::format_general_into(text, v, 12);
      benchmark::DoNotOptimize(text.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch_lines));
}
BENCHMARK(BM_BatchFormatOnly)->Unit(benchmark::kMillisecond);

// The same results formatted into the batch's output: each result and its
// line end appended, as the batch writes them.
void BM_BatchFormatOutput(benchmark::State& state) {
  const BatchInput& in = input();
  std::string text;
  std::string out;
  out.reserve(in.text.size());
  for (auto _ : state) {
    out.clear();
    for (double v : in.results) {
      kvx::format_general_into(text, v, 12);
      out += text;
      out += '\n';
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(batch_lines));
}
BENCHMARK(BM_BatchFormatOutput)->Unit(benchmark::kMillisecond);

}  // namespace
