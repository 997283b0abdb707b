// The integrator against a bare loop of as many calls of the C library's
// exponential: the arithmetic around the exponential should cost next to
// nothing, and our own exponential less than the library's.
//
//   build/bench/laplace_bench --benchmark_filter='ComputeLaplace|Loop|Huge' --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "core/Laplace.h"
#include "core/LaplaceDetail.h"

namespace {

using namespace laplace;

constexpr double kArguments[] = {1, 1.5, 2, 3, 5, 1000};
constexpr double kPrecisions[] = {1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
// Beyond this the integrand is 0 without an exponential.
constexpr double kZeroTail = 37.6;

// Every argument at every precision, as (index into kArguments, into kPrecisions).
void Arguments(benchmark::internal::Benchmark* b) {
  for (int z = 0; z < int(std::size(kArguments)); ++z) {
    for (int p = 0; p < int(std::size(kPrecisions)); ++p) b->Args({z, p});
  }
}

struct Integration {
  double z;
  double eps;
  detail::IntegrationStats stats;
};

Integration integration(const benchmark::State& state) {
  Integration i{kArguments[state.range(0)], kPrecisions[state.range(1)], {}};
  detail::ComputeLaplace(i.z, i.eps, nullptr, &i.stats);
  return i;
}

// Reports the evaluations per call and the time per evaluation.
void countEvaluations(benchmark::State& state, std::int64_t evaluations) {
  state.counters["evals"] = double(evaluations);
  state.counters["ns/eval"] = benchmark::Counter(
      double(evaluations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComputeLaplace(benchmark::State& state) {
  const Integration i = integration(state);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLaplace(i.z, i.eps));
  countEvaluations(state, i.stats.evaluations);
}
BENCHMARK(BM_ComputeLaplace)->Apply(Arguments);

// Calls f at as many nodes as the integration evaluates, spread over the same
// interval up to the zero tail, and sums the values: nothing else.
template <typename Function>
void evaluationLoop(benchmark::State& state, Function f) {
  const Integration i = integration(state);
  const double step = std::min(i.z, kZeroTail) / double(i.stats.evaluations);
  for (auto _ : state) {
    decltype(f(0.0)) sum = 0;
    double t = 0;
    for (std::int64_t k = 0; k < i.stats.evaluations; ++k, t += step) sum += f(t);
    benchmark::DoNotOptimize(sum);
  }
  countEvaluations(state, i.stats.evaluations);
}

void BM_IntegrandLoop(benchmark::State& state) { evaluationLoop(state, detail::Integrand); }
BENCHMARK(BM_IntegrandLoop)->Apply(Arguments);

// The yardstick: the C library's long double exponential at the same exponents −t²/2
// (the hardware's, also in the benchmarks of the software type).
void BM_ExplLoop(benchmark::State& state) {
  evaluationLoop(state, [](double t) { return std::exp(-static_cast<long double>(t) * t * 0.5L); });
}
BENCHMARK(BM_ExplLoop)->Apply(Arguments);

// Arguments whose sweep ends at the zero tail: once seconds (10^9 at 0,0001),
// hours or never.
void BM_HugeArgument(benchmark::State& state) {
  const double z = std::pow(10.0, double(state.range(0)));
  const double eps = kPrecisions[state.range(1)];
  detail::IntegrationStats stats;
  detail::ComputeLaplace(z, eps, nullptr, &stats);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLaplace(z, eps));
  countEvaluations(state, stats.evaluations);
}
BENCHMARK(BM_HugeArgument)->Args({9, 2})->Args({9, 6})->Args({20, 6})->Args({300, 6})->Unit(benchmark::kMicrosecond);

// With a KeepGoing that never stops: the question costs a countdown per evaluation.
void BM_ComputeLaplaceWithKeepGoing(benchmark::State& state) {
  const Integration i = integration(state);
  const KeepGoing keepGoing = [](std::int64_t) { return true; };
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLaplace(i.z, i.eps, keepGoing));
}
BENCHMARK(BM_ComputeLaplaceWithKeepGoing)->Args({5, 6})->Args({4, 6})->Args({0, 3});
BENCHMARK(BM_ComputeLaplace)->Name("BM_ComputeLaplace/again")->Args({5, 6})->Args({4, 6})->Args({0, 3});

}  // namespace
