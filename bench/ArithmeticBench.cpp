// The software extended type's operations against the x87's, on the same
// operands: what each costs in the integrator's inner loop.
//
//   build/bench/laplace_bench --benchmark_filter=Arithmetic

#include <benchmark/benchmark.h>

#include <cfloat>
#include <random>
#include <vector>

#include "core/SoftExtended.h"

namespace {

using laplace::SoftExtended;

constexpr int kCount = 1024;

// Each draw from [0.5, 2.0) is divided by 3 or 7 in T, so the operands carry full significands and
// lie in about [0.07, 0.67). The fixed seed gives every T the same sequence, so both types see
// equal operands.
template <class T>
struct Operands {
  std::vector<T> a, b;
  std::vector<double> d;
  Operands() {
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> around1(0.5, 2.0);
    for (int k = 0; k < kCount; ++k) {
      d.push_back(around1(rng));
      // Full 64-bit significands, as the integrator's intermediates have.
      a.push_back(T(d.back()) / T(3));
      // Each index takes two draws in order, d's first and then b's.
      b.push_back(T(around1(rng)) / T(7));
    }
  }
};

template <class T, class Op>
void run(benchmark::State& state, Op op) {
  const Operands<T> x;
  std::vector<decltype(op(x, 0))> out(kCount);
  for (auto _ : state) {
    for (int k = 0; k < kCount; ++k) out[k] = op(x, k);
    // Together with ClobberMemory, this keeps the stores to out from being dropped as unused.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Each iteration computes kCount results, so the items rate counts single operations.
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <class T>
void BM_ArithmeticAdd(benchmark::State& state) {
  run<T>(state, [](const Operands<T>& x, int k) { return x.a[k] + x.b[k]; });
}
template <class T>
void BM_ArithmeticMultiply(benchmark::State& state) {
  run<T>(state, [](const Operands<T>& x, int k) { return x.a[k] * x.b[k]; });
}
template <class T>
void BM_ArithmeticDivide(benchmark::State& state) {
  run<T>(state, [](const Operands<T>& x, int k) { return x.a[k] / x.b[k]; });
}
template <class T>
void BM_ArithmeticFromDouble(benchmark::State& state) {
  run<T>(state, [](const Operands<T>& x, int k) { return T(x.d[k]); });
}
template <class T>
void BM_ArithmeticToDouble(benchmark::State& state) {
  run<T>(state, [](const Operands<T>& x, int k) { return static_cast<double>(x.a[k]); });
}

#define LAPLACE_ARITHMETIC(T)                     \
  BENCHMARK_TEMPLATE(BM_ArithmeticAdd, T);        \
  BENCHMARK_TEMPLATE(BM_ArithmeticMultiply, T);   \
  BENCHMARK_TEMPLATE(BM_ArithmeticDivide, T);     \
  BENCHMARK_TEMPLATE(BM_ArithmeticFromDouble, T); \
  BENCHMARK_TEMPLATE(BM_ArithmeticToDouble, T)

LAPLACE_ARITHMETIC(SoftExtended);
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// This is registered only where long double has the x87 format, with a 64-bit significand and a
// maximum exponent of 16384.
LAPLACE_ARITHMETIC(long double);
#endif

}  // namespace
