#pragma once

// What both fuzz targets read from an input: the first byte picks the decimal
// separator, the rest are texts in UTF-8 separated by newlines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/NumberParsing.h"
#include "core/Utf8.h"

namespace laplace::fuzz {

// The locale separators worth trying: ASCII, Cyrillic (two UTF-8 bytes, above
// U+00FF) and the Arabic decimal separator.
constexpr char16_t kSeparators[] = {u',', u'.', u'а', u'٫'};

inline std::vector<std::u16string> ReadInput(const std::uint8_t* data, std::size_t size, std::size_t texts) {
  std::vector<std::u16string> out;
  if (size == 0) return out;
  SetDecimalSeparator(kSeparators[data[0] % std::size(kSeparators)]);
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (std::size_t k = 0; k + 1 < texts; ++k) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return {};
    out.push_back(FromUtf8(rest.substr(0, end)));
    rest.remove_prefix(end + 1);
  }
  out.push_back(FromUtf8(rest));
  return out;
}

// A broken promise of the code under test: libFuzzer keeps the input.
inline void Require(bool promise) {
  if (!promise) std::abort();
}

// A message quotes texts whole and visibly, never longer than about 40 places.
inline void CheckMessage(const char* what, std::u16string_view text) {
  const std::string quoted = Quoted(text);
  Require(std::string_view(what).find(quoted) != std::string_view::npos);
  Require(quoted.find('\0') == std::string::npos);
  Require(quoted.size() <= 2 * 2 + 40 * 4 + 3);  // «», 40 places of at most 4 bytes, …
}

}  // namespace laplace::fuzz
