#include "core/NumberParsing.h"

#include <cmath>
#include <string>

#include "core/Errors.h"
#include "core/Utf8.h"

namespace laplace {

namespace {

char16_t decimalSeparator = u'.';

// Powers of ten as the nearest extended values. A decimal literal with the L
// suffix is converted by the compiler to the nearest long double; the tests
// check every entry against the C library's correctly rounded strtold.
constexpr Extended kPowersUpTo31[32] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L,
};
constexpr Extended kPowersOf32[16] = {  // 10^(32·k); entry 0 is unused
    1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L, 1e192L, 1e224L,
    1e256L, 1e288L, 1e320L, 1e352L, 1e384L, 1e416L, 1e448L, 1e480L,
};
constexpr Extended kPowersOf512[10] = {  // 10^(512·k); entry 0 is unused
    1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
    1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L,
};

constexpr int kPowerLimit = 5120;
constexpr int kExponentStop = 500;  // an exponent is read until it reaches this

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

[[noreturn]] void notANumber(std::u16string_view text) { throw EConvertError(Quoted(text) + " не является числом"); }

}  // namespace

char16_t DecimalSeparator() { return decimalSeparator; }

void SetDecimalSeparator(char16_t separator) { decimalSeparator = separator; }

Extended ScaleByPowerOfTen(Extended value, int power) {
  if (power == 0) return value;
  if (power >= kPowerLimit) return std::numeric_limits<Extended>::infinity();
  if (power <= -kPowerLimit) return 0.0L;

  const int m = power < 0 ? -power : power;
  const Extended f1 = kPowersUpTo31[m % 32];
  const int k2 = (m / 32) % 16;
  const int k3 = m / 512;
  // Each product or quotient rounds once, so up to 10^27 the scaling is exact
  // to the last bit; negative powers divide rather than multiply by a reciprocal.
  if (power > 0) {
    value *= f1;
    if (k2 != 0) value *= kPowersOf32[k2];
    if (k3 != 0) value *= kPowersOf512[k3];
  } else {
    value /= f1;
    if (k2 != 0) value /= kPowersOf32[k2];
    if (k3 != 0) value /= kPowersOf512[k3];
  }
  return value;
}

double ParseNumber(std::u16string_view text) {
  const char16_t separator = DecimalSeparator();
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < text.size() ? text[k] : u'\0'; };

  while (at(i) == u' ') ++i;
  const bool negative = at(i) == u'-';
  if (at(i) == u'+' || at(i) == u'-') ++i;

  // The mantissa as an integer, rounded to extended after every step: exact
  // while below 2^64, that is for up to 19 significant digits.
  Extended mantissa = 0.0L;
  bool hasMantissa = false;
  int decimals = 0;
  for (bool afterSeparator = false;; ++i) {
    if (isDigit(at(i))) {
      mantissa = mantissa * 10;
      mantissa = mantissa + (at(i) - u'0');
      decimals += afterSeparator;
    } else if (at(i) == separator && separator != u'\0' && !afterSeparator) {
      afterSeparator = true;
    } else {
      break;
    }
    hasMantissa = true;
  }
  if (!hasMantissa) notANumber(text);

  // "5E" and "5E-" are 5; digits are read until the exponent reaches 500.
  int exponent = 0;
  if (at(i) == u'E' || at(i) == u'e') {
    ++i;
    const bool negativeExponent = at(i) == u'-';
    if (at(i) == u'+' || at(i) == u'-') ++i;
    while (exponent < kExponentStop && isDigit(at(i))) exponent = exponent * 10 + (text[i++] - u'0');
    if (negativeExponent) exponent = -exponent;
  }

  while (at(i) == u' ') ++i;
  if (i != text.size()) notANumber(text);

  Extended value = ScaleByPowerOfTen(mantissa, exponent - decimals);
  if (negative) value = -value;  // so "-0" is negative zero

  // Overflow of the extended range makes the text invalid, even where the
  // scaling would have brought an overflowed mantissa back down.
  if (std::isinf(mantissa) || std::isinf(value)) notANumber(text);

  // The second rounding, after the extended one: deliberate, so a long text may
  // land one unit away from the double nearest to its decimal value.
  const double result = stored(value);
  if (std::isinf(result)) {
    throw EOverflow("Число " + Quoted(text) + " вне диапазона чисел двойной точности");
  }
  return result;
}

int DigitsFromStepText(std::u16string_view text) {
  const auto last = text.rfind(DecimalSeparator());
  if (last == std::u16string_view::npos) {
    const char16_t separator = DecimalSeparator();
    throw ERangeError("В шаге " + Quoted(text) + " нет десятичного разделителя " + Quoted({&separator, 1}));
  }
  return int(text.size() - last - 1);
}

}  // namespace laplace
