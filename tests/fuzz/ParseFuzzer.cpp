// ParseNumber and DigitsFromStepText on any text: each ends in a value or in
// the exception its header documents; what FormatFixed writes reads back.

#include <cmath>

#include "core/Errors.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Precision.h"
#include "tests/fuzz/FuzzInput.h"

using namespace laplace;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::u16string> texts = fuzz::ReadInput(data, size, 1);
  if (texts.empty()) return 0;
  const std::u16string& text = texts[0];

  try {
    const double value = ParseNumber(text);
    fuzz::Require(std::isfinite(value));
    for (int digits : {0, 2, 4, 8, 9, 18, 25, 5000, -1}) {
      const std::u16string shown = FormatFixed(value, digits);
      fuzz::Require(shown.find(u'\0') == std::u16string::npos);
      ParseNumber(shown);  // throws if it does not read back
    }
  } catch (const EConvertError& e) {
    fuzz::CheckMessage(e.what(), text);
  } catch (const EOverflow& e) {
    fuzz::CheckMessage(e.what(), text);
  }

  try {
    const int digits = DigitsFromStepText(text);
    fuzz::Require(digits >= 0 && std::size_t(digits) < text.size());
  } catch (const ERangeError& e) {
    fuzz::CheckMessage(e.what(), text);
  }

  try {
    const double eps = ReadPrecision(text);
    const int digits = DigitsFromPrecision(eps);
    fuzz::Require(digits >= 0 && digits <= 8);
  } catch (const EConvertError&) {
  } catch (const EOverflow&) {
  } catch (const ERangeError& e) {
    fuzz::CheckMessage(e.what(), text);
  }
  return 0;
}
