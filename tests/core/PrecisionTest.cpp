/*
 * Checks that precisions are kept between 0,00000001 and 1. ReadPrecision turns text into a
 * precision or throws ERangeError quoting the text and the allowed range. ComputeLaplace refuses
 * the same precisions itself and maps infinite or NaN arguments to ±1 or NaN. BuildValueTable also
 * refuses an eps that was changed after ReadTableRequest read it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/Errors.h"
#include "core/Laplace.h"
#include "core/Precision.h"
#include "core/Utf8.h"
#include "core/ValueTable.h"

namespace laplace {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ReadPrecision, AcceptsFromTheFinestItemToOne) {
  // Both bounds are accepted, and trailing zeros or an exponent of zero leave the value unchanged.
  const std::pair<const char16_t*, double> accepted[] = {
      {u"0,00000001", 1e-8}, {u"0,000000010", 1e-8}, {u"0,01", 0.01}, {u"0,5", 0.5}, {u"1", 1}, {u"1E0", 1}};
  for (auto [text, eps] : accepted) EXPECT_EQ(ReadPrecision(text), eps) << ToUtf8(text);
}

// Each of these never finished, or went on into undefined behaviour.
TEST(ReadPrecision, RefusesEverythingElseNamingTheText) {
  // Each text is zero, negative, finer than 1E-8 or coarser than 1, so each must fail with the
  // text and the range in the message.
  for (const char16_t* text :
       {u"0", u"-0", u"-0,01", u"1E-15", u"1E-300", u"1E-400", u"0,000000009", u"1,0000001", u"1,5", u"1E300"}) {
    try {
      ReadPrecision(text);
      ADD_FAILURE() << "accepted " << ToUtf8(text);
    } catch (const ERangeError& e) {
      EXPECT_NE(std::string(e.what()).find(Quoted(text)), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("от 0,00000001 до 1"), std::string::npos) << e.what();
    }
  }
  // Texts that are not numbers, or that overflow a double, keep the parser's own errors rather
  // than a range error.
  EXPECT_THROW(ReadPrecision(u"x"), EConvertError);
  EXPECT_THROW(ReadPrecision(u"1E500"), EOverflow);
}

TEST(ComputeLaplace, RefusesAPrecisionOutsideItsRangeBeforeAnyWork) {
  // 1e-9 lies just past the finest item and 1.5 above the coarsest; infinities and NaN are refused
  // as well.
  for (double eps : {0.0, -0.0, -0.01, 1e-9, 1e-300, 1.5, kInf, kNaN}) {
    EXPECT_THROW(ComputeLaplace(1, eps), ERangeError) << eps;
  }
  try {
    ComputeLaplace(1, 1e-15);
    FAIL() << "no error";
  } catch (const ERangeError& e) {
    EXPECT_NE(std::string(e.what()).find("«1e-15»"), std::string::npos) << e.what();
  }
  // The coarsest precision, 1, is accepted, and z = 0 gives exactly 0.
  EXPECT_EQ(ComputeLaplace(0, 1), Extended(0));
}

TEST(ComputeLaplace, GivesTheLimitsForInfiniteArgumentsAndNaNForNaN) {
  for (double eps : {1e-8, 1e-2, 1.0}) {
    EXPECT_EQ(ComputeLaplace(kInf, eps), Extended(1));
    EXPECT_EQ(ComputeLaplace(-kInf, eps), Extended(-1));
    EXPECT_TRUE(IsNaN(ComputeLaplace(kNaN, eps)));
  }
}

TEST(ReadTableRequest, RefusesThePrecisionBeforeAnyCell) {
  for (const char16_t* precision : {u"0", u"-0,01", u"1E-15"}) {
    EXPECT_THROW(ReadTableRequest(u"0,01", u"5", precision), ERangeError) << ToUtf8(precision);
  }
  // A request made by hand is stopped at its first cell.
  TableRequest request = ReadTableRequest(u"0,01", u"5", u"0,01");
  // Changing eps after the request was read skips ReadTableRequest's check, so BuildValueTable has
  // to check the range itself.
  request.eps = 0;
  EXPECT_THROW(BuildValueTable(request), ERangeError);
}

}  // namespace
}  // namespace laplace
