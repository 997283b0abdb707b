#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/Utf8.h"

namespace laplace {
namespace {

TEST(Utf8, RoundTripsAndReplacesIllFormedInput) {
  const std::u16string text = u"Функция Лапласа Ф(z) ∫ 𝑧";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"Ф"), "\xD0\xA4");
  EXPECT_EQ(FromUtf8("a\xFF"
                     "b"),
            u"a\uFFFD"
            u"b");                                                         // not a lead byte
  EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");                        // overlong form
  EXPECT_EQ(FromUtf8("\xD0"), u"\uFFFD");                                  // cut short
  EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(Utf8, TellsWellFormedFromIllFormedBytes) {
  for (const char* text : {"", "1,5", "\xD0\xA4", "\xEF\xBF\xBD", "\xF0\x9D\x91\xA7",
                           "a\xE2\x88\xAB"
                           "b"}) {
    EXPECT_TRUE(IsWellFormedUtf8(text)) << text;
  }
  for (const char* text : {"\xFF",
                           "a\xFF"
                           "b",
                           "\xC0\xAF", "\xD0", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"}) {
    EXPECT_FALSE(IsWellFormedUtf8(text)) << text;
  }
}

TEST(Quoted, ShowsHiddenCharactersAsEscapes) {
  struct Case {
    std::u16string text;
    const char* quoted;
  };
  const Case cases[] = {
      {u"1,5", "«1,5»"},
      {u"", "«»"},
      {std::u16string(u"1\0"
                      u"5",
                      3),
       "«1\\x005»"},  // a NUL would cut the message here
      {u"\t1\r\n", "«\\x091\\x0D\\x0A»"},
      {u"1\u007F\u0085", "«1\\x7F\\x85»"},
      {u"\u202E1,5", "«\\u202E1,5»"},  // would show the rest of the message backwards
      {u"a\u2028b", "«a\\u2028b»"},
      {u"Ф\\x", "«Ф\\x»"},
  };
  for (const Case& c : cases) {
    const std::string quoted = Quoted(c.text);
    EXPECT_EQ(quoted, c.quoted);
    EXPECT_EQ(quoted.find('\0'), std::string::npos);
  }
}

// Texts are joined from parts: g++ 12 at -O3 warns falsely (-Wrestrict) on a
// literal plus a temporary string.
std::u16string joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts) out += part;
  return out;
}

std::u16string repeated(std::u16string_view text, int times) {
  std::u16string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

TEST(Quoted, KeepsTheStartAndTheEndOfALongText) {
  const std::u16string zeros19 = repeated(u"0", 19);
  struct Case {
    std::u16string text;
    std::u16string quoted;  // between « and »
  };
  const Case cases[] = {
      {repeated(u"7", 40), repeated(u"7", 40)},  // 40 places still fit
      {joined({u"1", repeated(u"0", 320)}), joined({u"1", zeros19, u"…", zeros19})},
      {joined({u"12345", repeated(u"0", 36)}), joined({u"12345", repeated(u"0", 15), u"…", zeros19})},
      // Characters, not UTF-16 units or bytes, are counted; a pair is never split.
      {repeated(u"Ж", 50), joined({repeated(u"Ж", 20), u"…", repeated(u"Ж", 19)})},
      {repeated(u"𝑧", 50), joined({repeated(u"𝑧", 20), u"…", repeated(u"𝑧", 19)})},
      // An escape takes its four places, and is kept whole or left out.
      {std::u16string(50, u'\0'), u"\\x00\\x00\\x00\\x00\\x00…\\x00\\x00\\x00\\x00"},
      {joined({u"1", repeated(u"0", 18), u"\t", repeated(u"5", 30)}),
       joined({u"1", repeated(u"0", 18), u"…", repeated(u"5", 19)})},
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.text), ToUtf8(joined({u"«", c.quoted, u"»"})));
}

}  // namespace
}  // namespace laplace
