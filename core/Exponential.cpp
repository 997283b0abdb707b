#include "core/Exponential.h"

#include <array>
#include <cassert>
#include <cstdint>

#include "core/ExponentialTables.h"
#include "core/Wide.h"

// e^u = e^−x for 0 < x < 2^10, in integer arithmetic on the bits.
//
// Reduction: x = k·L − r with L = ln2/65536 and a small r ≥ 0, k = 65536a − 256j − i with
// 0 ≤ i, j < 256, so that
//     e^−x = 2^−a · 2^(j/256) · 2^(i/65536) · e^r.
// 2^(j/256) and 2^(i/65536) come from two tables, 2^−a is the exponent, and e^r is a short
// Taylor polynomial. W = 2^(j/256)·2^(i/65536)·e^r lies in [1, 2.0001); V approximates it.
//
// First approximation, on two limbs (values in units of 2^−126 unless said otherwise):
//   - k is the estimate ⌊x/L⌋ − 1 or ⌊x/L⌋ from one product, plus 3, so that L < r ≤ 3L
//     (< 2^−14.9) without settling k; W < 2^(1 + 2/65536). With L truncated to 2^−142,
//     r comes out exactly as R·2^−142 for R = k·L' − x, computed modulo 2^128 (it is
//     positive and below 2^127.1); L' < L by less than 2^−142, so r is short of the true
//     k·L − x by less than k·2^−142 < 2^−116, and e^r by less than 2^−115.9.
//   - e^r − 1 = r + r²/2 + r²·H, H = r/6 + r²/24 + r³/120 + r⁴/720 + (a tail below 2^−87):
//     H by Horner's rule on the top limb of r (truncated by less than 2^−78), every sum
//     truncated to units of 2^−66 (the coefficients too): each error weighs at most one
//     unit of 2^−66 and is damped by r before the next, so H falls short by less than
//     2^−80·(1 + 0.67 + 1.04 + 0.01) < 2.8·2^−80; r² on two limbs in units of 2^−156 with
//     the product of the low limbs left out (< 3 such units); r²/2 truncated to 2^−142
//     (< 2^−142); r²·H from the top limb of r² (short by < 2^−92·2^−17.3) truncated to
//     2^−142: in all P ≤ e^r − 1 within 2.8·2^−80·2^−29.88 + 2^−109.3 + 2^−115.9 + 4·2^−142
//     < 2^−107.5.
//   - the table values are truncated (< 1 unit each); their product on two limbs leaves
//     out the low limbs' product and truncates the two cross products (< 3·2^−124): T·F
//     within 2·2·2^−126 + 3·2^−124 = 2^−122 of the exact product.
//   - V = T·F + T·F·P, the second product as the first (< 3·2^−140) shifted to 2^−126
//     (< 1 unit): |V − W| < 2^−122·1.0001 + 2.0001·2^−107.5 + 2^−125.8 < 2^−106.4,
//     which is 2^19.6 units: kErrorUnits below is 2^20.
// Every truncation is downwards, so V ≤ W; and W > 1 + L, so V ≥ 1.
//
// Rounding (Ziv's strategy): when V lies more than kErrorUnits from a rounding boundary (a
// midpoint between two extended values), the exact value rounds as V does (no boundary
// lies in between; e^−x is never exactly such a midpoint for x ≠ 0, by Lindemann's
// theorem). Otherwise, rarely (about one random argument in 2^42), the general steps below
// run on N = 4 limbs, whose bound of 11.6·2^−254 is far below the closeness to a boundary
// that any of the about 2^70 arguments may be expected to have (about 2^−(64+70), judged
// as if the bits of e^u were random); that result is rounded as it stands.
//
// The general steps, on N limbs of 64 bits with two integer bits (a value is A/2^(64N−2);
// one unit, ε = 2^−(64N−2)): k settled to ⌈x/L⌉ so that 0 ≤ r < L, e^r by Horner's rule of
// degree D, both table values and every product on N limbs. Error bound, in units ε:
//   - r: x is exact on the wide grid of 2^−64(N+1) (its last bit is at least 2^−128,
//     since x > 2^−65 here); L is truncated to N+1 limbs, so k·L is off by less than
//     k·2^−64(N+1) < 2^−166 for N ≥ 2 (k < 2^26); r truncated to N limbs: |Δr| < 1.01.
//     e^r changes by e^r·Δr: less than 1.02.
//   - coefficients 1/n!: truncated, each off by less than 1; every Horner product is
//     truncated, off by less than 1; with r < L < 2^−16.5 these add up to less than
//     2/(1 − L) < 2.01.
//   - the Taylor tail beyond degree D: below r^(D+1)/(D+1)!·e^r, which is 2^−267 for
//     N = 4, D = 13, below ε/16.
//   So the polynomial is within 1.02 + 2.01 + 0.07 < 3.2 of e^r (e^r < 1.0001).
//   - the two table values are truncated (< 1 each), their product too (< 1): it is
//     within 1 + 1.0001·1 + 2·1 < 4.1 of 2^(j/256)·2^(i/65536) (< 2);
//   - the last product is truncated (< 1):
//     |V − W| < 1 + 2·3.2 + 1.0001·4.1 < 11.6 units.
// How both bounds are checked: the tests compare with 113-bit and 200-bit references,
// including arguments whose exact value lies within 2^−128 of a rounding boundary. The
// first bound was also measured once against the second approximation on 2·10^7 random
// arguments (the integrand's, the whole domain, every binade): W − V was never negative
// and at most 2^19.04 units.

namespace laplace {

namespace {

using Limb = std::uint64_t;

// The one place that needs a 128-bit integer: a limb times a limb, as high and low
// limb, through the core's one 64 × 64 → 128 product (core/Wide.h).
struct LimbProduct {
  Limb high;
  Limb low;
};

inline LimbProduct MultiplyLimbs(Limb a, Limb b) {
  const wide::U128 p = wide::Mul(a, b);
  return {p.hi, p.lo};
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

// The approximation of e^−x: V·2^−a, V within the bound of its path of 2^(j/256)·2^(i/65536)·e^r.
template <int N>
struct Approximation {
  Fixed<N> v;
  int a;
};

template <int N, int Degree>
Approximation<N> Approximate(Limb m, int e, Limb k) {
  static_assert(N >= 3 && N + 1 <= 5 && N <= exptables::kLimbs && Degree <= exptables::kDegree);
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

// V ∈ [1, 4), given by its top two limbs (two integer bits), rounded to 64 bits, to nearest
// with ties upwards: V ≈ significand·2^exponent.
struct Rounded {
  Limb significand;
  int exponent;
};

Rounded Round(Limb top, Limb next) {
  const bool twoOrMore = (top >> 63) != 0;
  Rounded r{twoOrMore ? top : (top << 1) | (next >> 63), twoOrMore ? -62 : -63};
  // Without a branch on the rounding bit, which is a coin toss: up to 2^64 carries into
  // the exponent, as 2^63·2.
  const Limb half = twoOrMore ? next >> 63 : (next >> 62) & 1;
  r.significand += half;
  const Limb carry = r.significand < half;
  r.significand |= carry << 63;
  r.exponent += static_cast<int>(carry);
  return r;
}

Extended Make(const Rounded& r, int a) { return FromBits({false, r.significand, r.exponent - a}); }

// The first approximation, on two limbs (see the bound above).

// A value on two limbs, in units given where it is used.
struct Pair {
  Limb high;
  Limb low;
};

Pair Add(Pair a, Pair b) {
  const Limb low = a.low + b.low;
  return {a.high + b.high + (low < b.low), low};
}

// a·b/2^64, truncated, without the product of the low limbs: short by less than 3 units.
Pair MultiplyPairs(Pair a, Pair b) {
  const LimbProduct top = MultiplyLimbs(a.high, b.high);
  return Add(Add({top.high, top.low}, {0, MultiplyLimbs(a.high, b.low).high}), {0, MultiplyLimbs(a.low, b.high).high});
}

// ⌊1/n!·2^66⌋ and L truncated to 2^−142 (two limbs), from the tables (ln2/65536 has 16
// leading zero bits there, 1/n! two integer bits).
constexpr Limb InverseFactorial66(int n) {
  return (exptables::kInverseFactorial[n][0] << 4) | (exptables::kInverseFactorial[n][1] >> 60);
}
constexpr Pair kLn2Over65536At142 = {(exptables::kLn2Over65536[0] << 14) | (exptables::kLn2Over65536[1] >> 50),
                                     (exptables::kLn2Over65536[1] << 14) | (exptables::kLn2Over65536[2] >> 50)};

// V in units of 2^−126 for k = 65536a − 256j − i with L < k·L − x ≤ 3L.
struct FirstApproximation {
  Pair v;
  int a;
};

constexpr Limb kErrorUnits = Limb{1} << 20;

FirstApproximation ApproximateFirst(Limb m, int e, Limb k) {
  // R = k·L' − x in units of 2^−142, exact modulo 2^128, which holds it; x = m·2^(s−142).
  const int s = e + 142;  // 14 ≤ s ≤ 88
  const Pair x = s < 64 ? Pair{m >> (64 - s), m << s} : Pair{m << (s - 64), 0};
  const LimbProduct kLow = MultiplyLimbs(k, kLn2Over65536At142.low);
  const Limb kHigh = k * kLn2Over65536At142.high;  // only its low limb counts modulo 2^128
  const Pair r = {kLow.high + kHigh - x.high - (kLow.low < x.low), kLow.low - x.low};

  // H = r/6 + r²/24 + r³/120 + r⁴/720 on the top limb of r (units of 2^−78): the sums
  // in units of 2^−66, H in units of 2^−80.
  Limb sum = InverseFactorial66(6);
  for (int n = 5; n >= 3; --n) sum = InverseFactorial66(n) + (MultiplyLimbs(sum, r.high).high >> 14);
  const Limb h = MultiplyLimbs(sum, r.high).high;

  // r² in units of 2^−156: r.high² + 2·r.high·r.low/2^64.
  const LimbProduct square = MultiplyLimbs(r.high, r.high);
  const Limb cross = MultiplyLimbs(r.high, r.low).high;
  const Pair rSquared = Add(Add({square.high, square.low}, {0, cross}), {0, cross});

  // P = e^r − 1 = r + r²/2 + r²·H in units of 2^−142.
  const Pair halfSquare = {rSquared.high >> 15, (rSquared.high << 49) | (rSquared.low >> 15)};
  const LimbProduct squareH = MultiplyLimbs(rSquared.high, h);  // units of 2^−172
  const Pair p = Add(Add(r, halfSquare), {squareH.high >> 30, (squareH.high << 34) | (squareH.low >> 30)});

  const Limb a = (k + 65535) / 65536;
  const Limb q = 65536 * a - k;  // 256j + i
  const Limb(&t)[exptables::kLimbs] = exptables::kPowerOfTwo[q / 256];
  const Limb(&f)[exptables::kLimbs] = exptables::kFinePowerOfTwo[q % 256];
  const Pair tf = MultiplyPairs({t[0], t[1]}, {f[0], f[1]});          // units of 2^−124
  const Pair power = {(tf.high << 2) | (tf.low >> 62), tf.low << 2};  // units of 2^−126
  const Pair tfp = MultiplyPairs(power, p);                           // units of 2^−140
  return {Add(power, {tfp.high >> 14, (tfp.high << 50) | (tfp.low >> 14)}), static_cast<int>(a)};
}

// Whether every value within kErrorUnits of V (in units of 2^−126) rounds as V does: the
// bits below V's last significand bit lie farther than that from the midpoint, in units of
// the last bit of V. (Across a power of two nothing changes: 2 is no midpoint, and V
// rounds to it from both sides.)
bool FarFromMidpoint(Pair v) {
  const bool twoOrMore = (v.high >> 63) != 0;
  const Limb rest = twoOrMore ? v.low : v.low & ~(Limb{1} << 63);
  const Limb half = twoOrMore ? Limb{1} << 63 : Limb{1} << 62;
  const Limb distance = rest > half ? rest - half : half - rest;
  return distance > kErrorUnits;
}

}  // namespace

Extended Exp(Extended u) {
  if (IsNaN(u)) return u;  // an integration of a NaN argument ends in NaN, as it would with expl
  const ExtendedBits bits = BitsOf(u);
  const Limb m = bits.significand;  // x = −u = m·2^e
  const int e = bits.exponent;
  assert((bits.negative || m == 0) && (m >> 63 != 0 || e < -128) && e <= -54);
  // x ≤ 2^−65: 1 − x < e^−x < 1 lies above the midpoint 1 − 2^−65 below 1 (or is 1).
  if (e < -128 || (e == -128 && m == Limb{1} << 63)) return FromBits({false, Limb{1} << 63, -63});

  // ⌊x·65536/ln2⌋ or one less, from 64 bits of 65536/ln2·2^47 (the product is m·c·2^(e−47)).
  const int shift = 47 - e;  // ≥ 101
  const Limb estimate = shift >= 128 ? 0 : MultiplyLimbs(m, exptables::k65536OverLn2).high >> (shift - 64);

  FirstApproximation v = ApproximateFirst(m, e, estimate + 3);
  if (!FarFromMidpoint(v.v)) {
    const Approximation<4> second = Approximate<4, 13>(m, e, estimate + 1);
    v = {{second.v[3], second.v[2]}, second.a};
  }
  return Make(Round(v.v.high, v.v.low), v.a);
}

}  // namespace laplace
