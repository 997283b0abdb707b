/*
 * Enforces the precision range [kFinestPrecision, kCoarsestPrecision]. ReadPrecision parses a text
 * and then checks it, while CheckPrecision checks a value already in hand. Both report a miss
 * through outOfDomain, one ERangeError whose message quotes the rejected text and states both
 * bounds.
 */
#include "core/Precision.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/Errors.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Utf8.h"

namespace laplace {

namespace {

bool inDomain(double eps) { return eps >= kFinestPrecision && eps <= kCoarsestPrecision; }  // false for NaN

[[noreturn]] void outOfDomain(const std::string& quoted) {
  throw ERangeError("Точность " + quoted + " вне допустимых пределов: нужно число от " +
                    ToUtf8(FormatFixed(kFinestPrecision, 8)) + " до " + ToUtf8(FormatFixed(kCoarsestPrecision, 0)));
}

}  // namespace

double ReadPrecision(std::u16string_view text) {
  const double eps = ParseNumber(text);
  if (!inDomain(eps)) outOfDomain(Quoted(text));
  return eps;
}

void CheckPrecision(double eps) {
  if (inDomain(eps)) return;
  // The shortest text that reads back as eps, with the current separator.
  char digits[32];
  // The shortest to_chars form of a double takes at most 24 characters, so 32 always holds it; NaN
  // becomes "nan".
  std::u16string text(digits, std::to_chars(digits, digits + sizeof digits, eps).ptr);
  std::replace(text.begin(), text.end(), u'.', DecimalSeparator());
  outOfDomain(Quoted(text));
}

}  // namespace laplace
