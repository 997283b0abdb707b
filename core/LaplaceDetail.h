#pragma once

// The integrator with its counters exposed, for tests and benchmarks.

#include <cstdint>

#include "core/Exponential.h"
#include "core/Laplace.h"

namespace laplace::detail {

// e^x for x below this is beneath the smallest normal double: the exponential
// of the integrand gives exactly 0 there (for |t| beyond about 37.6).
constexpr Extended kExpUnderflow = FromBits({true, 0xb1195eebd5e691ef, -54});  // ln(2^−1022): −708.39641853226410622

// e^(−t²/2), with t² formed in extended: (−t)·t, then ·0.5, then the exponential.
inline Extended Integrand(double t) {
  const Extended x = -Extended(t) * t * Extended(0.5);
  return x < kExpUnderflow ? Extended(0) : Exp(x);
}

struct IntegrationStats {
  int refinements = 0;           // halvings of the step
  std::int64_t evaluations = 0;  // calls of the integrand
};

// ComputeLaplace, optionally asking keepGoing and reporting its counters.
Extended ComputeLaplace(double z, double eps, const KeepGoing* keepGoing, IntegrationStats* stats);

}  // namespace laplace::detail
