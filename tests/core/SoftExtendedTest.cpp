/*
 * Tests SoftExtended, a software 80-bit extended type, against a table of hard rounding cases that
 * holds on any machine. On x86 with an x87 it also compares the type bit for bit with the
 * hardware, on seeded random operands from Operands. The file also checks the portable 128-bit
 * product and quotient in wide against the compiler's 128-bit integers, and checks Ln against logl
 * and against known bit patterns. Show prints a Raw80 in hex, so every mismatch is reported as
 * bits. RandomCases scales each random loop's count.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "core/Extended.h"
#include "core/Logarithm.h"
#include "core/NumberFormatting.h"
#include "core/SoftExtended.h"
#include "core/Wide.h"
#include "tests/core/Hardware.h"
#include "tests/core/Random.h"

namespace laplace {
namespace {

using soft::kTopBit;

// Prints the sign-and-exponent word as four hex digits, a colon, then the significand as sixteen
// hex digits. Tests compare these strings, so a failure shows both patterns readably.
std::string Show(Raw80 r) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016" PRIx64, r.signExponent, r.significand);
  return text;
}

// Operands that reach every corner of the format: all exponents, the edges of
// the range, subnormals, significands next to powers of two, short significands
// (whose sums and products land on ties), zeros, infinities and NaNs.
class Operands {
 public:
  // A given seed always gives the same sequence, so a failing operand pair can be replayed.
  explicit Operands(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Bits() { return rng_(); }
  // n must be positive: the result is the random word taken modulo n, giving 0 to n − 1.
  int Below(int n) { return int(rng_() % std::uint64_t(n)); }

  // Picks one of 32 kinds. One is a signed zero, one an infinity, one a NaN with the quiet bit set
  // and a random payload, and two are subnormals. The other 27 are normal numbers built from
  // Significand and Exponent.
  Raw80 Any() {
    const int kind = Below(32);
    const std::uint16_t sign = Below(2) ? 0x8000 : 0;
    if (kind == 0) return {0, sign};
    if (kind == 1) return {kTopBit, std::uint16_t(sign | 0x7fff)};
    if (kind == 2) return {kTopBit | (kTopBit >> 1) | (Bits() >> 2), std::uint16_t(sign | 0x7fff)};
    // Significand always has its top bit set, so shifting it right by 1 to 63 leaves a nonzero
    // value without that bit, which with exponent field 0 is a subnormal.
    if (kind < 5) return {Significand() >> (1 + Below(63)), sign};  // subnormal
    return {Significand(), std::uint16_t(sign | Exponent())};
  }

  // A second operand near the first in exponent (or in value, for cancellation),
  // or one whose product or quotient with it lands near the range's edges.
  Raw80 Partner(Raw80 a) {
    // Zeros, subnormals, infinities and NaNs in a, and a quarter of the other cases, get an
    // independent operand, because the cases below need a normal exponent in a.
    const int biased = a.signExponent & 0x7fff;
    if (biased == 0 || biased == 0x7fff || Below(4) == 0) return Any();
    const std::uint16_t sign = Below(2) ? 0x8000 : 0;
    switch (Below(4)) {
      case 0:  // close in value: cancellation in a − b
        // The mask keeps only the lowest Below(64) bits, at most bit 62, so the top bit never
        // changes and b stays normal. A zero-width mask gives |b| = |a|, and wider masks leave the
        // high bits equal, so a − b cancels them.
        return {a.significand ^ (Bits() >> Below(64) >> 1 & ((std::uint64_t(1) << Below(64)) - 1)),
                std::uint16_t(sign | biased)};
      case 1:  // exponents up to 70 apart: rounding of sums, ties
        // The exponent is a's plus −70 to +70, clamped to the normal range 1 to 0x7ffe, so the
        // alignment shift of a sum can go past the 64 significand bits.
        return {Significand(), std::uint16_t(sign | std::clamp(biased - 70 + Below(141), 1, 0x7ffe))};
      default: {  // a·b or a/b near the subnormal or overflow threshold
        // target is a biased exponent within 70 of the least (1) or the largest (0x7ffe) normal
        // exponent. Adding the bias 16383 puts a · b or a / b near target. For example, biased
        // 16383 with target 5 gives forProduct 5.
        const int target = Below(2) ? 1 + Below(140) - 70 : 0x7ffe + Below(140) - 70;
        const int forProduct = target - biased + 16383, forQuotient = biased - target + 16383;
        return {Significand(), std::uint16_t(sign | std::clamp(Below(2) ? forProduct : forQuotient, 1, 0x7ffe))};
      }
    }
  }

  // One draw in eight clears the exponent bits, giving a zero or a subnormal of either sign. One
  // in eight sets them all, giving an infinity or a NaN. The rest are raw random patterns of any
  // class.
  double Double() {
    switch (Below(8)) {
      case 0:
        return std::bit_cast<double>(Bits() & 0x800fffffffffffff);  // subnormal or zero
      case 1:
        return std::bit_cast<double>(Bits() | 0x7ff0000000000000);  // infinity or NaN
      default:
        return std::bit_cast<double>(Bits());
    }
  }

 private:
  // The result always has the top bit set, as a normal significand needs. Kinds 0 and 1 sit at the
  // two ends of the binade. Kinds 2 and 3 are short significands whose cleared low bits make exact
  // results and ties likely. Half are fully random.
  std::uint64_t Significand() {
    const int kind = Below(8);
    if (kind == 0) return kTopBit + Bits() % 4;                                        // just above a power of two
    if (kind == 1) return ~std::uint64_t(0) - Bits() % 4;                              // just below the next
    if (kind < 4) return (kTopBit | Bits()) & ~((std::uint64_t(1) << Below(64)) - 1);  // short
    return kTopBit | Bits();
  }

  // Every result lies in the normal range 1 to 0x7ffe. Draws are weighted towards both edges and
  // towards 16383, the biased exponent of 1.
  int Exponent() {
    switch (Below(4)) {
      case 0:
        return 1 + Below(0x7ffe);
      case 1:
        return 1 + Below(80);  // just above the subnormals
      case 2:
        return 0x7ffe - Below(80);  // just below overflow
      default:
        return 16383 - 80 + Below(160);  // around 1
    }
  }

  std::mt19937_64 rng_;
};

TEST(Wide, PortableProductAndQuotientMatchTheCompilers) {
#if defined(__SIZEOF_INT128__)
  Operands random(11);
  for (int k = 0; k < RandomCases(1000000); ++k) {
    // Shifting each random word right by 0 to 63 spreads the operands over every bit length.
    const std::uint64_t a = random.Bits() >> random.Below(64), b = random.Bits() >> random.Below(64);
    ASSERT_TRUE(wide::MulPortable(a, b) == wide::Mul(a, b)) << a << " " << b;
    // b | 1 makes the divisor odd and therefore never zero.
    const std::uint64_t d = b | 1;
    // The high word is kept below the divisor, so the 128-by-64 quotient fits in 64 bits.
    const wide::U128 n{a % d, random.Bits()};
    const auto portable = wide::DivPortable(n, d), native = wide::Div(n, d);
    ASSERT_EQ(portable.quotient, native.quotient) << n.hi << ":" << n.lo << " / " << d;
    ASSERT_EQ(portable.remainder, native.remainder) << n.hi << ":" << n.lo << " / " << d;
  }
#else
  GTEST_SKIP() << "no 128-bit integers to compare with";
#endif
}

SoftExtended Soft(Raw80 r) { return SoftExtended::FromRaw(r); }

// Operations whose x87 answers were taken from the hardware: they pin the
// rounding where it is hardest, and hold on machines without an x87.
struct HardCase {
  const char* what;
  // Apply reads this character; any value other than + - * / takes the square root of a, and b is
  // then ignored.
  char op;  // + - * / r (square root)
  Raw80 a, b, expected;
};

constexpr Raw80 kOne{kTopBit, 0x3fff};
constexpr Raw80 kOneAndUlp{kTopBit | 1, 0x3fff};
constexpr Raw80 kBelowTwo{~std::uint64_t(0), 0x3fff};
// Its exponent is 64 below that of 1, so its value is 2^−64: half of 1's last unit, since the last
// of 64 significand bits at 1 is worth 2^−63.
constexpr Raw80 kHalfUlpOfOne{kTopBit, 0x3fff - 64};
// All significand bits set at the highest normal exponent: the largest finite value.
constexpr Raw80 kMax{~std::uint64_t(0), 0x7ffe};
constexpr Raw80 kMinNormal{kTopBit, 0x0001};
// Significand 1 with exponent field 0: the least positive subnormal.
constexpr Raw80 kMinSubnormal{1, 0};

const HardCase kHardCases[] = {
    {"a tie rounds to even (down)", '+', kOne, kHalfUlpOfOne, kOne},
    {"a tie rounds to even (up)", '+', kOneAndUlp, kHalfUlpOfOne, {kTopBit | 2, 0x3fff}},
    {"just above a tie rounds up", '+', kOne, {kTopBit | 1, 0x3fff - 64}, kOneAndUlp},
    {"a sum carries into the next power of two", '+', kBelowTwo, kHalfUlpOfOne, {kTopBit, 0x4000}},
    {"a difference falls just below a power of two", '-', kOne, {kTopBit, 0x3fff - 64}, {~std::uint64_t(0), 0x3ffe}},
    {"a tie just below a power of two rounds to it (even)", '-', kOne, {kTopBit, 0x3fff - 65}, kOne},
    {"above that tie it rounds down", '-', kOne, {0xc000000000000000, 0x3fff - 65}, {~std::uint64_t(0), 0x3ffe}},
    {"a quarter unit below a power of two vanishes", '-', kOne, {kTopBit, 0x3fff - 66}, kOne},
    {"total cancellation gives +0", '-', kOneAndUlp, kOneAndUlp, {0, 0}},
    {"cancellation leaves one bit exactly", '-', kOneAndUlp, kOne, {kTopBit, 0x3fff - 63}},
    {"the largest value overflows on rounding", '+', kMax, {kTopBit, 0x7ffe - 64}, {kTopBit, 0x7fff}},
    {"the largest value survives below half a unit", '+', kMax, {kTopBit, 0x7ffe - 65}, kMax},
    {"a tie of two close normals rounds to even (up)",
     '+',
     kOne,
     {0xc000000000000000, 0x3fff - 63},
     {kTopBit | 2, 0x3fff}},
    {"a tie of two close normals rounds to even (down)",
     '+',
     kOne,
     {kTopBit | 1, 0x3ffe},
     {0xc000000000000000, 0x3fff}},
    {"a tie after a carry rounds up to even", '+', kBelowTwo, kOne, {0xc000000000000000, 0x4000}},
    {"a sum of equal exponents carries exactly", '+', kBelowTwo, {kTopBit | 1, 0x3fff}, {0xc000000000000000, 0x4000}},
    {"subnormals add exactly", '+', kMinSubnormal, kMinSubnormal, {2, 0}},
    {"subnormals reach the least normal", '+', {kTopBit - 1, 0}, kMinSubnormal, kMinNormal},
    {"half the least subnormal rounds to even zero", '*', kMinSubnormal, {kTopBit, 0x3ffe}, {0, 0}},
    {"three halves of it round up", '*', kMinSubnormal, {0xc000000000000000, 0x3fff}, {2, 0}},
    {"a product becomes subnormal", '*', kMinNormal, {kTopBit | 1, 0x3ffe}, {0x4000000000000000, 0}},
    {"halving keeps the significand and the sign",
     '*',
     {kTopBit | 1, 0xbfff},
     {kTopBit, 0x3ffe},
     {kTopBit | 1, 0xbffe}},
    {"halving the least normal gives a subnormal", '*', kMinNormal, {kTopBit, 0x3ffe}, {0x4000000000000000, 0}},
    {"a product overflows", '*', kMax, {kTopBit, 0x4000}, {kTopBit, 0x7fff}},
    {"a product just below a power of two", '*', kBelowTwo, kBelowTwo, {0xfffffffffffffffe, 0x4000}},
    {"a product tie below 2 rounds up to even",
     '*',
     {0xc000000000000000, 0x3fff},
     kOneAndUlp,
     {0xc000000000000002, 0x3fff}},
    {"a product tie above 2 stays even",
     '*',
     {0xc000000000000000, 0x3fff},
     {0xaaaaaaaaaaaaaaae, 0x3fff},
     {0x8000000000000002, 0x4000}},
    {"a product tie above 2 rounds up to even",
     '*',
     {0xc000000000000000, 0x3fff},
     {0xaaaaaaaaaaaaaab2, 0x3fff},
     {0x8000000000000006, 0x4000}},
    {"one third", '/', kOne, {0xc000000000000000, 0x4000}, {0xaaaaaaaaaaaaaaab, 0x3ffd}},
    {"a quotient underflows to the least subnormal", '/', kMinNormal, {0xc000000000000000, 0x403e}, kMinSubnormal},
    {"a quotient of subnormals", '/', {3, 0}, kMinSubnormal, {0xc000000000000000, 0x4000}},
    {"zero by zero is the default NaN", '/', {0, 0}, {0, 0x8000}, soft::kDefaultNaN},
    {"one by minus zero", '/', kOne, {0, 0x8000}, {kTopBit, 0xffff}},
    {"infinity minus infinity is the default NaN", '-', {kTopBit, 0x7fff}, {kTopBit, 0x7fff}, soft::kDefaultNaN},
    {"the square root of two", 'r', {kTopBit, 0x4000}, {}, {0xb504f333f9de6484, 0x3fff}},
    {"the square root of a subnormal", 'r', {2, 0}, {}, {kTopBit, 0x3fff - 8222}},
    {"the square root of −0 is −0", 'r', {0, 0x8000}, {}, {0, 0x8000}},
    {"the square root of −1 is the default NaN", 'r', {kTopBit, 0xbfff}, {}, soft::kDefaultNaN},
};

// The default branch takes the square root of a alone, matching the 'r' entries whose b is empty.
Raw80 Apply(char op, SoftExtended a, SoftExtended b) {
  switch (op) {
    case '+':
      return (a + b).raw();
    case '-':
      return (a - b).raw();
    case '*':
      return (a * b).raw();
    case '/':
      return (a / b).raw();
    default:
      return Sqrt(a).raw();
  }
}

TEST(SoftExtended, RoundsTheHardCasesAsTheX87) {
  for (const HardCase& c : kHardCases) {
    EXPECT_EQ(Show(Apply(c.op, Soft(c.a), Soft(c.b))), Show(c.expected)) << c.what;
#ifdef LAPLACE_HAS_X87
    const long double a = HardwareFromRaw(c.a), b = HardwareFromRaw(c.b);
    const long double x87 = c.op == '+'   ? a + b
                            : c.op == '-' ? a - b
                            : c.op == '*' ? a * b
                            : c.op == '/' ? a / b
                                          : std::sqrt(a);
    // On an x87 each expected pattern is recomputed by the hardware, so a wrong table entry fails
    // here and cannot pass the software by mistake.
    EXPECT_EQ(Show(RawOfHardware(x87)), Show(c.expected)) << c.what << " (the table itself)";
#endif
  }
}

TEST(SoftExtended, ConvertsDoublesAndIntegers) {
  EXPECT_EQ(Show(SoftExtended(1.0).raw()), Show(kOne));
  EXPECT_EQ(Show(SoftExtended(-0.0).raw()), Show({0, 0x8000}));
  // The least subnormal double, 2^−1074, is a normal extended number with exponent field 0x3fff −
  // 1074.
  EXPECT_EQ(Show(SoftExtended(4.9e-324).raw()), Show({kTopBit, 0x3fff - 1074}));
  // −7 is binary 1.11 × 2^2, so the top three significand bits are set and the exponent field is
  // 0x3fff + 2 = 0x4001, with the sign bit giving 0xc001.
  EXPECT_EQ(Show(SoftExtended(-7).raw()), Show({0xe000000000000000, 0xc001}));
  // 2^64 − 1 fits exactly: all 64 significand bits at exponent field 0x3fff + 63 = 0x403e.
  EXPECT_EQ(Show(SoftExtended(~std::uint64_t(0)).raw()), Show({~std::uint64_t(0), 0x403e}));
  // Ties between doubles round to even; beyond the largest double, to infinity.
  EXPECT_EQ(double(Soft({kTopBit | 0x400, 0x3fff})), 1.0);
  EXPECT_EQ(double(Soft({kTopBit | 0xc00, 0x3fff})), 1.0 + 0x1p-51);
  // All ones at the top double exponent round up past the largest double to infinity. With low
  // bits 0x3ff, just under the tie, the value rounds down to the largest double.
  EXPECT_EQ(double(Soft({~std::uint64_t(0), 0x3fff + 1023})), HUGE_VAL);
  EXPECT_EQ(double(Soft({0xfffffffffffffbff, 0x3fff + 1023})), 0x1.fffffffffffffp+1023);
  // Exactly 2^−1075 is a tie that rounds to even zero; one extra low bit puts it above the tie, so
  // it rounds up to the least subnormal.
  EXPECT_EQ(double(Soft({kTopBit, 0x3fff - 1075})), 0.0) << "half the least subnormal double";
  EXPECT_EQ(double(Soft({kTopBit | 1, 0x3fff - 1075})), 4.9e-324);
  EXPECT_TRUE(std::isnan(double(Soft(soft::kDefaultNaN))));
}

TEST(SoftExtended, RoundsToIntegersTiesToEven) {
  const struct {
    double value, rounded;
  } cases[] = {{0.5, 0.0},     {1.5, 2.0},
               {2.5, 2.0},     {-2.5, -2.0},
               {-0.25, -0.0},  {1125899906842624.5, 1125899906842624.0},
               {1e300, 1e300}, {3.0000000000000004, 3.0},
               {-0.0, -0.0}};
  // The sign is checked on its own because −0 == 0, and −0.25 must round to −0.
  for (const auto& c : cases) {
    const SoftExtended r = RoundToEven(SoftExtended(c.value));
    EXPECT_EQ(double(r), c.rounded) << c.value;
    EXPECT_EQ(SignBit(r), std::signbit(c.rounded)) << c.value;
  }
  // The all-ones significand at exponent field 0x403e is already the integer 2^64 − 1, so rounding
  // and converting it must not overflow.
  EXPECT_EQ(ToUInt64(RoundToEven(Soft({~std::uint64_t(0), 0x403e}))), ~std::uint64_t(0));
  // The double nearest 999999999999999999 is exactly 10^18, so that is the integer read back.
  EXPECT_EQ(ToUInt64(SoftExtended(999999999999999999.0)), 1000000000000000000u);
}

// NaN is unordered with everything, itself included, and the two zeros compare equal. Subnormals
// and negative values order by value, not by bit pattern: −2 units lies below −1 unit.
TEST(SoftExtended, ComparesLikeNumbers) {
  const SoftExtended nan = Soft(soft::kDefaultNaN), zero(0.0), negativeZero(-0.0);
  EXPECT_TRUE(zero == negativeZero);
  EXPECT_FALSE(zero < negativeZero);
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < zero || nan > zero || nan <= zero || nan >= zero);
  EXPECT_TRUE(Soft({1, 0}) < Soft(kMinNormal));
  EXPECT_TRUE(Soft({2, 0x8000}) < Soft({1, 0x8000}));
  // −infinity lies below lowest(), the most negative finite value.
  EXPECT_TRUE(-std::numeric_limits<SoftExtended>::infinity() < std::numeric_limits<SoftExtended>::lowest());
}

#ifdef LAPLACE_HAS_X87

// Equality of bit patterns, so NaN payloads and the sign of zero count.
bool operator==(Raw80 a, Raw80 b) { return a.significand == b.significand && a.signExponent == b.signExponent; }

// Every operation of the software type against the x87, bit for bit, on
// millions of seeded random operands.
class AgainstTheX87 : public testing::Test {
 protected:
  // A fixed seed gives every run the same operands, so a reported pair reproduces.
  Operands random_{20240611};

  // `what` names the case; it is only called on a mismatch.
  template <class What>
  static void Same(Raw80 soft, long double hardware, What what) {
    const Raw80 x87 = RawOfHardware(hardware);
    // what() is called only on a mismatch, so passing cases build no strings. FAIL returns only
    // from Same, which is why the loops check HasFailure.
    if (!(soft == x87)) FAIL() << what() << ": software " << Show(soft) << ", x87 " << Show(x87);
  }
};

TEST_F(AgainstTheX87, Arithmetic) {
  for (int k = 0; k < RandomCases(1500000); ++k) {
    const Raw80 a = random_.Any(), b = random_.Partner(a);
    const long double ha = HardwareFromRaw(a), hb = HardwareFromRaw(b);
    const auto what = [&] { return Show(a) + " , " + Show(b); };
    const SoftExtended sa = Soft(a), sb = Soft(b);
    Same((sa + sb).raw(), ha + hb, [&] { return "+ " + what(); });
    Same((sa - sb).raw(), ha - hb, [&] { return "- " + what(); });
    Same((sa * sb).raw(), ha * hb, [&] { return "* " + what(); });
    Same((sa / sb).raw(), ha / hb, [&] { return "/ " + what(); });
    // Dividing both ways covers both a / b, whose quotients Partner aims at the range's edges, and
    // the reciprocal pairs.
    Same((sb / sa).raw(), hb / ha, [&] { return "/ reversed " + what(); });
    // Comparisons must match as well, including NaN operands, where all three give false.
    ASSERT_EQ(sa < sb, ha < hb) << what();
    ASSERT_EQ(sa == sb, ha == hb) << what();
    ASSERT_EQ(sa <= sb, ha <= hb) << what();
    // Stops the loop after the first reported mismatch instead of printing one failure per
    // remaining case.
    if (HasFailure()) return;
  }
}

TEST_F(AgainstTheX87, UnaryOperations) {
  for (int k = 0; k < RandomCases(1000000); ++k) {
    const Raw80 a = random_.Any();
    const long double h = HardwareFromRaw(a);
    const SoftExtended s = Soft(a);
    const auto what = [&] { return Show(a); };
    Same(Sqrt(s).raw(), std::sqrt(h), [&] { return "sqrt " + what(); });
    Same((-s).raw(), -h, [&] { return "- " + what(); });
    Same(Abs(s).raw(), std::fabs(h), [&] { return "abs " + what(); });
    Same(RoundToEven(s).raw(), std::rint(h), [&] { return "rint " + what(); });
    // n from −16500 to 16499 lets scaling reach both overflow and underflow to zero from many
    // starting exponents.
    const int n = random_.Below(2 * 16500) - 16500;
    Same(ScaleByPowerOfTwo(s, n).raw(), std::scalbn(h, n),
         [&] { return "scale " + what() + " by 2^" + std::to_string(n); });
    // Conversion to double is compared as bits, so the sign of zero and NaN payloads must agree.
    const double d = double(s), hd = double(h);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(hd)) << "to double " << what();
    // ilogb's result for NaN is a value set by the implementation, so Ilogb and IsInfinite are
    // compared only on non-NaN inputs.
    if (!std::isnan(h)) {
      ASSERT_EQ(Ilogb(s), std::ilogb(h)) << what();
      ASSERT_EQ(IsInfinite(s), std::isinf(h)) << what();
    }
    ASSERT_EQ(IsNaN(s), std::isnan(h)) << what();
    const long double integral = std::rint(std::fabs(h));
    // ToUInt64 is checked only where the rounded magnitude is below 2^64 and so fits the integer.
    if (integral < 0x1p64L) {
      ASSERT_EQ(ToUInt64(RoundToEven(Abs(s))), std::uint64_t(integral)) << what();
    }
    if (HasFailure()) return;
  }
}

TEST_F(AgainstTheX87, ConversionsFromDoublesAndIntegers) {
  for (int k = 0; k < RandomCases(1000000); ++k) {
    const double d = random_.Double();
    Same(SoftExtended(d).raw(), static_cast<long double>(d), [&] { return "from double " + std::to_string(d); });
    const auto i = static_cast<long long>(random_.Bits() >> random_.Below(64)) * (random_.Below(2) ? -1 : 1);
    Same(SoftExtended(i).raw(), static_cast<long double>(i), [&] { return "from integer " + std::to_string(i); });
    if (HasFailure()) return;
  }
}

// The powers of ten, the integrand's cut-off and the like are written as bits;
// FromBits must rebuild every finite value exactly.
TEST_F(AgainstTheX87, BitsRoundTrip) {
  for (int k = 0; k < RandomCases(200000); ++k) {
    const Raw80 a = random_.Any();
    // The round trip is checked only for patterns that soft::IsSpecial does not flag.
    if (soft::IsSpecial(a)) continue;
    // The sign, the stored significand and the unpacked exponent q must rebuild exactly a's
    // pattern, and BitsOf must give back the same triple.
    const ExtendedBits bits{soft::IsNegative(a), a.significand, soft::Unpack(a).q};
    Same(RawOf(FromBits(bits)), HardwareFromRaw(a), [&] { return "from bits " + Show(a); });
    const ExtendedBits back = BitsOf(FromRaw(a));
    ASSERT_EQ(back.significand, bits.significand);
    ASSERT_EQ(back.exponent, bits.exponent);
    ASSERT_EQ(back.negative, bits.negative);
  }
}

// Ln against the C library's logl: within one unit in the last place (logl itself
// is not correctly rounded); the count of differing last bits is printed.
TEST(Ln, AgreesWithTheLibraryToTheLastUnit) {
  Operands random(7);
  int differing = 0, total = 0;
  for (int k = 0; k < RandomCases(20000); ++k, ++total) {
    // fabs clears the sign; zeros, NaNs and infinities are then skipped, so only positive finite
    // doubles are tried.
    const double d = std::fabs(random.Double());
    if (!(d > 0) || std::isinf(d)) continue;
    const long double library = std::log(static_cast<long double>(d));
    const long double ours = ToHardware(Ln(Extended(d)));
    if (ours != library) {
      ++differing;
      // Any difference must be a single step: moving ours one unit towards logl's value must land
      // on it.
      ASSERT_EQ(std::nextafter(ours, library), library) << d << " differs by more than one unit";
    }
  }
  // The count is printed rather than asserted, because logl itself may be off in the last bit.
  std::printf("Ln: %d of %d arguments differ from logl in the last bit\n", differing, total);
}

// The precision's digits are what they were with logl: for the precision items
// (0,000001 and 0,0000001 depend on the double rounding of the quotient) and for
// random positive doubles.
TEST(Ln, GivesTheDigitsTheLibraryGave) {
  auto withLogl = [](double eps) {
    // Repeats the formula with logl: −ln eps / ln 10 in long double, rounded to double before the
    // ceiling, because the result depends on that rounding.
    return int(std::ceil(double(-std::log(static_cast<long double>(eps)) / std::log(10.0L))));
  };
  for (double eps : {0.01, 0.001, 0.0001, 0.00001, 0.000001, 0.0000001, 0.00000001}) {
    EXPECT_EQ(DigitsFromPrecision(eps), withLogl(eps)) << eps;
  }
  Operands random(8);
  for (int k = 0; k < RandomCases(100000); ++k) {
    const double eps = std::fabs(random.Double());
    if (!(eps > 0) || std::isinf(eps)) continue;
    ASSERT_EQ(DigitsFromPrecision(eps), withLogl(eps)) << eps;
  }
}

#endif

TEST(Ln, KnownValuesAndEdges) {
  EXPECT_EQ(Show(RawOf(Ln(Extended(2)))), Show({0xb17217f7d1cf79ac, 0x3ffe}));
  EXPECT_EQ(Show(RawOf(Ln(Extended(10)))), Show({0x935d8dddaaa8ac17, 0x4000}));
  // ln 1 is exactly +0, the all-zero pattern.
  EXPECT_EQ(Show(RawOf(Ln(Extended(1)))), Show({0, 0}));
  // Next to 1, ln x = x − 1 − (x − 1)²/2: the leading terms must come out unrounded.
  EXPECT_EQ(Show(RawOf(Ln(FromRaw(kOneAndUlp)))), Show({0xffffffffffffffff, 0x3fff - 64}));
  // For 1 − 2^−64 the result is −2^−64 − 2^−129, a quarter unit past −2^−64, so it rounds to
  // exactly −2^−64.
  EXPECT_EQ(Show(RawOf(Ln(FromRaw({~std::uint64_t(0), 0x3ffe})))), Show({kTopBit, 0xbfff - 64}));
  // ln 0 is −infinity, ln of infinity is infinity, and ln of a negative number is NaN.
  EXPECT_TRUE(IsInfinite(Ln(Extended(0))) && Ln(Extended(0)) < 0);
  EXPECT_TRUE(IsInfinite(Ln(std::numeric_limits<Extended>::infinity())));
  EXPECT_TRUE(IsNaN(Ln(Extended(-1))));
  // For the least subnormal, 2^−16445, the result has exponent field 0x400c with the sign bit set:
  // a negative magnitude between 2^13 and 2^14, as −16445 · ln 2 ≈ −11399 requires.
  EXPECT_EQ(Show(RawOf(Ln(FromBits({false, 1, -16445})))), Show({0xb21b38b6aa03736c, 0xc00c}));
}

}  // namespace
}  // namespace laplace
