#pragma once

#include "core/Extended.h"

namespace laplace {

// e^u rounded to the nearest extended value (ties to even), for u from the
// integrand's underflow bound, ln 2^−1022 ≈ −708.396, up to 0 (−0 and 0 give 1);
// a NaN gives NaN. Other arguments are outside its contract.
// The result is a property of u alone: integer arithmetic on the bits computes it,
// the same on every machine.
Extended Exp(Extended u);

}  // namespace laplace
