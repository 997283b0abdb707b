#pragma once

// The integrator with its counters exposed, for tests and benchmarks.

#include <cstdint>

#include "core/Laplace.h"

namespace laplace::detail {

struct IntegrationStats {
  int refinements = 0;            // halvings of the step
  std::int64_t evaluations = 0;  // calls of the integrand
};

// ComputeLaplace, optionally asking keepGoing and reporting its counters.
Extended ComputeLaplace(double z, double eps, const KeepGoing* keepGoing, IntegrationStats* stats);

}  // namespace laplace::detail
