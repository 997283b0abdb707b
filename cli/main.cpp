// laplace-cli: the calculator's road from input text to shown text, without a window.
//
//   laplace-cli [--separator=C] ARGUMENT PRECISION
//       prints Φ(ARGUMENT) as the result box shows it (1,5 0,0001 → 0,8664)
//   laplace-cli [--separator=C] [--threads N] --table STEP LAST PRECISION [-o FILE]
//       writes the bytes that saving that table from the window writes, computed
//       on N threads (default: one a core; 1 computes on the main thread alone)
//
// The decimal separator is the locale's unless --separator gives one. Errors go
// to standard error with exit code 1; a wrong command line exits with 2.

#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"
#include "core/Laplace.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/TableExport.h"
#include "core/Utf8.h"
#include "core/ValueTable.h"

namespace {

using namespace laplace;

constexpr int kUsageError = 2;

int usage() {
  std::cerr << "usage: laplace-cli [--separator=C] ARGUMENT PRECISION\n"
               "       laplace-cli [--separator=C] [--threads N] --table STEP LAST PRECISION [-o FILE]\n";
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

// A negative number is an operand, not an option.
bool isOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1])) && arg[1] != ',' &&
         arg[1] != '.';
}

// A positive thread count, or 0 when the text is none.
unsigned threadCount(std::string_view text) {
  unsigned n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size() ? n : 0;
}

void writeTable(std::u16string_view step, std::u16string_view last, std::u16string_view precision,
                const std::string& path, unsigned threads) {
  const std::string bytes = ExportTable(BuildValueTable(ReadTableRequest(step, last, precision), {}, threads));
  if (path.empty()) {
    std::cout.write(bytes.data(), std::streamsize(bytes.size()));
    return;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  file.close();
  if (!file) throw Exception("не удалось записать файл «" + path + "»");
}

}  // namespace

int main(int argc, char** argv) {
  SetDecimalSeparator(localeSeparator());
  bool table = false;
  unsigned threads = 0;
  std::string output;
  std::vector<std::u16string> operands;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--separator=")) {
      const std::u16string separator = FromUtf8(arg.substr(12));
      if (separator.size() != 1) return usage();
      SetDecimalSeparator(separator[0]);
    } else if (arg == "--table") {
      table = true;
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = threadCount(argv[++i]);
      if (threads == 0) return usage();
    } else if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (isOption(arg)) {
      return usage();
    } else {
      operands.push_back(FromUtf8(arg));
    }
  }
  if (operands.size() != (table ? 3u : 2u) || (!table && !output.empty())) return usage();

  try {
    if (table) {
      writeTable(operands[0], operands[1], operands[2], output, threads);
    } else {
      std::cout << ToUtf8(singleValue(operands[0], operands[1])) << '\n';
    }
  } catch (const Exception& e) {
    std::cerr << "laplace-cli: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
