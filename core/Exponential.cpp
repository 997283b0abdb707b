#include "core/Exponential.h"

#include <array>
#include <cassert>
#include <cstdint>

#include "core/ExponentialTables.h"

// e^u = e^−x for 0 < x < 2^10, in integer arithmetic on the bits.
//
// Reduction: k = ⌈x/L⌉ with L = ln2/65536, r = k·L − x ∈ [0, L), k = 65536a − 256j − i
// with 0 ≤ i, j < 256, so that
//     e^−x = 2^−a · 2^(j/256) · 2^(i/65536) · e^r.
// e^r is its Taylor polynomial of degree D in Horner's form, 2^(j/256) and 2^(i/65536)
// come from two tables, and 2^−a is the exponent. All of it is fixed point on N limbs of 64 bits
// with two integer bits: a value is A/2^(64N−2); one unit, ε = 2^−(64N−2).
//
// Error bound, in units ε, of the approximation V of W = 2^(j/256)·2^(i/65536)·e^r
// (W ∈ [1, 2)):
//   - r: x is exact on the wide grid of 2^−64(N+1) (its last bit is at least 2^−128,
//     since x > 2^−65 here); L is truncated to N+1 limbs, so k·L is off by less than
//     k·2^−64(N+1) < 2^−166 for N ≥ 2 (k < 2^26); r truncated to N limbs: |Δr| < 1.01.
//     e^r changes by e^r·Δr: less than 1.02.
//   - coefficients 1/n!: truncated, each off by less than 1; every Horner product is
//     truncated, off by less than 1; with r < L < 2^−16.5 these add up to less than
//     2/(1 − L) < 2.01.
//   - the Taylor tail beyond degree D: below r^(D+1)/(D+1)!·e^r, which is 2^−147 for
//     N = 2, D = 7 and 2^−267 for N = 4, D = 13, both below ε/16.
//   So the polynomial is within 1.02 + 2.01 + 0.07 < 3.2 of e^r (e^r < 1.0001); the
//   two-limb evaluation below adds a correction term, within 1.01 more: < 4.3.
//   - the two table values are truncated (< 1 each), their product too (< 1): it is
//     within 1 + 1.0001·1 + 2·1 < 4.1 of 2^(j/256)·2^(i/65536) (< 2);
//   - the last product is truncated (< 1):
//     |V − W| < 1 + 2·4.3 + 1.0001·4.1 < 13.8 units. kErrorUnits below is 16.
// Every truncation is downwards, and the constant terms 1 and 2^0 are exact, so V ≥ 1.
// How it is checked: the tests compare with 113-bit and 200-bit references, including
// arguments whose exact value lies within 2^−128 of a rounding boundary.
//
// Rounding (Ziv's strategy): when V lies more than 17 units from a rounding boundary (a
// midpoint between two extended values), the exact value rounds as V does (no boundary
// lies in between; e^−x is never exactly one for x ≠ 0, by
// Lindemann's theorem). Otherwise, rarely (about one random argument in 2^57), the
// same steps run on N = 4 limbs, whose bound of 13.8·2^−254 is far below the closeness to a
// boundary that any of the about 2^70 arguments may be expected to have (about
// 2^−(64+70), judged as if the bits of e^u were random); that result is rounded as it
// stands.

namespace laplace {

namespace {

using Limb = std::uint64_t;

// The one place that needs a 128-bit integer: a limb times a limb, as high and low limb.
// (A compiler without unsigned __int128 has an intrinsic for it.)
struct LimbProduct {
  Limb high;
  Limb low;
};

inline LimbProduct MultiplyLimbs(Limb a, Limb b) {
  __extension__ using Wide = unsigned __int128;
  const Wide p = static_cast<Wide>(a) * b;
  return {static_cast<Limb>(p >> 64), static_cast<Limb>(p)};
}

// A fixed-point value of N limbs, the least significant first: A/2^(64N−2).
template <int N>
using Fixed = std::array<Limb, N>;

// The table values are stored most significant limb first: the first N limbs are
// the value truncated to N limbs.
template <int N>
Fixed<N> Load(const Limb (&value)[exptables::kLimbs]) {
  Fixed<N> a;
  for (int i = 0; i < N; ++i) a[N - 1 - i] = value[i];
  return a;
}

template <int N>
Fixed<N> Add(Fixed<N> a, const Fixed<N>& b) {
  Limb carry = 0;
  for (int i = 0; i < N; ++i) {
    const Limb s = a[i] + carry;
    carry = s < carry;
    a[i] = s + b[i];
    carry += a[i] < b[i];
  }
  return a;
}

// a + units, for a count of units of the last bit.
template <int N>
Fixed<N> AddUnits(Fixed<N> a, Limb units) {
  for (int i = 0; i < N && units != 0; ++i) {
    a[i] += units;
    units = a[i] < units;
  }
  return a;
}

// a·b truncated to N limbs; both factors and the product below 4. Column by column,
// the least significant first, in a sum of three limbs (registers, not memory).
template <int N>
Fixed<N> Multiply(const Fixed<N>& a, const Fixed<N>& b) {
  Fixed<N> r;
  Limb sum0 = 0, sum1 = 0, sum2 = 0;
  Limb previous = 0;  // the column below
#pragma GCC unroll 8
  for (int column = 0; column < 2 * N; ++column) {
#pragma GCC unroll 4
    for (int i = 0; i < N; ++i) {
      if (column - i < 0 || column - i >= N) continue;
      auto [high, low] = MultiplyLimbs(a[i], b[column - i]);
      sum0 += low;
      high += sum0 < low;  // high ≤ 2^64 − 2: no overflow
      sum1 += high;
      sum2 += sum1 < high;
    }
    // The product's limb at this column is sum0; the result is the product/2^(64N−2).
    if (column >= N) r[column - N] = (previous >> 62) | (sum0 << 2);
    previous = sum0;
    sum0 = sum1;
    sum1 = sum2;
    sum2 = 0;
  }
  return r;
}

// e^r for 0 ≤ r < L by Horner's rule, every product truncated.
template <int N, int Degree>
Fixed<N> ExpOfReduced(const Fixed<N>& r) {
  Fixed<N> s = Load<N>(exptables::kInverseFactorial[Degree]);
  for (int n = Degree - 1; n >= 0; --n) s = Add<N>(Multiply<N>(s, r), Load<N>(exptables::kInverseFactorial[n]));
  return s;
}

// s·m·2^−(64+shift) for s on two limbs and m on one, truncated: a 192-bit product
// shifted right by 64 + shift bits (0 < shift < 64).
Fixed<2> TimesLimb(const Fixed<2>& s, Limb m, int shift) {
  const LimbProduct top = MultiplyLimbs(s[1], m);
  const LimbProduct bottom = MultiplyLimbs(s[0], m);
  const Limb middle = top.low + bottom.high;
  const Limb upper = top.high + (middle < top.low);
  return {(middle >> shift) | (upper << (64 - shift)), upper >> shift};
}

// The same on two limbs, faster: r = y + rLow with y = ⌊r·2^80⌋·2^−80, held in one
// limb, and rLow < 2^−80. Horner's rule runs on e^y, each step two limbs times one;
// the steps from 1/7! to 1/4!, whose errors weigh y^4 < 2^−66 less, on one limb in
// units of 2^−68 (their values are below 2^−4.5). Then e^r = e^y·(1 + rLow + …), where
// rLow²/2 < 2^−161 is below a unit, and e^y·rLow needs only the top limb of e^y (the
// rest weighs < 2^−16 units). The errors: each two-limb step truncates once, as in the
// general case, and y is exact; the one-limb steps add less than 2^−6 units, the
// correction less than 1.01: the general case's bound with one unit more.
template <>
Fixed<2> ExpOfReduced<2, 7>(const Fixed<2>& r) {
  const Limb y = (r[1] << 18) | (r[0] >> 46);      // r·2^126 < 2^109.5, so y·2^80 < 2^63.5
  const Limb rLow = r[0] & ((Limb{1} << 46) - 1);  // units of 2^−126
  const auto coefficient = [](int n) -> const Limb(&)[exptables::kLimbs] { return exptables::kInverseFactorial[n]; };

  Limb t = (coefficient(7)[0] << 6) | (coefficient(7)[1] >> 58);  // units of 2^−68
  for (int n = 6; n >= 4; --n)
    t = (MultiplyLimbs(t, y).high >> 16) + ((coefficient(n)[0] << 6) | (coefficient(n)[1] >> 58));
  Fixed<2> s = {t << 58, t >> 6};  // to units of 2^−126
  for (int n = 3; n >= 0; --n) s = Add<2>(TimesLimb(s, y, 16), Load<2>(coefficient(n)));

  const LimbProduct correction = MultiplyLimbs(s[1], rLow);  // s·rLow, in units of 2^−126 after >> 62
  return AddUnits<2>(s, (correction.high << 2) | (correction.low >> 62));
}

// The reduction works on N + 2 limbs: an integer limb on top of N + 1 fraction limbs,
// W/2^64(N+1), wide enough to hold x exactly.
template <int N>
using Wide = std::array<Limb, N + 2>;

template <int N>
Wide<N> WideOf(Limb m, int e) {  // m·2^e, with 2^−128 ≤ 2^e and m·2^e < 2^10
  Wide<N> w{};
  const int p = e + 64 * (N + 1);  // the position of m's last bit
  const int q = p / 64;
  const int b = p % 64;
  w[q] = m << b;
  if (b != 0) w[q + 1] = m >> (64 - b);
  return w;
}

template <int N>
Wide<N> Ln2Over65536Times(Limb k) {  // k·(ln2/65536 truncated to N + 1 limbs), exact
  Wide<N> w{};
  Limb carry = 0;
  for (int i = 0; i <= N; ++i) {
    auto [high, low] = MultiplyLimbs(exptables::kLn2Over65536[N - i], k);
    low += carry;
    high += low < carry;
    w[i] = low;
    carry = high;
  }
  w[N + 1] = carry;
  return w;
}

template <int N>
bool SubtractFrom(Wide<N>& a, const Wide<N>& b) {  // a −= b; true when it goes below 0
  Limb borrow = 0;
  for (int i = 0; i < N + 2; ++i) {
    const Limb d = a[i] - b[i];
    const Limb next = (a[i] < b[i]) + (d < borrow);
    a[i] = d - borrow;
    borrow = next;
  }
  return borrow != 0;
}

template <int N>
bool Less(const Wide<N>& a, const Wide<N>& b) {
  for (int i = N + 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// The approximation of e^−x: V·2^−a, V within kErrorUnits of 2^(j/256)·2^(i/65536)·e^r.
template <int N>
struct Approximation {
  Fixed<N> v;
  int a;
};

constexpr Limb kErrorUnits = 16;

template <int N, int Degree>
Approximation<N> Approximate(Limb m, int e, Limb k) {
  static_assert(N >= 2 && N + 1 <= 5 && N <= exptables::kLimbs && Degree <= exptables::kDegree);
  const Wide<N> x = WideOf<N>(m, e);
  Wide<N> ln2Over65536{};  // the bound of r: L truncated to N + 1 limbs
  for (int i = 0; i <= N; ++i) ln2Over65536[i] = exptables::kLn2Over65536[N - i];
  Wide<N> r;
  for (;;) {  // k is an estimate off by at most one: settle it on the exact r
    r = Ln2Over65536Times<N>(k);
    if (SubtractFrom<N>(r, x)) {
      ++k;
    } else if (!Less<N>(r, ln2Over65536)) {
      --k;
    } else {
      break;
    }
  }
  Fixed<N> reduced;  // r < L: the integer limb is 0; truncate to N limbs
  for (int i = 0; i < N; ++i) reduced[i] = (r[i + 1] >> 2) | (r[i + 2] << 62);

  const Fixed<N> s = ExpOfReduced<N, Degree>(reduced);
  const Limb a = (k + 65535) / 65536;
  const Limb q = 65536 * a - k;  // 256j + i
  const Fixed<N> power =
      Multiply<N>(Load<N>(exptables::kPowerOfTwo[q / 256]), Load<N>(exptables::kFinePowerOfTwo[q % 256]));
  return {Multiply<N>(power, s), static_cast<int>(a)};
}

// V ∈ [1, 4) rounded to 64 bits, to nearest with ties upwards: V ≈ significand·2^exponent.
struct Rounded {
  Limb significand;
  int exponent;
};

template <int N>
Rounded Round(const Fixed<N>& v) {
  const Limb top = v[N - 1];
  const Limb next = v[N - 2];
  const bool twoOrMore = (top >> 63) != 0;
  Rounded r{twoOrMore ? top : (top << 1) | (next >> 63), twoOrMore ? -62 : -63};
  const Limb half = twoOrMore ? next >> 63 : (next >> 62) & 1;
  if (half != 0 && ++r.significand == 0) {
    r.significand = Limb{1} << 63;
    ++r.exponent;
  }
  return r;
}

// Whether every value within kErrorUnits of V rounds as V does: the bits below V's last
// significand bit lie farther than that from the midpoint, in units of the last bit of V.
// (Across a power of two nothing changes: 2 is no midpoint, and V rounds to it from both
// sides.)
bool FarFromMidpoint(const Fixed<2>& v) {
  const bool twoOrMore = (v[1] >> 63) != 0;
  const Limb rest = twoOrMore ? v[0] : v[0] & ~(Limb{1} << 63);
  const Limb half = twoOrMore ? Limb{1} << 63 : Limb{1} << 62;
  const Limb distance = rest > half ? rest - half : half - rest;
  return distance > kErrorUnits + 1;
}

Extended Make(const Rounded& r, int a) { return FromBits({false, r.significand, r.exponent - a}); }

}  // namespace

Extended Exp(Extended u) {
  const ExtendedBits bits = BitsOf(u);
  const Limb m = bits.significand;  // x = −u = m·2^e
  const int e = bits.exponent;
  assert((bits.negative || m == 0) && (m >> 63 != 0 || e < -128) && e <= -54);
  const Extended one = FromBits({false, Limb{1} << 63, -63});
  // x ≤ 2^−65: 1 − x < e^−x < 1 lies above the midpoint 1 − 2^−65 below 1 (or is 1).
  if (e < -128 || (e == -128 && m == Limb{1} << 63)) return one;

  // k ≈ ⌈x·65536/ln2⌉ from 64 bits of 65536/ln2·2^47 (the product is m·c·2^(e−47));
  // the reduction corrects it by one where needed.
  const int shift = 47 - e;  // ≥ 101
  const Limb k = (shift >= 128 ? 0 : MultiplyLimbs(m, exptables::k65536OverLn2).high >> (shift - 64)) + 1;

  const Approximation<2> fast = Approximate<2, 7>(m, e, k);
  if (FarFromMidpoint(fast.v)) return Make(Round<2>(fast.v), fast.a);

  const Approximation<4> slow = Approximate<4, 13>(m, e, k);
  return Make(Round<4>(slow.v), slow.a);
}

}  // namespace laplace
