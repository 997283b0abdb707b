// Building a table's texts against the bare integrations for the same arguments
// (formatting and bookkeeping should add little to the integrals themselves),
// and on every core against one thread.
//
//   build/bench/laplace_bench --benchmark_filter=Table --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <thread>

#include "core/Laplace.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/ValueTable.h"

namespace {

using namespace laplace;

struct TableCase {
  const char16_t* step;
  const char16_t* last;
  const char16_t* precision;
};

constexpr TableCase kTables[] = {
    {u"0,01", u"5", u"0,0001"}, {u"0,01", u"5", u"0,00000001"}, {u"0,01", u"4000", u"0,01"},  // 100 000 rows
};

TableRequest request(const benchmark::State& state) {
  SetDecimalSeparator(u',');
  const TableCase& c = kTables[state.range(0)];
  return ReadTableRequest(c.step, c.last, c.precision);
}

// The second argument is the number of threads: 0 for one a core.
void BM_BuildValueTable(benchmark::State& state) {
  const TableRequest r = request(state);
  const auto threads = unsigned(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(BuildValueTable(r, {}, threads));
  state.counters["cells"] = 4.0 * r.rows;
  state.counters["threads"] = threads ? threads : std::thread::hardware_concurrency();
}
BENCHMARK(BM_BuildValueTable)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareIntegrations(benchmark::State& state) {
  const TableRequest r = request(state);
  for (auto _ : state) {
    double z = 0;
    for (int cell = 0; cell < 4 * r.rows; ++cell, z = stored(Extended(z) + r.step)) {
      benchmark::DoNotOptimize(ComputeLaplace(z, r.eps));
    }
  }
  state.counters["cells"] = 4.0 * r.rows;
}
BENCHMARK(BM_BareIntegrations)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_BuildValueTableWithKeepGoing(benchmark::State& state) {
  const TableRequest r = request(state);
  const auto threads = unsigned(state.range(1));
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildValueTable(
        r, [](std::int64_t) { return true; }, threads));
}
BENCHMARK(BM_BuildValueTableWithKeepGoing)
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

namespace {

void BM_FormatFixed(benchmark::State& state) {
  SetDecimalSeparator(u',');
  const Extended value = ComputeLaplace(1.25, 1e-4);
  for (auto _ : state) benchmark::DoNotOptimize(FormatFixed(value, int(state.range(0))));
}
BENCHMARK(BM_FormatFixed)->Arg(2)->Arg(4)->Arg(8);

}  // namespace
