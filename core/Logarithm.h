#pragma once

#include "core/Extended.h"

namespace laplace {

// The natural logarithm, computed in integers so that either extended type gets
// the same bits: correctly rounded unless ln x lies within 2^−103 of a unit in
// the last place from the midpoint between two extended values (none is known).
// Ln(±0) = −∞, Ln(+∞) = +∞, Ln(1) = +0; NaN for NaN and below zero.
Extended Ln(Extended x);

}  // namespace laplace
