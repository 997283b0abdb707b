#include "core/Utf8.h"

#include <cstdio>
#include <vector>

namespace laplace {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  }
}

// The code point that starts at text[i]; i moves past it. A lone surrogate is U+FFFD.
char32_t decodeUtf16(std::u16string_view text, std::size_t& i) {
  char32_t c = text[i++];
  if (isHighSurrogate(c) && i < text.size() && isLowSurrogate(text[i])) {
    c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
  } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
    c = kReplacement;
  }
  return c;
}

// The code point that starts at text[i]; i moves past it, or past one byte of an
// ill-formed sequence, which decodes as U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  const unsigned char lead = text[i];
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
  bool valid = length != 0 && i + length <= text.size();
  for (int k = 1; valid && k < length; ++k) {
    const unsigned char next = text[i + k];
    valid = (next & 0xC0) == 0x80;
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  valid = valid && c >= kSmallest[length] && c < 0x110000 && !(c >= 0xD800 && c < 0xE000);
  i += valid ? length : 1;
  return valid ? c : kReplacement;
}

// Quoted texts show at most this many places before and after the ellipsis.
constexpr std::size_t kQuotedHead = 20;
constexpr std::size_t kQuotedTail = 19;

// Characters that would cut a message (NUL), break or reorder its line, or not
// show at all: the C0 and C1 controls, DEL, the line and paragraph separators,
// and the marks and embeddings that change the direction of text.
bool isHidden(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

std::string shownCharacter(char32_t c) {
  if (!isHidden(c)) {
    std::string utf8;
    appendUtf8(utf8, c);
    return utf8;
  }
  char escape[8];
  std::snprintf(escape, sizeof escape, c < 0x100 ? "\\x%02X" : "\\u%04X", unsigned(c));
  return escape;
}

// Places taken on screen: an escape is as wide as its characters, anything else one.
std::size_t shownWidth(const std::string& shown) { return shown[0] == '\\' ? shown.size() : 1; }

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) appendUtf8(out, decodeUtf16(text, i));
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) appendUtf16(out, decodeUtf8(text, i));
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    // An ill-formed byte decodes as U+FFFD alone; a written-out U+FFFD takes three.
    if (decodeUtf8(text, i) == kReplacement && i - start == 1) return false;
  }
  return true;
}

std::string Quoted(std::u16string_view text) {
  // Each character as it is shown, and how many places it takes.
  std::vector<std::string> shown;
  std::size_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    shown.push_back(shownCharacter(decodeUtf16(text, i)));
    width += shownWidth(shown.back());
  }
  std::string out = "«";
  if (width <= kQuotedHead + 1 + kQuotedTail) {
    for (const std::string& s : shown) out += s;
  } else {
    std::size_t head = 0, headWidth = 0;
    while (headWidth + shownWidth(shown[head]) <= kQuotedHead) headWidth += shownWidth(shown[head++]);
    std::size_t tail = shown.size(), tailWidth = 0;
    while (tailWidth + shownWidth(shown[tail - 1]) <= kQuotedTail) tailWidth += shownWidth(shown[--tail]);
    for (std::size_t k = 0; k < head; ++k) out += shown[k];
    out += "…";
    for (std::size_t k = tail; k < shown.size(); ++k) out += shown[k];
  }
  return out + "»";
}

}  // namespace laplace
