#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "core/Exponential.h"
#include "core/Extended.h"
#include "core/LaplaceDetail.h"
#include "tests/core/Random.h"

#ifdef LAPLACE_HAVE_QUADMATH
#include <quadmath.h>
#endif

namespace laplace {
namespace {

// The 80 bits of x, so that −0 differs from +0 and every last unit shows.
std::string Hex(Extended x) {
  const Raw80 raw = RawOf(x);
  char out[24];
  std::snprintf(out, sizeof out, "%04x:%016llx", unsigned(raw.signExponent),
                static_cast<unsigned long long>(raw.significand));
  return out;
}

using Limits = std::numeric_limits<Extended>;

struct BitsCase {
  Extended value;
  ExtendedBits bits;
};

TEST(ExtendedBits, ReadsSignSignificandAndExponent) {
  const BitsCase cases[] = {
      {1.0, {false, 1ULL << 63, -63}},
      {-1.5, {true, 3ULL << 62, -63}},
      {1 - Extended(0x1p-64), {false, ~0ULL, -64}},  // the largest value below 1
      {Limits::max(), {false, ~0ULL, 16384 - 64}},
      {-Limits::min(), {true, 1ULL << 63, -16382 - 63}},        // least normal
      {Limits::denorm_min(), {false, 1, -16445}},               // least subnormal
      {96 * Limits::denorm_min(), {false, 3ULL << 5, -16445}},  // a subnormal keeps the least exponent
      {0.0, {false, 0, -16445}},
      {-0.0, {true, 0, -16445}},
  };
  for (const BitsCase& c : cases) {
    const ExtendedBits b = BitsOf(c.value);
    EXPECT_EQ(b.negative, c.bits.negative) << Hex(c.value);
    EXPECT_EQ(b.significand, c.bits.significand) << Hex(c.value);
    EXPECT_EQ(b.exponent, c.bits.exponent) << Hex(c.value);
    EXPECT_EQ(Hex(FromBits(c.bits)), Hex(c.value));
  }
}

TEST(ExtendedBits, MakesValuesFromUnnormalizedSignificands) {
  const BitsCase cases[] = {
      {3072.0, {false, 3, 10}},
      {-0.75, {true, 3, -2}},
      {Limits::denorm_min(), {false, 1, -16445}},
      {3 * Limits::denorm_min(), {false, 6, -16446}},  // shifts right into the subnormals
      {Limits::min(), {false, 1, -16382}},             // normalizes up to the least normal
      {Limits::max(), {false, ~0ULL, 16384 - 64}},
      {-0.0, {true, 0, 12}},
  };
  for (const BitsCase& c : cases) EXPECT_EQ(Hex(FromBits(c.bits)), Hex(c.value)) << c.bits.significand;
}

TEST(ExtendedBits, RoundTripsRandomFiniteValuesOfEveryRange) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    // Random valid encodings: a normal has its leading bit, a field of 0 has not.
    const int field = static_cast<int>(rng() % 0x7fff);
    std::uint64_t significand = rng() >> (rng() % 64);
    significand = field == 0 ? significand >> 1 : significand | 1ULL << 63;
    const auto top = static_cast<std::uint16_t>(field | (rng() & 1) << 15);
    const Extended x = FromRaw({significand, top});

    const ExtendedBits b = BitsOf(x);
    ASSERT_EQ(Hex(FromBits(b)), Hex(x));
    const Extended magnitude = ScaleByPowerOfTwo(Extended(b.significand), b.exponent);
    ASSERT_EQ(b.negative ? -magnitude : magnitude, x) << Hex(x);
  }
}

TEST(ExtendedBits, TellsNaNsAndInfinities) {
  const Extended nan = Limits::quiet_NaN();
  const Extended inf = Limits::infinity();
  EXPECT_TRUE(IsNaN(nan) && IsNaN(-nan) && !IsNaN(inf) && !IsNaN(Limits::max()) && !IsNaN(Extended(0)));
  EXPECT_TRUE(IsInfinite(inf) && IsInfinite(-inf) && !IsInfinite(nan) && !IsInfinite(Limits::max()));
}

struct ExpCase {
  ExtendedBits u;
  ExtendedBits expected;
};

// Near 0, e^u ≈ 1 + u + u²/2 decides the rounding by itself: below 1 the extended
// values are 2^−64 apart, and 1 − 2^−65 is the midpoint under 1.
TEST(Exp, OfTinyArgumentsRoundsOnTheRightSideOfOne) {
  const ExpCase cases[] = {
      {{false, 0, 0}, {false, 1, 0}},
      {{true, 0, 0}, {false, 1, 0}},
      {{true, 1, -16445}, {false, 1, 0}},  // the least subnormal
      {{true, 1, -100}, {false, 1, 0}},
      {{true, 1, -65}, {false, 1, 0}},                                       // e^u lies just above the midpoint
      {{true, 0x8000000000000001, -128}, {false, 0xffffffffffffffff, -64}},  // … and here just below it
      {{true, 1, -64}, {false, 0xffffffffffffffff, -64}},
      {{true, 3, -65}, {false, 0xffffffffffffffff, -64}},  // just above the midpoint 1 − 3·2^−65
      {{true, 5, -65}, {false, 0xfffffffffffffffe, -64}},
  };
  for (const ExpCase& c : cases) EXPECT_EQ(Hex(Exp(FromBits(c.u))), Hex(FromBits(c.expected))) << Hex(FromBits(c.u));
}

// The integrator of a NaN argument reaches the exponential with NaN.
TEST(Exp, OfNaNIsNaN) { EXPECT_TRUE(IsNaN(Exp(Limits::quiet_NaN()))); }

// Arguments whose exact e^u lies nearest a midpoint between two extended values, found
// by scripts/find-exp-hard-cases and rounded there at 400 bits; each row says how near,
// in units of the result's last place. Below about 2^−43 units (all of these rows) the
// first approximation cannot decide and the wider one does.
TEST(Exp, DecidesTheArgumentsNearestARoundingBoundary) {
  const ExpCase cases[] = {
      {{true, 0x8000000000000001, -128}, {false, 0xffffffffffffffff, -64}},  // 2^-64.2 units from a midpoint
      {{true, 0x8000000000000002, -128}, {false, 0xffffffffffffffff, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0x8000000000000007, -128}, {false, 0xffffffffffffffff, -64}},  // 2^-61.2 units from a midpoint
      {{true, 0xfe843abd3f42aa37, -97}, {false, 0xffffffff80bde2a2, -64}},   // 2^-45.0 units from a midpoint
      {{true, 0xe0ce485b315a6936, -97}, {false, 0xffffffff8f98dbd3, -64}},   // 2^-43.5 units from a midpoint
      {{true, 0xb68dfa721045c5db, -98}, {false, 0xffffffffd25c8163, -64}},   // 2^-44.0 units from a midpoint
      {{true, 0xe42af14a196b90a0, -98}, {false, 0xffffffffc6f543ad, -64}},   // 2^-43.9 units from a midpoint
      {{true, 0xe0feddd40c5bf01f, -99}, {false, 0xffffffffe3e02445, -64}},   // 2^-47.7 units from a midpoint
      {{true, 0xb3cbaecc07e46788, -99}, {false, 0xffffffffe9868a26, -64}},   // 2^-46.2 units from a midpoint
      {{true, 0xd93ef08805c2de1a, -100}, {false, 0xfffffffff26c10f7, -64}},  // 2^-46.5 units from a midpoint
      {{true, 0x8a6b4bf80256bed7, -100}, {false, 0xfffffffff7594b40, -64}},  // 2^-46.3 units from a midpoint
      {{true, 0xb3a2d4b001f83474, -101}, {false, 0xfffffffffa62e95b, -64}},  // 2^-50.6 units from a midpoint
      {{true, 0xd7f1797002d89df7, -101}, {false, 0xfffffffff9407435, -64}},  // 2^-50.2 units from a midpoint
      {{true, 0xef8b4ba001c04ac6, -102}, {false, 0xfffffffffc41d2d1, -64}},  // 2^-50.1 units from a midpoint
      {{true, 0x81f30e200083edb6, -102}, {false, 0xfffffffffdf833c8, -64}},  // 2^-48.8 units from a midpoint
      {{true, 0xcabf5dc000a0928f, -103}, {false, 0xfffffffffe6a8145, -64}},  // 2^-52.1 units from a midpoint
      {{true, 0xec4d934000da1f1f, -103}, {false, 0xfffffffffe2764d9, -64}},  // 2^-50.6 units from a midpoint
      {{true, 0xad984c80003adb99, -104}, {false, 0xffffffffff5267b3, -64}},  // 2^-52.9 units from a midpoint
      {{true, 0x9017aa8000288d51, -104}, {false, 0xffffffffff6fe856, -64}},  // 2^-52.6 units from a midpoint
      {{true, 0x958975000015d653, -105}, {false, 0xffffffffffb53b46, -64}},  // 2^-52.2 units from a midpoint
      {{true, 0xb8b91500002152a5, -105}, {false, 0xffffffffffa3a375, -64}},  // 2^-51.6 units from a midpoint
      {{true, 0x85fd2a000008c421, -106}, {false, 0xffffffffffde80b6, -64}},  // 2^-57.6 units from a midpoint
      {{true, 0xb6f96600001058f2, -106}, {false, 0xffffffffffd241a6, -64}},  // 2^-54.3 units from a midpoint
      {{true, 0xe5911400000cddce, -107}, {false, 0xffffffffffe34ddd, -64}},  // 2^-56.6 units from a midpoint
      {{true, 0xa7d374000006e059, -107}, {false, 0xffffffffffeb0592, -64}},  // 2^-56.2 units from a midpoint
      {{true, 0x99de88000002e3de, -108}, {false, 0xfffffffffff66218, -64}},  // 2^-59.7 units from a midpoint
      {{true, 0xbcb1f800000458af, -108}, {false, 0xfffffffffff434e0, -64}},  // 2^-54.2 units from a midpoint
      {{true, 0xa30c900000019f64, -109}, {false, 0xfffffffffffae79b, -64}},  // 2^-57.9 units from a midpoint
      {{true, 0xe9a5d000000354fd, -109}, {false, 0xfffffffffff8b2d2, -64}},  // 2^-56.5 units from a midpoint
      {{true, 0xcdde200000014b1b, -110}, {false, 0xfffffffffffcc887, -64}},  // 2^-58.8 units from a midpoint
      {{true, 0xa68ce0000000d8b6, -110}, {false, 0xfffffffffffd65cd, -64}},  // 2^-58.5 units from a midpoint
      {{true, 0xb489c00000007f52, -111}, {false, 0xfffffffffffe96ed, -64}},  // 2^-58.0 units from a midpoint
      {{true, 0xf95440000000f2d5, -111}, {false, 0xfffffffffffe0d58, -64}},  // 2^-57.1 units from a midpoint
      {{true, 0xdef0800000006113, -112}, {false, 0xffffffffffff210f, -64}},  // 2^-61.0 units from a midpoint
      {{true, 0xdef0800000006113, -112}, {false, 0xffffffffffff210f, -64}},  // 2^-61.0 units from a midpoint
      {{true, 0xa88f000000001bbf, -113}, {false, 0xffffffffffffabb8, -64}},  // 2^-62.0 units from a midpoint
      {{true, 0x986f0000000016b1, -113}, {false, 0xffffffffffffb3c9, -64}},  // 2^-62.0 units from a midpoint
      {{true, 0x89b2000000000942, -114}, {false, 0xffffffffffffdd93, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0x89b2000000000942, -114}, {false, 0xffffffffffffdd93, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0xfd2c000000000fa6, -115}, {false, 0xffffffffffffe05a, -64}},  // 2^-64.2 units from a midpoint
      {{true, 0xec9c000000000dab, -115}, {false, 0xffffffffffffe26c, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0xc8b80000000004eb, -116}, {false, 0xfffffffffffff375, -64}},  // 2^-62.9 units from a midpoint
      {{true, 0xc8b80000000004eb, -116}, {false, 0xfffffffffffff375, -64}},  // 2^-62.9 units from a midpoint
      {{true, 0xc2d0000000000251, -117}, {false, 0xfffffffffffff9e9, -64}},  // 2^-62.5 units from a midpoint
      {{true, 0x88f0000000000125, -117}, {false, 0xfffffffffffffbb8, -64}},  // 2^-62.0 units from a midpoint
      {{true, 0x9b200000000000bc, -118}, {false, 0xfffffffffffffd93, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0xdd2000000000017e, -118}, {false, 0xfffffffffffffc8c, -64}},  // 2^-62.9 units from a midpoint
      {{true, 0xc9c000000000009f, -119}, {false, 0xfffffffffffffe6c, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0xf4c00000000000ea, -119}, {false, 0xfffffffffffffe16, -64}},  // 2^-62.5 units from a midpoint
      {{true, 0x8b80000000000026, -120}, {false, 0xffffffffffffff75, -64}},  // 2^-62.9 units from a midpoint
      {{true, 0x998000000000002e, -120}, {false, 0xffffffffffffff67, -64}},  // 2^-61.6 units from a midpoint
      {{true, 0xb500000000000020, -121}, {false, 0xffffffffffffffa5, -64}},  // 2^-64.2 units from a midpoint
      {{true, 0xd90000000000002e, -121}, {false, 0xffffffffffffff93, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0x960000000000000b, -122}, {false, 0xffffffffffffffda, -64}},  // 2^-64.2 units from a midpoint
      {{true, 0xe200000000000019, -122}, {false, 0xffffffffffffffc7, -64}},  // 2^-62.0 units from a midpoint
      {{true, 0xd40000000000000b, -123}, {false, 0xffffffffffffffe5, -64}},  // 2^-64.2 units from a midpoint
      {{true, 0x9c00000000000006, -123}, {false, 0xffffffffffffffec, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0xc800000000000005, -124}, {false, 0xfffffffffffffff3, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0xb800000000000004, -124}, {false, 0xfffffffffffffff5, -64}},  // 2^-62.9 units from a midpoint
      {{true, 0xb000000000000002, -125}, {false, 0xfffffffffffffffa, -64}},  // 2^-64.2 units from a midpoint
      {{true, 0x9000000000000001, -125}, {false, 0xfffffffffffffffc, -64}},  // 2^-62.9 units from a midpoint
      {{true, 0xa000000000000001, -126}, {false, 0xfffffffffffffffd, -64}},  // 2^-64.2 units from a midpoint
      {{true, 0xe000000000000002, -126}, {false, 0xfffffffffffffffc, -64}},  // 2^-63.1 units from a midpoint
      {{true, 0xc000000000000001, -127}, {false, 0xfffffffffffffffe, -64}},  // 2^-64.2 units from a midpoint
  };
  for (const ExpCase& c : cases) EXPECT_EQ(Hex(Exp(FromBits(c.u))), Hex(FromBits(c.expected))) << Hex(FromBits(c.u));
}

// A 113-bit reference: libquadmath's expq, or expl where long double is that
// format (ARM64).
#if defined(LAPLACE_HAVE_QUADMATH)
#define LAPLACE_HAVE_QUAD_EXP 1
using Quad = __float128;
Quad QuadExp(Quad x) { return expq(x); }
Quad QuadScale(Quad x, int n) { return scalbnq(x, n); }
Quad QuadFraction(Quad x, int* exponent) { return frexpq(x, exponent); }
Quad QuadAbs(Quad x) { return fabsq(x); }
#elif LDBL_MANT_DIG == 113
#define LAPLACE_HAVE_QUAD_EXP 1
using Quad = long double;
Quad QuadExp(Quad x) { return std::exp(x); }
Quad QuadScale(Quad x, int n) { return std::scalbn(x, n); }
Quad QuadFraction(Quad x, int* exponent) { return std::frexp(x, exponent); }
Quad QuadAbs(Quad x) { return std::fabs(x); }
#endif

#ifdef LAPLACE_HAVE_QUAD_EXP

Quad ToQuad(Extended x) {
  const ExtendedBits b = BitsOf(x);
  const Quad magnitude = QuadScale(Quad(b.significand), b.exponent);  // exact: 64 of 113 bits
  return b.negative ? -magnitude : magnitude;
}

// A positive normal q rounded to 64 bits, to nearest with ties to even.
Extended NearestExtended(Quad q) {
  int exponent = 0;
  const Quad scaled = QuadScale(QuadFraction(q, &exponent), 64);  // in [2^63, 2^64)
  const auto m = static_cast<std::uint64_t>(scaled);
  const Quad rest = scaled - Quad(m);  // exact
  const Extended down = FromBits({false, m, exponent - 64});
  const bool up = rest > Quad(0.5) || (rest == Quad(0.5) && (m & 1) != 0);
  return up ? down + FromBits({false, 1, exponent - 64}) : down;  // exact, also onto 2^64
}

// The neighbours of a finite nonzero x: one unit of its last place away from
// zero, and toward zero, where a power of two has its neighbour twice as near.
Extended NextAwayFromZero(Extended x) {
  const ExtendedBits b = BitsOf(x);
  return x + FromBits({b.negative, 1, b.exponent});
}
Extended NextTowardZero(Extended x) {
  const ExtendedBits b = BitsOf(x);
  const bool powerOfTwo = b.significand == 1ULL << 63 && b.exponent > -16445;
  return x - FromBits({b.negative, 1, powerOfTwo ? b.exponent - 1 : b.exponent});
}

// The reference's value, rounded to 64 bits, is the correctly rounded one unless
// it lies within the reference's own error of a midpoint; such arguments are set
// aside and may only be a handful.
class AgainstQuadruple {
 public:
  void check(Extended u) {
    const Quad q = QuadExp(ToQuad(u));
    const Extended nearest = NearestExtended(q);
    const Quad below = (ToQuad(NextTowardZero(nearest)) + ToQuad(nearest)) / 2;
    const Quad above = (ToQuad(NextAwayFromZero(nearest)) + ToQuad(nearest)) / 2;
    const Quad closeness = std::min(QuadAbs(q - below), QuadAbs(q - above)) / q;
    ++checked;
    if (closeness < QuadScale(1, -105)) {
      ++undecided;
      return;
    }
    const Extended got = Exp(u);
    if (Hex(got) != Hex(nearest)) {
      ++wrong;
      ADD_FAILURE() << "Exp(" << Hex(u) << ") = " << Hex(got) << ", nearest " << Hex(nearest);
    }
  }
  ~AgainstQuadruple() {
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(undecided * 10000, checked) << "the reference decides too few";
  }

 private:
  std::int64_t checked = 0, undecided = 0, wrong = 0;
};

TEST(Exp, IsCorrectlyRoundedOnRandomArgumentsAcrossTheDomain) {
  std::mt19937_64 rng(20261212);
  AgainstQuadruple reference;
  const Extended bound = detail::kExpUnderflow;
  const Extended scale = 0x1p-64;
  for (int i = 0, n = RandomCases(600000); i < n; ++i) {
    // Uniform over the domain with every significand bit random.
    const Extended u = bound * (Extended(rng()) * scale);
    reference.check(u);
  }
  for (int i = 0, n = RandomCases(600000); i < n; ++i) {
    // Every binade from 2^−70 up, where the reduction meets small r and a small k.
    const int binade = static_cast<int>(rng() % 80) - 70;
    const Extended u = -ScaleByPowerOfTwo(Extended(rng() | 1ULL << 63), binade - 63);
    if (u >= bound) reference.check(u);
  }
}

TEST(Exp, IsCorrectlyRoundedAroundMultiplesOfLn2Over256AndOfLn2AndTheDomainsEnds) {
  AgainstQuadruple reference;
  // Around k·ln2/256 the reduction's estimate of k is off by one on one side.
  const Extended step = FromBits({false, 0xb17217f7d1cf79ac, -72});  // ln2/256 to 64 bits
  for (std::int64_t k = 1; k < 261630; k += (k < 3000 ? 1 : 97)) {
    Extended u = -(Extended(k) * step);
    for (int i = 0; i < 4; ++i) u = NextTowardZero(u);
    for (int i = 0; i < 9; ++i, u = NextAwayFromZero(u)) {
      if (u >= detail::kExpUnderflow) reference.check(u);
    }
  }
  // Around every multiple of ln2 the exponent steps and the scaled value crosses 2.
  const Extended ln2 = FromBits({false, 0xb17217f7d1cf79ac, -64});  // to 64 bits
  for (int a = 1; - a * ln2 >= detail::kExpUnderflow; ++a) {
    Extended v = -(a * ln2);
    for (int i = 0; i < 8; ++i) v = NextTowardZero(v);
    for (int i = 0; i < 17; ++i, v = NextAwayFromZero(v)) reference.check(v);
  }
  Extended u = detail::kExpUnderflow;
  for (int i = 0; i < 50; ++i, u = NextTowardZero(u)) reference.check(u);
}

#endif  // LAPLACE_HAVE_QUAD_EXP

}  // namespace
}  // namespace laplace
