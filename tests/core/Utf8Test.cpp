#include <gtest/gtest.h>

#include "core/Utf8.h"

namespace laplace {
namespace {

TEST(Utf8, RoundTripsAndReplacesIllFormedInput) {
  const std::u16string text = u"Функция Лапласа Ф(z) ∫ 𝑧";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"Ф"), "\xD0\xA4");
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFD" u"b");       // not a lead byte
  EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");        // overlong form
  EXPECT_EQ(FromUtf8("\xD0"), u"\uFFFD");                  // cut short
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

}  // namespace
}  // namespace laplace
