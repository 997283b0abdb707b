#include <gtest/gtest.h>

#include <iomanip>
#include <limits>

#include "core/Errors.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Utf8.h"
#include "tests/core/Separator.h"

namespace laplace {
namespace {

struct FormatCase {
  Extended value;
  int digits;
  const char16_t* text;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << std::setprecision(17) << double(c.value) << " with " << c.digits << " decimals";
}

class FormatsAs : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatsAs, Text) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(ToUtf8(FormatFixed(c.value, c.digits)), ToUtf8(c.text)) << double(c.value) << " with " << c.digits;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    FixedNotation, FormatsAs,
    testing::Values(
        FormatCase{0.682689492137, 4, u"0,6827"}, FormatCase{2.9999999999999996, 2, u"3,00"},
        FormatCase{0.0, 3, u"0,000"}, FormatCase{-0.0, 3, u"0,000"}, FormatCase{0.0, 0, u"0"}, FormatCase{5.0, 0, u"5"},
        // A result that rounds to zero is never negative.
        FormatCase{-0.0004, 3, u"0,000"}, FormatCase{-0.0006, 3, u"-0,001"}, FormatCase{-6e-10, 8, u"0,00000000"},
        // Half away from zero, decided on the decimal digits of the double.
        FormatCase{0.125, 2, u"0,13"}, FormatCase{0.25, 1, u"0,3"}, FormatCase{2.5, 0, u"3"},
        FormatCase{-2.5, 0, u"-3"}, FormatCase{0.15, 1, u"0,1"}, FormatCase{2.675, 2, u"2,67"},
        FormatCase{0.6, 0, u"1"}, FormatCase{0.4, 0, u"0"},
        // Nine significant digits at most, then zeros.
        FormatCase{0.000123456789, 8, u"0,00012346"}, FormatCase{12.3456789123, 8, u"12,34567890"},
        FormatCase{0.99999942669, 4, u"1,0000"}, FormatCase{123456789.4, 2, u"123456789,00"},
        FormatCase{0.3000000000000001, 2, u"0,30"}, FormatCase{4.99, 2, u"4,99"}, FormatCase{1e-5, 2, u"0,00"},
        FormatCase{0.009, 2, u"0,01"},
        // More than 18 decimals: the 18th is cut, not rounded.
        FormatCase{0.1, 22, u"0,100000000000000000"}, FormatCase{1.23456789e-12, 22, u"0,000000000001234567"},
        FormatCase{1.23456789e-12, 18, u"0,000000000001234568"}));

INSTANTIATE_TEST_SUITE_P(ScientificAndSpecial, FormatsAs,
                         testing::Values(FormatCase{999999999.6, 2, u"1E09"},
                                         FormatCase{1234567890.5, 2, u"1,23456789E09"},
                                         FormatCase{1234567890.5, 8, u"1,23456789E9"}, FormatCase{1e10, 4, u"1E0010"},
                                         FormatCase{-1e300, 0, u"-1E300"}, FormatCase{kInf, 2, u"INF"},
                                         FormatCase{-kInf, 2, u"-INF"},
                                         FormatCase{std::numeric_limits<double>::quiet_NaN(), 2, u"NAN"},
                                         FormatCase{-std::numeric_limits<double>::quiet_NaN(), 2, u"NAN"}));

// Integrator results arrive unrounded; their digits beyond a double's decide.
TEST(FormatFixed, ReadsExtendedValuesUnrounded) {
  // 0.123456785 + 10^−18 in extended; as a double: 0.12345678499999999944.
  const Extended aboveHalfUnit = FromBits({false, 0xfcd6e9305abbb8e6, -67});
  EXPECT_EQ(ToUtf8(FormatFixed(aboveHalfUnit, 8)), "0,12345679");
  EXPECT_EQ(ToUtf8(FormatFixed(double(aboveHalfUnit), 8)), "0,12345678");
}

TEST(FormatFixed, WritesTheCurrentSeparator) {
  WithSeparator point(u'.');
  EXPECT_EQ(ToUtf8(FormatFixed(0.5, 1)), "0.5");
  EXPECT_EQ(ToUtf8(FormatFixed(1234567890.5, 8)), "1.23456789E9");
}

TEST(FormatFixed, RoundTripsEveryTableArgument) {
  // The table shows arguments accumulated by repeated addition; their tiny
  // errors must never show in the text.
  double z = 0.0;
  for (int k = 0; k < 500; ++k, z = stored(Extended(z) + 0.01)) {
    const std::u16string text = FormatFixed(z, 2);
    EXPECT_EQ(ParseNumber(text), double(k) / 100) << ToUtf8(text);
  }
}

TEST(DigitsFromPrecision, GivesTheDecimalsOfEveryPrecisionItem) {
  // 0.000001 and 0.0000001 lie just below their powers of ten: only the
  // rounding of the quotient to a double keeps them at 6 and 7.
  const std::pair<double, int> table[] = {{0.01, 2},     {0.001, 3},     {0.0001, 4},    {0.00001, 5},
                                          {0.000001, 6}, {0.0000001, 7}, {0.00000001, 8}};
  for (auto [eps, digits] : table) EXPECT_EQ(DigitsFromPrecision(eps), digits) << eps;
}

// Outside the precision items too, as the formula gives it.
TEST(DigitsFromPrecision, GivesTheCeilingForEveryPositiveFiniteDouble) {
  const std::pair<double, int> table[] = {{0.5, 1},
                                          {0.1, 1},
                                          {1, 0},
                                          {5, 0},
                                          {1e-9, 9},
                                          {1e-20, 20},
                                          {1e15, -15},
                                          {1e300, -300},
                                          {5e-324, 324},
                                          {2.2250738585072014e-308, 308},
                                          {1.7976931348623157e308, -308}};
  for (auto [eps, digits] : table) EXPECT_EQ(DigitsFromPrecision(eps), digits) << eps;
}

// ln of these gives no integer: an int conversion of ±∞ or NaN is undefined.
TEST(DigitsFromPrecision, RefusesZeroNegativeAndNonFinitePrecisions) {
  for (double eps : {0.0, -0.0, -0.01, -5e-324, kInf, -kInf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(DigitsFromPrecision(eps), EInvalidOp) << eps;
  }
}

TEST(FormatFixed, WritesNegativeDigitsAsZeroAndHugeOnesAsTheLargestThatMatter) {
  const Extended values[] = {0.0,
                             5.0,
                             123.0,
                             999.0,
                             -2.5,
                             FromBits({false, 0xaec4bd120d1fa5be, -64}),  // 0.682689492137 to 64 bits
                             1e20,
                             -1234567890.5,
                             FromBits({false, 0xab70fe17c79ac6ca, -1060}),  // 10^−300 to 64 bits
                             FromBits({true, 0x9c3d73864f3805c0, -13351}),  // −10^−4000, below any double
                             std::numeric_limits<Extended>::denorm_min(),
                             FromBits({false, 0xd1ba8323fe558c61, 13224})};  // 10^4000, beyond any double
  for (Extended value : values) {
    const std::u16string none = FormatFixed(value, 0);
    const std::u16string most = FormatFixed(value, 5000);
    for (int digits : {-1, -3, -21, -1000, std::numeric_limits<int>::min()}) {
      EXPECT_EQ(ToUtf8(FormatFixed(value, digits)), ToUtf8(none)) << double(value) << " with " << digits;
    }
    for (int digits :
         {4960, 5001, 1'000'000, std::numeric_limits<int>::max() - 4000, std::numeric_limits<int>::max()}) {
      EXPECT_EQ(ToUtf8(FormatFixed(value, digits)), ToUtf8(most)) << double(value) << " with " << digits;
    }
  }
  EXPECT_EQ(ToUtf8(FormatFixed(123, -3)), "123");
  EXPECT_EQ(ToUtf8(FormatFixed(1e20, 5000)), "1E20");
}

}  // namespace
}  // namespace laplace
