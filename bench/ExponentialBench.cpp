// The integrand's exponential against the C library's expl on the same arguments:
// those of the integrand, −t²/2 for t spread over [0, 37.6], and the whole domain.
//
//   build/bench/laplace_bench --benchmark_filter=Exp --benchmark_repetitions=5

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/Exponential.h"
#include "core/LaplaceDetail.h"

namespace {

using namespace laplace;

// 0: the integrand's arguments for t in [0, 6] (where the integrator spends its time);
// 1: uniform over the domain [kExpUnderflow, 0].
std::vector<Extended> Spread(int kind) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Extended> u(4096);
  for (Extended& x : u) {
    const double t = 6.0 * unit(rng);
    x = kind == 0 ? -Extended(t) * t * 0.5L : detail::kExpUnderflow * Extended(unit(rng));
  }
  return u;
}

template <Extended (*F)(Extended)>
void Run(benchmark::State& state) {
  const std::vector<Extended> u = Spread(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (Extended x : u) benchmark::DoNotOptimize(F(x));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * u.size()));
}

Extended LibraryExp(Extended u) { return std::exp(u); }

void BM_Exp(benchmark::State& state) { Run<Exp>(state); }
void BM_Expl(benchmark::State& state) { Run<LibraryExp>(state); }

BENCHMARK(BM_Exp)->Arg(0)->Arg(1);
BENCHMARK(BM_Expl)->Arg(0)->Arg(1);

}  // namespace
