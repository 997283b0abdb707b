#include "core/Logarithm.h"

#include <array>
#include <bit>

namespace laplace {

namespace {

// A fixed-point number of 320 bits in two's complement: limb 0 holds the integer
// part, limbs 1 to 4 the fraction; limb 0 comes first, most significant.
using Fixed = std::array<std::uint64_t, 5>;

Fixed add(const Fixed& a, const Fixed& b) {
  Fixed sum{};
  std::uint64_t carry = 0;
  for (int k = 4; k >= 0; --k) {
    const std::uint64_t s = a[k] + carry;
    carry = s < carry;
    sum[k] = s + b[k];
    carry += sum[k] < s;
  }
  return sum;
}

Fixed negated(const Fixed& a) {
  Fixed complement{};
  for (int k = 0; k < 5; ++k) complement[k] = ~a[k];
  return add(complement, Fixed{0, 0, 0, 0, 1});
}

// a·b for fractions below 1 (limb 0 zero), truncated to 256 fraction bits.
Fixed mulFractions(const Fixed& a, const Fixed& b) {
  std::array<std::uint64_t, 9> product{};  // product[i + j] collects limb a[i]·b[j]
  for (int i = 4; i >= 1; --i) {
    std::uint64_t carry = 0;
    for (int j = 4; j >= 1; --j) {
      wide::U128 p = wide::Add(wide::Mul(a[i], b[j]), {0, carry});
      p = wide::Add(p, {0, product[i + j]});
      product[i + j] = p.lo;
      carry = p.hi;
    }
    product[i] += carry;
  }
  return {0, product[1], product[2], product[3], product[4]};
}

// a·n for a small n ≥ 0, exact while the integer part fits in its limb.
Fixed mulSmall(const Fixed& a, std::uint64_t n) {
  Fixed out{};
  std::uint64_t carry = 0;
  for (int k = 4; k >= 0; --k) {
    const wide::U128 p = wide::Add(wide::Mul(a[k], n), {0, carry});
    out[k] = p.lo;
    carry = p.hi;
  }
  return out;
}

// ⌊a / n⌋ for a non-negative a.
Fixed divSmall(const Fixed& a, std::uint64_t n) {
  Fixed out{};
  std::uint64_t rest = 0;
  for (int k = 0; k < 5; ++k) {
    const auto [q, r] = wide::Div({rest, a[k]}, n);
    out[k] = q;
    rest = r;
  }
  return out;
}

bool isZero(const Fixed& a) { return (a[0] | a[1] | a[2] | a[3] | a[4]) == 0; }

// ln(1 + f) = f − f²/2 + f³/3 − … for |f| ≤ 1/2, f = ±g. Each product and
// quotient is truncated (at most 2^−256 each, 2^−246 over the ~256 terms).
Fixed lnOnePlus(const Fixed& g, bool negative) {
  Fixed plus{}, minus{};
  Fixed power = g;
  for (std::uint64_t n = 1; !isZero(power); ++n) {
    const Fixed term = divSmall(power, n);
    // For f < 0 every term is subtracted; for f > 0 the even ones.
    Fixed& sum = negative || n % 2 == 0 ? minus : plus;
    sum = add(sum, term);
    power = mulFractions(power, g);
  }
  return add(plus, negated(minus));
}

const Fixed& ln2() {
  static const Fixed value = negated(lnOnePlus(Fixed{0, std::uint64_t(1) << 63, 0, 0, 0}, true));
  return value;
}

// Rounds a fixed-point value to extended, the bits below the 128 kept as a sticky bit.
Extended toExtended(Fixed a) {
  const bool negative = (a[0] >> 63) != 0;
  if (negative) a = negated(a);
  int top = 0;
  while (top < 4 && a[top] == 0) ++top;
  if (top == 4 && a[4] == 0) return Extended(0);
  const int lead = std::countl_zero(a[top]);
  // The 128 bits from the leading one on, then whatever is left below them.
  const auto limb = [&](int k) { return k < 5 ? a[k] : std::uint64_t(0); };
  auto bits = [&](int k) { return lead == 0 ? limb(k) : (limb(k) << lead) | (limb(k + 1) >> (64 - lead)); };
  const wide::U128 m{bits(top), bits(top + 1)};
  bool sticky = (lead == 0 ? limb(top + 2) : limb(top + 2) << lead) != 0;
  for (int k = top + 3; k < 5; ++k) sticky = sticky || a[k] != 0;
  const int q = 64 * (1 - top) - lead - 128;  // limb 0's last bit is 2^0
  return FromRaw(soft::RoundToRaw(negative, m, q, sticky));
}

}  // namespace

Extended Ln(Extended x) {
  if (IsNaN(x)) return x + x;
  if (x == 0) return -std::numeric_limits<Extended>::infinity();
  if (x < 0) return FromRaw(soft::kDefaultNaN);
  if (IsInfinite(x)) return x;
  ExtendedBits b = BitsOf(x);
  const int n = std::countl_zero(b.significand);  // subnormals
  b.significand <<= n;
  // x = (significand/2^63)·2^e; above √2 it is taken as (significand/2^64)·2^(e+1),
  // so that |f| ≤ √2 − 1 in x = (1 + f)·2^e.
  int e = b.exponent - n + 63;
  const bool high = b.significand > 0xb504f333f9de6484;  // ⌊√2·2^63⌋
  if (high) ++e;
  // |f| as a 256-bit fraction: |significand − 2^63|·2^−63, or |significand − 2^64|·2^−64.
  const std::uint64_t distance = high ? 0 - b.significand : b.significand - soft::kTopBit;
  Fixed sum = lnOnePlus(Fixed{0, high ? distance : distance << 1, 0, 0, 0}, high);
  const Fixed scaled = mulSmall(ln2(), std::uint64_t(e < 0 ? -e : e));
  sum = add(sum, e < 0 ? negated(scaled) : scaled);
  return toExtended(sum);
}

}  // namespace laplace
