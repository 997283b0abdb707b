#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/Errors.h"
#include "core/NumberParsing.h"
#include "core/Utf8.h"
#include "tests/core/Hardware.h"
#include "tests/core/Separator.h"

namespace laplace {
namespace {

struct ValueCase {
  const char16_t* text;
  double expected;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << '"' << ToUtf8(c.text) << '"'; }

class ParsesToValue : public testing::TestWithParam<ValueCase> {};

TEST_P(ParsesToValue, UnderComma) {
  const double value = ParseNumber(GetParam().text);
  // Compare bits: negative zero and the last unit matter.
  EXPECT_EQ(std::signbit(value), std::signbit(GetParam().expected)) << ToUtf8(GetParam().text);
  EXPECT_EQ(value, GetParam().expected) << ToUtf8(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    AcceptedForms, ParsesToValue,
    testing::Values(ValueCase{u"1,5", 1.5}, ValueCase{u"  2,25  ", 2.25}, ValueCase{u"+3", 3}, ValueCase{u",5", 0.5},
                    ValueCase{u"5,", 5}, ValueCase{u",", 0}, ValueCase{u"-,", -0.0}, ValueCase{u"-0", -0.0},
                    ValueCase{u"0,0001", 0.0001}, ValueCase{u"0,00000001", 1e-8}, ValueCase{u"1,5E2", 150},
                    ValueCase{u"2e-3", 0.002}, ValueCase{u"5E", 5}, ValueCase{u"5E-", 5}, ValueCase{u"5e+", 5},
                    ValueCase{u"1E0000000003", 1000}, ValueCase{u"1E-400", 0}, ValueCase{u"1E-4999", 0},
                    ValueCase{u"-1E-400", -0.0},
                    // Rounded twice (to extended, then to double): one unit above the nearest double.
                    ValueCase{u"196,9689470", 0x1.89f019d2391d6p+7},
                    // Subnormal doubles arrive without error.
                    ValueCase{u"4,9406564584124654E-324", 0x1p-1074},
                    ValueCase{u"1,7976931348623157E308", 0x1.fffffffffffffp+1023},
                    // 20 digits, still below 2^64: the mantissa is exact and rounds once.
                    ValueCase{u"12345678901234567890", 12345678901234567890.0}));

TEST(ParseNumber, FailsOnTextsThatAreNotNumbers) {
  for (const char16_t* text :
       {u"",       u" ",      u"-",   u"+",   u"--1",   u"+-1", u"E5",   u"1.5", u"1 000", u"1,5,",  u"1,5,0", u"1e5 5",
        u"1E5000", u"1E4999", u"\t1", u"1\t", u"1e5e5", u"1-",  u"0x10", u"½",   u"١",     u"1,5 ,", u"e"}) {
    EXPECT_THROW(ParseNumber(text), EConvertError) << '"' << ToUtf8(text) << '"';
  }
}

TEST(ParseNumber, MantissaBeyondExtendedRangeIsInvalidEvenWhenScaledDown) {
  // 5000 nines overflow the extended mantissa; 10^−5200 would bring it to zero.
  const std::u16string huge = std::u16string(5000, u'9') + u"E-5200";
  EXPECT_THROW(ParseNumber(huge), EConvertError);
  // The same magnitude reached by scaling a small mantissa just underflows.
  EXPECT_EQ(ParseNumber(u"9E-4990"), 0.0);
}

TEST(ParseNumber, ValueBeyondDoubleRangeIsOverflow) {
  EXPECT_THROW(ParseNumber(u"1E500"), EOverflow);
  EXPECT_THROW(ParseNumber(u"-1,8E308"), EOverflow);
  EXPECT_THROW(ParseNumber(std::u16string(310, u'9')), EOverflow);
}

TEST(ParseNumber, ConversionErrorQuotesTheWholeText) {
  try {
    ParseNumber(u"  1.5 ");
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find("«  1.5 »"), std::string::npos) << e.what();
  }
}

TEST(ParseNumber, FollowsTheDecimalSeparator) {
  {
    WithSeparator point(u'.');
    EXPECT_EQ(ParseNumber(u"0.01"), 0.01);
    EXPECT_THROW(ParseNumber(u"0,01"), EConvertError);
  }
  EXPECT_EQ(ParseNumber(u"0,01"), 0.01);
  EXPECT_THROW(ParseNumber(u"0.01"), EConvertError);
}

#ifdef LAPLACE_HAS_X87
// Up to 10^27 a power of ten is exact in extended, so scaling is one correctly
// rounded operation: the result must equal the C library's correctly rounded reading.
TEST(ScaleByPowerOfTen, SmallPowersRoundOnce) {
  for (int n = -27; n <= 27; ++n) {
    const std::string text = "7e" + std::to_string(n);
    EXPECT_EQ(ToHardware(ScaleByPowerOfTen(7, n)), std::strtold(text.c_str(), nullptr)) << text;
  }
}

// Every table entry must be the nearest extended value of its power.
TEST(ScaleByPowerOfTen, TableEntriesAreNearestToTheirPowers) {
  auto nearest = [](int n) { return std::strtold(("1e" + std::to_string(n)).c_str(), nullptr); };
  for (int n : {28, 29, 30, 31}) EXPECT_EQ(ToHardware(ScaleByPowerOfTen(1, n)), nearest(n)) << n;
  for (int k = 1; k < 16; ++k) EXPECT_EQ(ToHardware(ScaleByPowerOfTen(1, 32 * k)), nearest(32 * k)) << k;
  for (int k = 1; k < 10; ++k) EXPECT_EQ(ToHardware(ScaleByPowerOfTen(1, 512 * k)), nearest(512 * k)) << k;
}
#endif

TEST(ScaleByPowerOfTen, CombinesFactorsInOrderAndSaturates) {
  // 10^600 = 10^24 · 10^64 · 10^512, each product rounded: the order is visible in the bits.
  const Extended p24 = ScaleByPowerOfTen(1, 24), p64 = ScaleByPowerOfTen(1, 64), p512 = ScaleByPowerOfTen(1, 512);
  EXPECT_EQ(ScaleByPowerOfTen(3, 600), Extended(3) * p24 * p64 * p512);
  EXPECT_EQ(ScaleByPowerOfTen(3, -600), Extended(3) / p24 / p64 / p512);
  EXPECT_EQ(ScaleByPowerOfTen(2.5, 0), Extended(2.5));
  const Extended tiny = FromBits({false, 1, -13290}), huge = FromBits({false, 1, 13290});  // about 10^∓4000
  EXPECT_TRUE(IsInfinite(ScaleByPowerOfTen(tiny, 5120)));
  EXPECT_EQ(ScaleByPowerOfTen(huge, -5120), Extended(0));
}

struct DigitsCase {
  const char16_t* text;
  int digits;
};

TEST(DigitsFromStepText, CountsCharactersAfterTheLastSeparator) {
  for (const DigitsCase c :
       {DigitsCase{u"0,01", 2}, {u"0,5", 1}, {u"1,", 0}, {u"0,010", 3}, {u"1,2,3", 1}, {u"0,5E1", 3}, {u"0,5 ", 2}}) {
    EXPECT_EQ(DigitsFromStepText(c.text), c.digits) << ToUtf8(c.text);
  }
  for (const char16_t* text : {u"5", u"", u"0.01"}) {
    EXPECT_THROW(DigitsFromStepText(text), ERangeError) << ToUtf8(text);
  }
}

TEST(DigitsFromStepText, UsesTheCurrentSeparator) {
  WithSeparator point(u'.');
  EXPECT_EQ(DigitsFromStepText(u"0.010"), 3);
  EXPECT_THROW(DigitsFromStepText(u"0,01"), ERangeError);
}

// A NUL cut the window's message short; a long number made it as wide as the screen.
TEST(ParsingErrors, QuoteTheTextVisiblyAndShortly) {
  // Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on u"1" + a temporary.
  std::u16string nul = u"1";
  nul += u'\0';
  nul += u'5';
  std::u16string huge = u"1";
  huge.append(320, u'0');
  const std::u16string hugeInvalid = huge + u"x";
  struct Case {
    std::function<void()> read;
    std::u16string text;
  };
  const Case cases[] = {
      {[&] { ParseNumber(nul); }, nul},
      {[&] { ParseNumber(huge); }, huge},
      {[&] { ParseNumber(hugeInvalid); }, hugeInvalid},
      {[&] { DigitsFromStepText(nul); }, nul},
      {[&] { DigitsFromStepText(huge); }, huge},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no error for " << Quoted(c.text);
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(Quoted(c.text)), std::string::npos) << message;
      EXPECT_EQ(message.find('\0'), std::string::npos) << message;
      EXPECT_LT(message.size(), 200u) << message;
    }
  }
  try {
    ParseNumber(nul);
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "«1\\x005» не является числом");
  }
}

}  // namespace
}  // namespace laplace
