#pragma once

#include <cstdint>
#include <functional>

#include "core/Extended.h"

namespace laplace {

// Φ(z) = 2/√(2π) · ∫₀ᶻ e^(−t²/2) dt by the composite Simpson rule, halving the
// step until |M − T|·h ≤ eps. Odd in z. The result is handed on unrounded.
// An infinite z gives Φ's limit ±1, a NaN z gives NaN; an eps outside
// [kFinestPrecision, kCoarsestPrecision] (core/Precision.h) or NaN throws
// ERangeError before any work.
Extended ComputeLaplace(double z, double eps);

// Asked now and then during a long integration with the number of step
// halvings done so far; returning false stops the computation with EAbort.
using KeepGoing = std::function<bool(std::int64_t done)>;

// The same computation, bit for bit, with a way to stop it.
Extended ComputeLaplace(double z, double eps, const KeepGoing& keepGoing);

}  // namespace laplace
