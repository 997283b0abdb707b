#pragma once

#include <string>

#include "core/Extended.h"

namespace laplace {

// The value with 9 significant digits and `digits` decimals (at most 18 written),
// scientific notation from ten integer digits on; "INF", "-INF", "NAN".
std::u16string FormatFixed(Extended value, int digits);

// The decimals that a precision asks for: ⌈−log₁₀ eps⌉ (0.0001 → 4).
int DigitsFromPrecision(double eps);

}  // namespace laplace
