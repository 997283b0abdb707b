#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/Laplace.h"
#include "core/LaplaceDetail.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Utf8.h"

namespace laplace {
namespace {

struct IntegralCase {
  double z;
  double eps;
  int refinements;
  std::int64_t evaluations;
  double value;       // to 12 decimals
  const char* shown;  // at the precision's digits
};

void PrintTo(const IntegralCase& c, std::ostream* out) { *out << "z=" << c.z << " eps=" << c.eps; }

class Integrates : public testing::TestWithParam<IntegralCase> {};

TEST_P(Integrates, WithTheListedRefinementsAndText) {
  const IntegralCase& c = GetParam();
  detail::IntegrationStats stats;
  const Extended value = detail::ComputeLaplace(c.z, c.eps, nullptr, &stats);
  EXPECT_EQ(stats.refinements, c.refinements);
  EXPECT_EQ(stats.evaluations, c.evaluations);
  EXPECT_NEAR(double(value), c.value, 6e-13);
  EXPECT_EQ(ToUtf8(FormatFixed(value, DigitsFromPrecision(c.eps))), c.shown);
  EXPECT_EQ(ComputeLaplace(c.z, c.eps), value);
}

INSTANTIATE_TEST_SUITE_P(
    Listed, Integrates,
    testing::Values(IntegralCase{0, 1e-4, 0, 5, 0, "0,0000"}, IntegralCase{1, 1e-4, 4, 65, 0.682689492458, "0,6827"},
                    IntegralCase{1, 1e-2, 1, 9, 0.682690812278, "0,68"},
                    IntegralCase{1, 1e-8, 11, 8193, 0.682689492137, "0,68268949"},
                    IntegralCase{1.5, 1e-4, 5, 129, 0.866385597493, "0,8664"},
                    // The first estimates may already meet the test.
                    IntegralCase{3, 1e-2, 0, 5, 0.996958828054, "1,00"},
                    // The test is met although the true value is 0.9999994267.
                    IntegralCase{5, 1e-4, 1, 9, 0.999997115015, "1,0000"},
                    IntegralCase{5, 1e-8, 6, 257, 0.999999426697, "0,99999943"},
                    // Nine halvings as the full sweep; its nodes beyond t ≈ 37.6 add +0 and are skipped.
                    IntegralCase{1000, 1e-4, 9, 91, 0.999999999316, "1,0000"},
                    IntegralCase{0.001, 1e-8, 0, 5, 0.000797884428, "0,00079788"},
                    // Odd in z: the negative side mirrors the positive one exactly.
                    IntegralCase{-1, 1e-4, 4, 65, -0.682689492458, "-0,6827"},
                    IntegralCase{-5, 1e-8, 6, 257, -0.999999426697, "-0,99999943"}));

// Pins the result's bits, which show in the 9th significant digit of the table.
TEST(ComputeLaplace, ReturnsTheUnroundedExtendedResult) {
  const Extended value = ComputeLaplace(1, 1e-4);
  EXPECT_NE(value, Extended(double(value))) << "the result was rounded to a double on the way";
}

TEST(ComputeLaplace, IsOddAndZeroAtZero) {
  for (double z : {0.25, 1.0, 2.5, 7.0, 40.0}) {
    for (double eps : {1e-2, 1e-5, 1e-8}) EXPECT_EQ(ComputeLaplace(-z, eps), -ComputeLaplace(z, eps)) << z;
  }
  EXPECT_EQ(ComputeLaplace(0.0, 1e-8), Extended(0));
}

TEST(ComputeLaplace, FarTailsGiveOneWithoutError) {
  // Beyond |t| ≈ 37.6 the integrand is exactly zero; nothing overflows or traps.
  for (double z : {40.0, 200.0, 1e4}) EXPECT_EQ(ToUtf8(FormatFixed(ComputeLaplace(z, 1e-4), 4)), "1,0000") << z;
}

// Results that the full sweep over every node gave, bit for bit, for arguments
// whose sweep now ends where the integrand has become 0 for good.
TEST(ComputeLaplace, EndingTheSweepAtTheZeroTailKeepsTheFullSweepsResult) {
  struct Case {
    double z;
    double eps;
    int refinements;
    ExtendedBits value;
  };
  for (const Case& c : {
           Case{37.6, 1e-3, 4, {false, 0xfffff917659015b7, -64}}, Case{38, 1e-8, 5, {false, 0xfffffffffffff9e9, -64}},
           Case{40, 1e-2, 4, {false, 0xffffdb8329fae4d5, -64}}, Case{40, 1e-8, 5, {false, 0x8000000000000357, -63}},
           Case{75, 1e-6, 6, {false, 0xfffffffffffff9e9, -64}}, Case{200, 1e-3, 7, {false, 0xfffffffffffe54a0, -64}},
           Case{1000, 1e-8, 9, {false, 0xfffffffd104824d2, -64}},
           Case{12345.678, 1e-5, 13, {false, 0xffffffffffffd39d, -64}},
           Case{1e5, 1e-4, 16, {false, 0xffffffffffffa08c, -64}}, Case{-3e4, 1e-7, 14, {true, 0xffffffffd497bcfa, -64}},
           Case{-50, 1e-8, 5, {true, 0xfffffffffffe54a0, -64}},
           Case{1e9, 1e-4, 29, {false, 0xffffffffa0296cc7, -64}},  // 2^31 + 1 evaluations before, a few seconds
       }) {
    detail::IntegrationStats stats;
    EXPECT_EQ(detail::ComputeLaplace(c.z, c.eps, nullptr, &stats), FromBits(c.value)) << c.z << " " << c.eps;
    EXPECT_EQ(stats.refinements, c.refinements) << c.z << " " << c.eps;
  }
}

TEST(ComputeLaplace, HugeArgumentsAnswerAtOnceAtEveryPrecision) {
  // Their full sweeps would take hours, never end (the node stops moving once the
  // step is below its last bit) or run past the largest double.
  const char16_t* const shown[] = {u"1,00", u"1,000", u"1,0000", u"1,00000", u"1,000000", u"1,0000000", u"1,00000000"};
  for (const char16_t* argument : {u"1E9", u"1E12", u"1E20", u"1E300", u"1,7E308", u"1,7976931348623157E308"}) {
    for (const bool negative : {false, true}) {
      const double z = ParseNumber((negative ? u"-" : u"") + std::u16string(argument));
      for (int p = 0; p < 7; ++p) {
        const double eps = ParseNumber(u"0," + std::u16string(std::size_t(p) + 1, u'0') + u"1");
        detail::IntegrationStats stats;
        const Extended value = detail::ComputeLaplace(z, eps, nullptr, &stats);
        EXPECT_EQ(FormatFixed(value, DigitsFromPrecision(eps)), (negative ? u"-" : u"") + std::u16string(shown[p]))
            << ToUtf8(argument) << " at " << eps;
        // Each halving of the step costs one node until the nodes fall below the
        // zero tail (about 1100 halvings for the largest double).
        EXPECT_LT(stats.evaluations, 20'000) << ToUtf8(argument) << " at " << eps;
      }
    }
  }
}

TEST(ComputeLaplace, KeepGoingChangesNothingAndCanStop) {
  std::int64_t asked = 0;
  const KeepGoing count = [&](std::int64_t) { return ++asked, true; };
  for (double z : {0.0, 1.0, 5.0, 1000.0, 1e5, 1e300}) {
    for (double eps : {1e-2, 1e-4, 1e-8}) EXPECT_EQ(ComputeLaplace(z, eps, count), ComputeLaplace(z, eps)) << z;
  }
  EXPECT_GT(asked, 0) << "long integrations must ask";  // 1 at 10^−8 takes 8 193 evaluations
  // Asked every 4 096 swept nodes with the halvings done so far: the sweeps of
  // the first 10 halvings hold 2^12 − 4 nodes, so the first question comes
  // during the 11th, with 10 done.
  std::vector<std::int64_t> seen;
  const KeepGoing stop = [&](std::int64_t halvings) {
    seen.push_back(halvings);
    return false;
  };
  EXPECT_THROW(ComputeLaplace(1, 1e-8, stop), EAbort);
  EXPECT_EQ(seen, std::vector<std::int64_t>{10});
}

}  // namespace
}  // namespace laplace
