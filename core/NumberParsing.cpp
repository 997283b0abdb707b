#include "core/NumberParsing.h"

#include <cmath>
#include <string>

#include "core/Errors.h"
#include "core/Utf8.h"

namespace laplace {

namespace {

char16_t decimalSeparator = u'.';

// Powers of ten as the nearest extended values, written as their bits by
// scripts/power-tables.py (the tests check them against the C library's
// correctly rounded strtold where long double is the extended type).
constexpr Extended kPowersUpTo31[32] = {
    FromBits({false, 0x8000000000000000, -63}),  // 1e0
    FromBits({false, 0xa000000000000000, -60}),  // 1e1
    FromBits({false, 0xc800000000000000, -57}),  // 1e2
    FromBits({false, 0xfa00000000000000, -54}),  // 1e3
    FromBits({false, 0x9c40000000000000, -50}),  // 1e4
    FromBits({false, 0xc350000000000000, -47}),  // 1e5
    FromBits({false, 0xf424000000000000, -44}),  // 1e6
    FromBits({false, 0x9896800000000000, -40}),  // 1e7
    FromBits({false, 0xbebc200000000000, -37}),  // 1e8
    FromBits({false, 0xee6b280000000000, -34}),  // 1e9
    FromBits({false, 0x9502f90000000000, -30}),  // 1e10
    FromBits({false, 0xba43b74000000000, -27}),  // 1e11
    FromBits({false, 0xe8d4a51000000000, -24}),  // 1e12
    FromBits({false, 0x9184e72a00000000, -20}),  // 1e13
    FromBits({false, 0xb5e620f480000000, -17}),  // 1e14
    FromBits({false, 0xe35fa931a0000000, -14}),  // 1e15
    FromBits({false, 0x8e1bc9bf04000000, -10}),  // 1e16
    FromBits({false, 0xb1a2bc2ec5000000, -7}),   // 1e17
    FromBits({false, 0xde0b6b3a76400000, -4}),   // 1e18
    FromBits({false, 0x8ac7230489e80000, 0}),    // 1e19
    FromBits({false, 0xad78ebc5ac620000, 3}),    // 1e20
    FromBits({false, 0xd8d726b7177a8000, 6}),    // 1e21
    FromBits({false, 0x878678326eac9000, 10}),   // 1e22
    FromBits({false, 0xa968163f0a57b400, 13}),   // 1e23
    FromBits({false, 0xd3c21bcecceda100, 16}),   // 1e24
    FromBits({false, 0x84595161401484a0, 20}),   // 1e25
    FromBits({false, 0xa56fa5b99019a5c8, 23}),   // 1e26
    FromBits({false, 0xcecb8f27f4200f3a, 26}),   // 1e27
    FromBits({false, 0x813f3978f8940984, 30}),   // 1e28
    FromBits({false, 0xa18f07d736b90be5, 33}),   // 1e29
    FromBits({false, 0xc9f2c9cd04674edf, 36}),   // 1e30
    FromBits({false, 0xfc6f7c4045812296, 39}),   // 1e31
};
constexpr Extended kPowersOf32[16] = {
    // 10^(32·k); entry 0 is unused
    FromBits({false, 0x8000000000000000, -63}),   // 1e0
    FromBits({false, 0x9dc5ada82b70b59e, 43}),    // 1e32
    FromBits({false, 0xc2781f49ffcfa6d5, 149}),   // 1e64
    FromBits({false, 0xefb3ab16c59b14a3, 255}),   // 1e96
    FromBits({false, 0x93ba47c980e98ce0, 362}),   // 1e128
    FromBits({false, 0xb616a12b7fe617aa, 468}),   // 1e160
    FromBits({false, 0xe070f78d3927556b, 574}),   // 1e192
    FromBits({false, 0x8a5296ffe33cc930, 681}),   // 1e224
    FromBits({false, 0xaa7eebfb9df9de8e, 787}),   // 1e256
    FromBits({false, 0xd226fc195c6a2f8c, 893}),   // 1e288
    FromBits({false, 0x81842f29f2cce376, 1000}),  // 1e320
    FromBits({false, 0x9fa42700db900ad2, 1106}),  // 1e352
    FromBits({false, 0xc4c5e310aef8aa17, 1212}),  // 1e384
    FromBits({false, 0xf28a9c07e9b09c59, 1318}),  // 1e416
    FromBits({false, 0x957a4ae1ebf7f3d4, 1425}),  // 1e448
    FromBits({false, 0xb83ed8dc0795a262, 1531}),  // 1e480
};
constexpr Extended kPowersOf512[10] = {
    // 10^(512·k); entry 0 is unused
    FromBits({false, 0x8000000000000000, -63}),    // 1e0
    FromBits({false, 0xe319a0aea60e91c7, 1637}),   // 1e512
    FromBits({false, 0xc976758681750c17, 3338}),   // 1e1024
    FromBits({false, 0xb2b8353b3993a7e4, 5039}),   // 1e1536
    FromBits({false, 0x9e8b3b5dc53d5de5, 6740}),   // 1e2048
    FromBits({false, 0x8ca554c020a1f0a6, 8441}),   // 1e2560
    FromBits({false, 0xf9895d25d88b5a8b, 10141}),  // 1e3072
    FromBits({false, 0xdd5dc8a2bf27f3f8, 11842}),  // 1e3584
    FromBits({false, 0xc46052028a20979b, 13543}),  // 1e4096
    FromBits({false, 0xae3511626ed559f0, 15244}),  // 1e4608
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
  if (power <= -kPowerLimit) return Extended(0);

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
  Extended mantissa = Extended(0);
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
  if (IsInfinite(mantissa) || IsInfinite(value)) notANumber(text);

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
