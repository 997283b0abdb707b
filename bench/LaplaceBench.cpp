// The integrator against a loop that only evaluates the integrand as often:
// the arithmetic around the exponential should cost next to nothing.
//
//   build/bench/laplace_bench --benchmark_filter=Integrat

#include <benchmark/benchmark.h>

#include "core/Laplace.h"
#include "core/LaplaceDetail.h"

namespace {

using namespace laplace;

constexpr double kPrecisions[] = {1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};

void Arguments(benchmark::internal::Benchmark* b) {
  for (int z : {1, 5, 1000}) {
    for (int p = 0; p < 7; ++p) b->Args({z, p});
  }
}

// Reports the evaluations per call and the time per evaluation.
void countEvaluations(benchmark::State& state, std::int64_t evaluations) {
  state.counters["evals"] = double(evaluations);
  state.counters["ns/eval"] = benchmark::Counter(
      double(evaluations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ComputeLaplace(benchmark::State& state) {
  const double z = double(state.range(0));
  const double eps = kPrecisions[state.range(1)];
  detail::IntegrationStats stats;
  detail::ComputeLaplace(z, eps, nullptr, &stats);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLaplace(z, eps));
  countEvaluations(state, stats.evaluations);
}
BENCHMARK(BM_ComputeLaplace)->Apply(Arguments);

// The same evaluations at the same nodes, summed, and nothing else.
void BM_IntegrandLoop(benchmark::State& state) {
  const double z = double(state.range(0));
  const double eps = kPrecisions[state.range(1)];
  detail::IntegrationStats stats;
  detail::ComputeLaplace(z, eps, nullptr, &stats);
  const double step = z / double(stats.evaluations);
  for (auto _ : state) {
    Extended sum = 0;
    double t = 0;
    for (std::int64_t k = 0; k < stats.evaluations; ++k, t += step) sum += detail::Integrand(t);
    benchmark::DoNotOptimize(sum);
  }
  countEvaluations(state, stats.evaluations);
}
BENCHMARK(BM_IntegrandLoop)->Apply(Arguments);

// With a KeepGoing that never stops: the question costs a countdown per evaluation.
void BM_ComputeLaplaceWithKeepGoing(benchmark::State& state) {
  const double z = double(state.range(0));
  const double eps = kPrecisions[state.range(1)];
  const KeepGoing keepGoing = [](std::int64_t) { return true; };
  for (auto _ : state) benchmark::DoNotOptimize(ComputeLaplace(z, eps, keepGoing));
}
BENCHMARK(BM_ComputeLaplaceWithKeepGoing)->Args({1000, 6})->Args({5, 6})->Args({1, 3});
BENCHMARK(BM_ComputeLaplace)->Name("BM_ComputeLaplace/again")->Args({1000, 6})->Args({5, 6})->Args({1, 3});

}  // namespace
