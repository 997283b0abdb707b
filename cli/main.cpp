// laplace-cli: the calculator's road from input text to shown text, without a window.
//
//   laplace-cli [--separator=C] ARGUMENT PRECISION
//       prints Φ(ARGUMENT) as the result box shows it (1,5 0,0001 → 0,8664)

#include <clocale>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"
#include "core/Laplace.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Utf8.h"

namespace {

using namespace laplace;

constexpr int kUsageError = 2;

int usage() {
  std::cerr << "usage: laplace-cli [--separator=C] ARGUMENT PRECISION\n";
  return kUsageError;
}

// The first character of the locale's decimal point; "." when it is not one character.
char16_t localeSeparator() {
  std::setlocale(LC_ALL, "");
  const std::u16string point = FromUtf8(std::localeconv()->decimal_point);
  return point.size() == 1 ? point[0] : u'.';
}

std::u16string singleValue(std::u16string_view argument, std::u16string_view precision) {
  const double z = ParseNumber(argument);
  const double eps = ParseNumber(precision);
  return FormatFixed(ComputeLaplace(z, eps), DigitsFromPrecision(eps));
}

}  // namespace

int main(int argc, char** argv) {
  SetDecimalSeparator(localeSeparator());
  std::vector<std::u16string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--separator=")) {
      const std::u16string separator = FromUtf8(arg.substr(12));
      if (separator.size() != 1) return usage();
      SetDecimalSeparator(separator[0]);
    } else if (arg.starts_with("--") || (arg.starts_with("-") && arg.size() > 1 && !std::isdigit(arg[1]) &&
                                         arg[1] != '.' && arg[1] != ',')) {
      return usage();
    } else {
      operands.push_back(FromUtf8(arg));
    }
  }
  if (operands.size() != 2) return usage();

  try {
    std::cout << ToUtf8(singleValue(operands[0], operands[1])) << '\n';
  } catch (const Exception& e) {
    std::cerr << "laplace-cli: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
