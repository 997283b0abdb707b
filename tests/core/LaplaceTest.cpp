#include <gtest/gtest.h>

#include <cmath>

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
    testing::Values(IntegralCase{0, 1e-4, 0, 5, 0, "0,0000"},
                    IntegralCase{1, 1e-4, 4, 65, 0.682689492458, "0,6827"},
                    IntegralCase{1, 1e-2, 1, 9, 0.682690812278, "0,68"},
                    IntegralCase{1, 1e-8, 11, 8193, 0.682689492137, "0,68268949"},
                    IntegralCase{1.5, 1e-4, 5, 129, 0.866385597493, "0,8664"},
                    // The first estimates may already meet the test.
                    IntegralCase{3, 1e-2, 0, 5, 0.996958828054, "1,00"},
                    // The test is met although the true value is 0.9999994267.
                    IntegralCase{5, 1e-4, 1, 9, 0.999997115015, "1,0000"},
                    IntegralCase{5, 1e-8, 6, 257, 0.999999426697, "0,99999943"},
                    IntegralCase{1000, 1e-4, 9, 2049, 0.999999999316, "1,0000"},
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

TEST(ComputeLaplace, KeepGoingChangesNothingAndCanStop) {
  std::int64_t asked = 0;
  const KeepGoing count = [&](std::int64_t) { return ++asked, true; };
  for (double z : {0.0, 1.0, 5.0, 1000.0, 1e5}) {
    for (double eps : {1e-2, 1e-4, 1e-8}) EXPECT_EQ(ComputeLaplace(z, eps, count), ComputeLaplace(z, eps)) << z;
  }
  EXPECT_GT(asked, 0) << "long integrations must ask";

  std::int64_t lastSeen = 0;
  const KeepGoing stop = [&](std::int64_t evaluations) {
    lastSeen = evaluations;
    return evaluations < 1'000'000;
  };
  // 10^12 would take hours; the question comes every 65 536 evaluations.
  EXPECT_THROW(ComputeLaplace(1e12, 1e-8, stop), EAbort);
  EXPECT_GE(lastSeen, 1'000'000);
  EXPECT_LT(lastSeen, 1'000'000 + 65536 + 1);
}

}  // namespace
}  // namespace laplace
