#pragma once

#include <limits>

namespace laplace {

// The arithmetic of the calculator: base 2, 64-bit significand, 15-bit exponent
// (the x87 80-bit format). Doubles convert to it exactly; every rounding to a
// double is an explicit store.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the calculator needs the 80-bit extended type (64-bit significand)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384);

// Rounds an extended intermediate to the double that stores it (nearest, ties to even).
inline double stored(Extended x) { return static_cast<double>(x); }

}  // namespace laplace
