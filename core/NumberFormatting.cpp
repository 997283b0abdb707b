#include "core/NumberFormatting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/Errors.h"
#include "core/Logarithm.h"
#include "core/NumberParsing.h"

namespace laplace {

namespace {

constexpr int kSignificantDigits = 9;
constexpr int kFormDigits = 18;             // digits of the intermediate decimal form
constexpr int kMaxDecimals = 18;            // decimals written; more are cut, not rounded
constexpr int kDigitsWithoutEffect = 5000;  // more decimals than this write the same text

// A value as 0.d₁d₂d₃… × 10^exponent; no digits stands for zero.
struct DecimalForm {
  int exponent = 0;
  bool negative = false;
  std::string digits;  // at most 9 once rounded
};

// Floor division, also for negative dividends.
int floorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// The 18 leading decimal digits of a non-zero |value|, with their exponent.
// d₁ may be 0 below about 10^−200, where the estimate of the exponent runs one
// too high; only the 10^18 test corrects it, and only upwards.
struct EighteenDigits {
  int exponent;
  std::array<char, kFormDigits> digits;
};

EighteenDigits eighteenDigits(Extended value) {
  // ⌊log₁₀|value|⌋ + 1 or one less, from log₁₀ 2 ≈ 19728/65536.
  int exponent = floorDiv(Ilogb(value) * 19728, 65536) + 1;
  Extended y = RoundToEven(ScaleByPowerOfTen(Abs(value), kFormDigits - exponent));
  if (y >= Extended(1e18)) {
    y = RoundToEven(y / 10);
    ++exponent;
  }
  EighteenDigits form{exponent, {}};
  auto integer = ToUInt64(y);
  for (int k = kFormDigits - 1; k >= 0; --k, integer /= 10) form.digits[k] = char('0' + integer % 10);
  return form;
}

// Keeps `kept` digits, rounding half away from zero on the digit after them
// (on the decimal digits, not the value: 0.15 is a double below 0.15 and stays 0,1).
DecimalForm roundDigits(const EighteenDigits& all, int kept) {
  DecimalForm form{all.exponent, false, std::string(all.digits.data(), kept)};
  if (all.digits[kept] >= '5') {
    while (!form.digits.empty() && form.digits.back() == '9') form.digits.pop_back();
    if (form.digits.empty()) {
      form.digits.assign(1, '1');
      ++form.exponent;
    } else {
      ++form.digits.back();
    }
  } else {
    while (!form.digits.empty() && form.digits.back() == '0') form.digits.pop_back();
  }
  return form;
}

DecimalForm decimalForm(Extended value, int decimals) {
  if (value == 0) return {};
  const EighteenDigits all = eighteenDigits(value);
  const int position = all.exponent + decimals;
  if (position < 0) return {};
  DecimalForm form = roundDigits(all, std::min(position, kSignificantDigits));
  form.negative = SignBit(value) && !form.digits.empty();
  return form;
}

std::u16string scientific(const DecimalForm& form, int decimals) {
  std::u16string text = form.negative ? u"-" : u"";
  text += char16_t(form.digits[0]);
  if (form.digits.size() > 1) {
    text += DecimalSeparator();
    text.append(form.digits.begin() + 1, form.digits.end());
  }
  std::string exponent = std::to_string(form.exponent - 1);
  const int width = decimals <= 4 ? decimals : 1;
  if (int(exponent.size()) < width) exponent.insert(0, width - exponent.size(), '0');
  text += u'E';
  text.append(exponent.begin(), exponent.end());
  return text;
}

std::u16string fixed(const DecimalForm& form, int decimals) {
  std::u16string text = form.negative ? u"-" : u"";
  // The integer part, then the decimals: leading zeros for E < 0, the digits
  // left over, zeros to fill.
  std::size_t next = 0;
  if (form.exponent <= 0) {
    text += u'0';
  } else {
    for (int k = 0; k < form.exponent; ++k, ++next) {
      text += next < form.digits.size() ? char16_t(form.digits[next]) : u'0';
    }
  }
  const int shown = std::min(decimals, kMaxDecimals);
  if (shown > 0) {
    text += DecimalSeparator();
    std::u16string fraction(std::min(std::max(-form.exponent, 0), shown), u'0');
    for (; next < form.digits.size() && int(fraction.size()) < shown; ++next) {
      fraction += char16_t(form.digits[next]);
    }
    fraction.resize(shown, u'0');
    text += fraction;
  }
  return text;
}

}  // namespace

std::u16string FormatFixed(Extended value, int digits) {
  if (IsNaN(value)) return u"NAN";
  if (IsInfinite(value)) return value < 0 ? u"-INF" : u"INF";
  // Keeps exponent + digits within int. The exponent of a non-zero extended value
  // is at least −4950, so from 4960 decimals on all nine digits are kept anyway.
  digits = std::clamp(digits, 0, kDigitsWithoutEffect);
  const DecimalForm form = decimalForm(value, digits);
  return form.exponent > kSignificantDigits ? scientific(form, digits) : fixed(form, digits);
}

int DigitsFromPrecision(double eps) {
  if (!(eps > 0) || std::isinf(eps)) {
    throw EInvalidOp("Число десятичных знаков определено только для положительной конечной точности");
  }
  const Extended quotient = -Ln(Extended(eps)) / Ln(Extended(10));
  // Rounding to a double first brings 6 + 2·10⁻¹⁷ (for 0.000001) back to 6.
  return int(std::ceil(stored(quotient)));
}

}  // namespace laplace
