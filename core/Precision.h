#pragma once

#include <string_view>

namespace laplace {

// The precisions that the calculator computes with: finer than 0.00000001 gains
// no shown digit (the value column shows at most 8 decimals of it) and may never
// converge in double sums; coarser than 1 would show negative decimals. Both
// ends are the doubles nearest to the texts "0,00000001" and "1".
constexpr double kFinestPrecision = 1e-8;
constexpr double kCoarsestPrecision = 1;

// Reads a precision text: ParseNumber's errors, then ERangeError naming the text
// when the number lies outside [kFinestPrecision, kCoarsestPrecision].
double ReadPrecision(std::u16string_view text);

// ERangeError naming the value when eps lies outside that range or is NaN:
// the integrator's guard against callers that bypass ReadPrecision.
void CheckPrecision(double eps);

}  // namespace laplace
