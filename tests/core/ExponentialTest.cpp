#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "core/Exponential.h"
#include "core/Extended.h"
#include "core/LaplaceDetail.h"

#ifdef LAPLACE_HAVE_QUADMATH
#include <quadmath.h>
#endif

namespace laplace {
namespace {

// The 80 bits of x, so that −0 differs from +0 and every last unit shows.
std::string Hex(Extended x) {
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &x, sizeof x);
  char out[24];
  std::snprintf(out, sizeof out, "%02x%02x:%02x%02x%02x%02x%02x%02x%02x%02x", bytes[9], bytes[8], bytes[7], bytes[6],
                bytes[5], bytes[4], bytes[3], bytes[2], bytes[1], bytes[0]);
  return out;
}

using Limits = std::numeric_limits<Extended>;

struct BitsCase {
  Extended value;
  ExtendedBits bits;
};

TEST(ExtendedBits, ReadsSignSignificandAndExponent) {
  const BitsCase cases[] = {
      {1.0L, {false, 1ULL << 63, -63}},
      {-1.5L, {true, 3ULL << 62, -63}},
      {0x1.fffffffffffffffep-1L, {false, ~0ULL, -64}},
      {Limits::max(), {false, ~0ULL, 16384 - 64}},
      {-Limits::min(), {true, 1ULL << 63, -16382 - 63}},  // least normal
      {Limits::denorm_min(), {false, 1, -16445}},         // least subnormal
      {0x3p-16440L, {false, 3ULL << 5, -16445}},          // a subnormal keeps the least exponent
      {0.0L, {false, 0, -16445}},
      {-0.0L, {true, 0, -16445}},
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
      {3072.0L, {false, 3, 10}},
      {-0.75L, {true, 3, -2}},
      {Limits::denorm_min(), {false, 1, -16445}},
      {3 * Limits::denorm_min(), {false, 6, -16446}},  // shifts right into the subnormals
      {Limits::min(), {false, 1, -16382}},             // normalizes up to the least normal
      {Limits::max(), {false, ~0ULL, 16384 - 64}},
      {-0.0L, {true, 0, 12}},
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
    unsigned char bytes[sizeof(Extended)] = {};
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &top, 2);
    Extended x;
    std::memcpy(&x, bytes, sizeof x);

    const ExtendedBits b = BitsOf(x);
    ASSERT_EQ(Hex(FromBits(b)), Hex(x));
    const Extended magnitude = std::ldexp(static_cast<Extended>(b.significand), b.exponent);
    ASSERT_EQ(b.negative ? -magnitude : magnitude, x) << Hex(x);
  }
}

TEST(ExtendedBits, TellsNaNsAndInfinities) {
  const Extended nan = Limits::quiet_NaN();
  const Extended inf = Limits::infinity();
  EXPECT_TRUE(IsNaN(nan) && IsNaN(-nan) && !IsNaN(inf) && !IsNaN(Limits::max()) && !IsNaN(0.0L));
  EXPECT_TRUE(IsInfinite(inf) && IsInfinite(-inf) && !IsInfinite(nan) && !IsInfinite(Limits::max()));
}

struct ExpCase {
  Extended u;
  Extended expected;
};

// Near 0, e^u ≈ 1 + u + u²/2 decides the rounding by itself: below 1 the extended
// values are 2^−64 apart, and 1 − 2^−65 is the midpoint under 1.
TEST(Exp, OfTinyArgumentsRoundsOnTheRightSideOfOne) {
  const ExpCase cases[] = {
      {0.0L, 1.0L},
      {-0.0L, 1.0L},
      {-Limits::denorm_min(), 1.0L},
      {-0x1p-100L, 1.0L},
      {-0x1p-65L, 1.0L},                                     // e^u lies just above the midpoint
      {-0x8000000000000001p-128L, 0xffffffffffffffffp-64L},  // … and here just below it
      {-0x1p-64L, 0xffffffffffffffffp-64L},
      {-0x3p-65L, 0xffffffffffffffffp-64L},  // just above the midpoint 1 − 3·2^−65
      {-0x5p-65L, 0xfffffffffffffffep-64L},
  };
  for (const ExpCase& c : cases) EXPECT_EQ(Hex(Exp(c.u)), Hex(c.expected)) << Hex(c.u);
}

// The integrator of a NaN argument reaches the exponential with NaN.
TEST(Exp, OfNaNIsNaN) { EXPECT_TRUE(IsNaN(Exp(Limits::quiet_NaN()))); }

// Arguments whose exact e^u lies nearest a midpoint between two extended values, found
// by scripts/find-exp-hard-cases and rounded there at 400 bits; each row says how near,
// in units of the result's last place. Below about 2^−43 units (all of these rows) the
// first approximation cannot decide and the wider one does.
TEST(Exp, DecidesTheArgumentsNearestARoundingBoundary) {
  const ExpCase cases[] = {
      {-0x8000000000000001p-128L, 0xffffffffffffffffp-64L},  // 2^-64.2 units from a midpoint
      {-0x8000000000000002p-128L, 0xffffffffffffffffp-64L},  // 2^-63.1 units from a midpoint
      {-0x8000000000000007p-128L, 0xffffffffffffffffp-64L},  // 2^-61.2 units from a midpoint
      {-0xfe843abd3f42aa37p-97L, 0xffffffff80bde2a2p-64L},   // 2^-45.0 units from a midpoint
      {-0xe0ce485b315a6936p-97L, 0xffffffff8f98dbd3p-64L},   // 2^-43.5 units from a midpoint
      {-0xb68dfa721045c5dbp-98L, 0xffffffffd25c8163p-64L},   // 2^-44.0 units from a midpoint
      {-0xe42af14a196b90a0p-98L, 0xffffffffc6f543adp-64L},   // 2^-43.9 units from a midpoint
      {-0xe0feddd40c5bf01fp-99L, 0xffffffffe3e02445p-64L},   // 2^-47.7 units from a midpoint
      {-0xb3cbaecc07e46788p-99L, 0xffffffffe9868a26p-64L},   // 2^-46.2 units from a midpoint
      {-0xd93ef08805c2de1ap-100L, 0xfffffffff26c10f7p-64L},  // 2^-46.5 units from a midpoint
      {-0x8a6b4bf80256bed7p-100L, 0xfffffffff7594b40p-64L},  // 2^-46.3 units from a midpoint
      {-0xb3a2d4b001f83474p-101L, 0xfffffffffa62e95bp-64L},  // 2^-50.6 units from a midpoint
      {-0xd7f1797002d89df7p-101L, 0xfffffffff9407435p-64L},  // 2^-50.2 units from a midpoint
      {-0xef8b4ba001c04ac6p-102L, 0xfffffffffc41d2d1p-64L},  // 2^-50.1 units from a midpoint
      {-0x81f30e200083edb6p-102L, 0xfffffffffdf833c8p-64L},  // 2^-48.8 units from a midpoint
      {-0xcabf5dc000a0928fp-103L, 0xfffffffffe6a8145p-64L},  // 2^-52.1 units from a midpoint
      {-0xec4d934000da1f1fp-103L, 0xfffffffffe2764d9p-64L},  // 2^-50.6 units from a midpoint
      {-0xad984c80003adb99p-104L, 0xffffffffff5267b3p-64L},  // 2^-52.9 units from a midpoint
      {-0x9017aa8000288d51p-104L, 0xffffffffff6fe856p-64L},  // 2^-52.6 units from a midpoint
      {-0x958975000015d653p-105L, 0xffffffffffb53b46p-64L},  // 2^-52.2 units from a midpoint
      {-0xb8b91500002152a5p-105L, 0xffffffffffa3a375p-64L},  // 2^-51.6 units from a midpoint
      {-0x85fd2a000008c421p-106L, 0xffffffffffde80b6p-64L},  // 2^-57.6 units from a midpoint
      {-0xb6f96600001058f2p-106L, 0xffffffffffd241a6p-64L},  // 2^-54.3 units from a midpoint
      {-0xe5911400000cddcep-107L, 0xffffffffffe34dddp-64L},  // 2^-56.6 units from a midpoint
      {-0xa7d374000006e059p-107L, 0xffffffffffeb0592p-64L},  // 2^-56.2 units from a midpoint
      {-0x99de88000002e3dep-108L, 0xfffffffffff66218p-64L},  // 2^-59.7 units from a midpoint
      {-0xbcb1f800000458afp-108L, 0xfffffffffff434e0p-64L},  // 2^-54.2 units from a midpoint
      {-0xa30c900000019f64p-109L, 0xfffffffffffae79bp-64L},  // 2^-57.9 units from a midpoint
      {-0xe9a5d000000354fdp-109L, 0xfffffffffff8b2d2p-64L},  // 2^-56.5 units from a midpoint
      {-0xcdde200000014b1bp-110L, 0xfffffffffffcc887p-64L},  // 2^-58.8 units from a midpoint
      {-0xa68ce0000000d8b6p-110L, 0xfffffffffffd65cdp-64L},  // 2^-58.5 units from a midpoint
      {-0xb489c00000007f52p-111L, 0xfffffffffffe96edp-64L},  // 2^-58.0 units from a midpoint
      {-0xf95440000000f2d5p-111L, 0xfffffffffffe0d58p-64L},  // 2^-57.1 units from a midpoint
      {-0xdef0800000006113p-112L, 0xffffffffffff210fp-64L},  // 2^-61.0 units from a midpoint
      {-0xdef0800000006113p-112L, 0xffffffffffff210fp-64L},  // 2^-61.0 units from a midpoint
      {-0xa88f000000001bbfp-113L, 0xffffffffffffabb8p-64L},  // 2^-62.0 units from a midpoint
      {-0x986f0000000016b1p-113L, 0xffffffffffffb3c9p-64L},  // 2^-62.0 units from a midpoint
      {-0x89b2000000000942p-114L, 0xffffffffffffdd93p-64L},  // 2^-63.1 units from a midpoint
      {-0x89b2000000000942p-114L, 0xffffffffffffdd93p-64L},  // 2^-63.1 units from a midpoint
      {-0xfd2c000000000fa6p-115L, 0xffffffffffffe05ap-64L},  // 2^-64.2 units from a midpoint
      {-0xec9c000000000dabp-115L, 0xffffffffffffe26cp-64L},  // 2^-63.1 units from a midpoint
      {-0xc8b80000000004ebp-116L, 0xfffffffffffff375p-64L},  // 2^-62.9 units from a midpoint
      {-0xc8b80000000004ebp-116L, 0xfffffffffffff375p-64L},  // 2^-62.9 units from a midpoint
      {-0xc2d0000000000251p-117L, 0xfffffffffffff9e9p-64L},  // 2^-62.5 units from a midpoint
      {-0x88f0000000000125p-117L, 0xfffffffffffffbb8p-64L},  // 2^-62.0 units from a midpoint
      {-0x9b200000000000bcp-118L, 0xfffffffffffffd93p-64L},  // 2^-63.1 units from a midpoint
      {-0xdd2000000000017ep-118L, 0xfffffffffffffc8cp-64L},  // 2^-62.9 units from a midpoint
      {-0xc9c000000000009fp-119L, 0xfffffffffffffe6cp-64L},  // 2^-63.1 units from a midpoint
      {-0xf4c00000000000eap-119L, 0xfffffffffffffe16p-64L},  // 2^-62.5 units from a midpoint
      {-0x8b80000000000026p-120L, 0xffffffffffffff75p-64L},  // 2^-62.9 units from a midpoint
      {-0x998000000000002ep-120L, 0xffffffffffffff67p-64L},  // 2^-61.6 units from a midpoint
      {-0xb500000000000020p-121L, 0xffffffffffffffa5p-64L},  // 2^-64.2 units from a midpoint
      {-0xd90000000000002ep-121L, 0xffffffffffffff93p-64L},  // 2^-63.1 units from a midpoint
      {-0x960000000000000bp-122L, 0xffffffffffffffdap-64L},  // 2^-64.2 units from a midpoint
      {-0xe200000000000019p-122L, 0xffffffffffffffc7p-64L},  // 2^-62.0 units from a midpoint
      {-0xd40000000000000bp-123L, 0xffffffffffffffe5p-64L},  // 2^-64.2 units from a midpoint
      {-0x9c00000000000006p-123L, 0xffffffffffffffecp-64L},  // 2^-63.1 units from a midpoint
      {-0xc800000000000005p-124L, 0xfffffffffffffff3p-64L},  // 2^-63.1 units from a midpoint
      {-0xb800000000000004p-124L, 0xfffffffffffffff5p-64L},  // 2^-62.9 units from a midpoint
      {-0xb000000000000002p-125L, 0xfffffffffffffffap-64L},  // 2^-64.2 units from a midpoint
      {-0x9000000000000001p-125L, 0xfffffffffffffffcp-64L},  // 2^-62.9 units from a midpoint
      {-0xa000000000000001p-126L, 0xfffffffffffffffdp-64L},  // 2^-64.2 units from a midpoint
      {-0xe000000000000002p-126L, 0xfffffffffffffffcp-64L},  // 2^-63.1 units from a midpoint
      {-0xc000000000000001p-127L, 0xfffffffffffffffep-64L},  // 2^-64.2 units from a midpoint
  };
  for (const ExpCase& c : cases) EXPECT_EQ(Hex(Exp(c.u)), Hex(c.expected)) << Hex(c.u);
}

#ifdef LAPLACE_HAVE_QUADMATH

// Against libquadmath's 113-bit expq: its value, rounded to 64 bits, is the correctly
// rounded one unless it lies within the reference's own error of a midpoint; such
// arguments are set aside and may only be a handful.
class AgainstQuadruple {
 public:
  void check(Extended u) {
    const __float128 q = expq(static_cast<__float128>(u));
    const auto nearest = static_cast<Extended>(q);
    const __float128 below = (static_cast<__float128>(std::nextafter(nearest, 0.0L)) + nearest) / 2;
    const __float128 above = (static_cast<__float128>(std::nextafter(nearest, 2.0L)) + nearest) / 2;
    const __float128 closeness = fminq(fabsq(q - below), fabsq(q - above)) / q;
    ++checked;
    if (closeness < static_cast<__float128>(0x1p-105)) {
      ++undecided;
      return;
    }
    const Extended got = Exp(u);
    if (got != nearest) {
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
  for (int i = 0; i < 600000; ++i) {
    // Uniform over the domain with every significand bit random.
    const Extended u = bound * (static_cast<Extended>(rng()) * 0x1p-64L);
    reference.check(u);
  }
  for (int i = 0; i < 600000; ++i) {
    // Every binade from 2^−70 up, where the reduction meets small r and a small k.
    const int binade = static_cast<int>(rng() % 80) - 70;
    const Extended u = -std::ldexp(static_cast<Extended>(rng() | 1ULL << 63), binade - 63);
    if (u >= bound) reference.check(u);
  }
}

TEST(Exp, IsCorrectlyRoundedAroundMultiplesOfLn2Over256AndOfLn2AndTheDomainsEnds) {
  AgainstQuadruple reference;
  // Around k·ln2/256 the reduction's estimate of k is off by one on one side.
  const Extended step = 0x1.62e42fefa39ef358p-9L;  // ln2/256 to 64 bits
  for (std::int64_t k = 1; k < 261630; k += (k < 3000 ? 1 : 97)) {
    Extended u = -(static_cast<Extended>(k) * step);
    for (int i = 0; i < 4; ++i) u = std::nextafter(u, 0.0L);
    for (int i = 0; i < 9; ++i, u = std::nextafter(u, -1000.0L)) {
      if (u >= detail::kExpUnderflow) reference.check(u);
    }
  }
  // Around every multiple of ln2 the exponent steps and the scaled value crosses 2.
  const Extended ln2 = 0x1.62e42fefa39ef358p-1L;  // to 64 bits
  for (int a = 1; - a * ln2 >= detail::kExpUnderflow; ++a) {
    Extended v = -(a * ln2);
    for (int i = 0; i < 8; ++i) v = std::nextafter(v, 0.0L);
    for (int i = 0; i < 17; ++i, v = std::nextafter(v, -1000.0L)) reference.check(v);
  }
  Extended u = detail::kExpUnderflow;
  for (int i = 0; i < 50; ++i, u = std::nextafter(u, 0.0L)) reference.check(u);
}

#endif  // LAPLACE_HAVE_QUADMATH

}  // namespace
}  // namespace laplace
