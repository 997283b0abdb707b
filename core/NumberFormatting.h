#pragma once

#include <string>

#include "core/Extended.h"

namespace laplace {

// The value with 9 significant digits and `digits` decimals (at most 18 written),
// scientific notation from ten integer digits on; "INF", "-INF", "NAN". Defined
// for every int: a negative digits writes as 0 does, and anything from 5000 on
// as 5000 does (beyond the smallest extended value's decimals nothing changes).
std::u16string FormatFixed(Extended value, int digits);

// The decimals that a precision asks for: ⌈−log₁₀ eps⌉ (0.0001 → 4, 0.5 → 1,
// 1E300 → −300), for every positive finite eps. EInvalidOp for eps ≤ 0, NaN or
// infinity, where the logarithm gives no integer.
int DigitsFromPrecision(double eps);

}  // namespace laplace
