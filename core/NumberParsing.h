#pragma once

#include <string_view>

#include "core/Extended.h"

namespace laplace {

// The one locale setting that reading and writing numbers use. Process-wide,
// written only on the user-interface thread (at start-up and on a locale change).
char16_t DecimalSeparator();
void SetDecimalSeparator(char16_t separator);

// Reads a number: [blanks][sign]digits[S digits][E[sign]digits][blanks], S the
// decimal separator. The value is formed in extended and rounded to a double.
// Throws EConvertError for a text that is not a number or beyond the extended
// range, EOverflow for a value beyond the double range.
double ParseNumber(std::u16string_view text);

// The number of characters after the last decimal separator of the step text:
// the decimals that the table's argument column shows. ERangeError when the
// text holds no separator.
int DigitsFromStepText(std::u16string_view text);

// value · 10^power from tables of the nearest extended powers of ten.
Extended ScaleByPowerOfTen(Extended value, int power);

}  // namespace laplace
