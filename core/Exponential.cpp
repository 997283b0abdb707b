#include "core/Exponential.h"

#include <array>
#include <cassert>
#include <cstdint>

#include "core/ExponentialTables.h"

// e^u = e^−x for 0 < x < 2^10, in integer arithmetic on the bits.
//
// Reduction: k = ⌈x/L⌉ with L = ln2/256, r = k·L − x ∈ [0, L), k = 256a − j with
// 0 ≤ j < 256, so that
//     e^−x = 2^−a · 2^(j/256) · e^r.
// e^r is its Taylor polynomial of degree D in Horner's form, 2^(j/256) comes from a
// table, and 2^−a is the exponent. All of it is fixed point on N limbs of 64 bits
// with two integer bits: a value is A/2^(64N−2); one unit, ε = 2^−(64N−2).
//
// Error bound, in units ε, of the approximation V of W = 2^(j/256)·e^r (W ∈ [1, 2)):
//   - r: x is exact on the wide grid of 2^−64(N+1) (its last bit is at least 2^−128,
//     since x > 2^−65 here); L is truncated to N+1 limbs, so k·L is off by less than
//     k·2^−64(N+1) < 2^−170 for N ≥ 2 (k < 2^18); r truncated to N limbs: |Δr| < 1.01.
//     e^r changes by e^r·Δr: less than 1.02.
//   - coefficients 1/n!: truncated, each off by less than 1; every Horner product is
//     truncated, off by less than 1; with r < L < 2^−8.5 these add up to less than
//     2/(1 − L) < 2.01.
//   - the Taylor tail beyond degree D: below r^(D+1)/(D+1)!·e^r, which is 2^−131 for
//     N = 2, D = 11 and 2^−270 for N = 4, D = 22, both below ε/16.
//   So the polynomial is within 1.02 + 2.01 + 0.07 < 3.2 of e^r (e^r < 1.003); the
//   two-limb evaluation below adds a correction term, within 1.01 more: < 4.3.
//   - 2^(j/256) is truncated (< 1) and the last product too (< 1):
//     |V − W| < 1 + 2·4.3 + 1.003·1 < 10.7 units. kErrorUnits below is 16.
// Every truncation is downwards, and the constant terms 1 and 2^0 are exact, so V ≥ 1.
// How it is checked: the tests compare with 113-bit and 200-bit references, including
// arguments whose exact value lies within 2^−128 of a rounding boundary.
//
// Rounding (Ziv's strategy): when V − 17 and V + 16 units round to the same extended
// value, the exact one rounds to it as well (no rounding boundary, a midpoint between
// two extended values, lies in between; e^−x is never exactly one for x ≠ 0, by
// Lindemann's theorem). Otherwise, rarely (about one random argument in 2^57), the
// same steps run on N = 4 limbs, whose bound of 8.5·2^−254 is far below the closeness to a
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

// a + units or a − units, for a small count of units of the last bit.
template <int N>
Fixed<N> AddUnits(Fixed<N> a, Limb units) {
  for (int i = 0; i < N && units != 0; ++i) {
    a[i] += units;
    units = a[i] < units;
  }
  return a;
}

template <int N>
Fixed<N> SubtractUnits(Fixed<N> a, Limb units) {
  for (int i = 0; i < N && units != 0; ++i) {
    const Limb before = a[i];
    a[i] -= units;
    units = a[i] > before;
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

// The same on two limbs, faster: r = y + rLow with y = ⌊r·2^72⌋·2^−72, held in one
// limb, and rLow < 2^−72. Horner's rule runs on e^y, each step two limbs times one;
// the steps from 1/11! to 1/7!, whose errors weigh y^7 < 2^−59 less, on one limb in
// units of 2^−76 (their values are below 2^−12). Then e^r = e^y·(1 + rLow + …), where
// rLow²/2 < 2^−145 is below a unit, and e^y·rLow needs only the top limb of e^y (the
// rest weighs < 2^−8 units). The errors: each two-limb step truncates once, as in the
// general case, and y is exact; the one-limb steps add less than 2^−8 units, the
// correction less than 1.01: the general case's bound with one unit more.
template <>
Fixed<2> ExpOfReduced<2, 11>(const Fixed<2>& r) {
  const Limb y = (r[1] << 10) | (r[0] >> 54);      // r·2^126 < 2^117.5, so y·2^72 < 2^63.5
  const Limb rLow = r[0] & ((Limb{1} << 54) - 1);  // units of 2^−126
  const auto coefficient = [](int n) -> const Limb(&)[exptables::kLimbs] { return exptables::kInverseFactorial[n]; };

  Limb t = (coefficient(11)[0] << 14) | (coefficient(11)[1] >> 50);  // units of 2^−76
  for (int n = 10; n >= 7; --n)
    t = (MultiplyLimbs(t, y).high >> 8) + ((coefficient(n)[0] << 14) | (coefficient(n)[1] >> 50));
  Fixed<2> s = {t << 50, t >> 14};  // to units of 2^−126
  for (int n = 6; n >= 0; --n) s = Add<2>(TimesLimb(s, y, 8), Load<2>(coefficient(n)));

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
Wide<N> Ln2Over256Times(Limb k) {  // k·(ln2/256 truncated to N + 1 limbs), exact
  Wide<N> w{};
  Limb carry = 0;
  for (int i = 0; i <= N; ++i) {
    auto [high, low] = MultiplyLimbs(exptables::kLn2Over256[N - i], k);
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

// The approximation of e^−x: V·2^−a, V within kErrorUnits of 2^(j/256)·e^r.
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
  const Wide<N> ln2Over256 = Ln2Over256Times<N>(1);
  Wide<N> r;
  for (;;) {  // k is an estimate off by at most one: settle it on the exact r
    r = Ln2Over256Times<N>(k);
    if (SubtractFrom<N>(r, x)) {
      ++k;
    } else if (!Less<N>(r, ln2Over256)) {
      --k;
    } else {
      break;
    }
  }
  Fixed<N> reduced;  // r < L: the integer limb is 0; truncate to N limbs
  for (int i = 0; i < N; ++i) reduced[i] = (r[i + 1] >> 2) | (r[i + 2] << 62);

  const Fixed<N> s = ExpOfReduced<N, Degree>(reduced);
  const Limb a = (k + 255) / 256;
  const Limb j = 256 * a - k;
  return {Multiply<N>(Load<N>(exptables::kPowerOfTwo[j]), s), static_cast<int>(a)};
}

// V ∈ [1, 4) rounded to 64 bits, to nearest with ties upwards: V ≈ significand·2^exponent.
struct Rounded {
  Limb significand;
  int exponent;
  bool operator==(const Rounded&) const = default;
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

  // k ≈ ⌈x·256/ln2⌉ from 64 bits of 256/ln2·2^55 (the product is m·c·2^(e−55)); the
  // reduction corrects it by one where needed.
  const int shift = 55 - e;  // ≥ 109
  const Limb k = (shift >= 128 ? 0 : MultiplyLimbs(m, exptables::k256OverLn2).high >> (shift - 64)) + 1;

  const Approximation<2> fast = Approximate<2, 11>(m, e, k);
  const Rounded low = Round<2>(SubtractUnits<2>(fast.v, kErrorUnits + 1));
  const Rounded high = Round<2>(AddUnits<2>(fast.v, kErrorUnits));
  if (low == high) return Make(low, fast.a);

  const Approximation<4> slow = Approximate<4, 22>(m, e, k);
  return Make(Round<4>(slow.v), slow.a);
}

}  // namespace laplace
