// reference_driver: runs the core's number routines on cases read from standard
// input, one per line, and prints one result line per case. The reference model
// (model.py) writes the cases and checks the answers.
//
//   scale  XT N            ScaleByPowerOfTen(XT, N)            -> XT
//   parse  S HEX           ParseNumber(text)                   -> D | EConvertError | EOverflow
//   format S XT DIGITS     FormatFixed(XT, DIGITS)             -> [text]
//   prec   D               DigitsFromPrecision(D)              -> integer
//   steptext S HEX         DigitsFromStepText(text)            -> integer | ERangeError
//   laplace D D            ComputeLaplace(z, eps)              -> XT
//   exp    XT              Exp(XT), the integrand's exponential       -> XT
//   ln     XT              Ln(XT)                              -> XT
//
// XT is an extended value as its 80 bits in 20 hex digits (sign and exponent,
// then the significand), D a double as its 64 bits in 16 hex digits, HEX the
// UTF-8 bytes of a text in hex (texts hold blanks, tabs and NULs), S the decimal
// separator as a code point in hex. Bit patterns keep negative zero and every
// last unit visible.

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "core/Errors.h"
#include "core/Exponential.h"
#include "core/Extended.h"
#include "core/Laplace.h"
#include "core/Logarithm.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Utf8.h"

namespace {

using namespace laplace;

Extended readExtended(const std::string& hex) {
  if (hex.size() != 20) throw std::invalid_argument("bad extended: " + hex);
  const auto top = static_cast<std::uint16_t>(std::stoul(hex.substr(0, 4), nullptr, 16));
  return FromRaw({std::stoull(hex.substr(4), nullptr, 16), top});
}

std::string writeExtended(Extended x) {
  const Raw80 raw = RawOf(x);
  char out[24];
  std::snprintf(out, sizeof out, "%04x%016" PRIx64, raw.signExponent, raw.significand);
  return out;
}

double readDouble(const std::string& hex) {
  const std::uint64_t bits = std::stoull(hex, nullptr, 16);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::string writeDouble(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof d);
  char out[20];
  std::snprintf(out, sizeof out, "%016" PRIx64, bits);
  return out;
}

std::u16string readText(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return FromUtf8(bytes);
}

void setSeparator(const std::string& hex) { SetDecimalSeparator(static_cast<char16_t>(std::stoul(hex, nullptr, 16))); }

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string op, a, b, c;
  in >> op >> a >> b >> c;
  try {
    if (op == "scale") return writeExtended(ScaleByPowerOfTen(readExtended(a), std::stoi(b)));
    if (op == "parse") {
      setSeparator(a);
      return writeDouble(ParseNumber(readText(b)));
    }
    if (op == "format") {
      setSeparator(a);
      // Appended rather than "[" + text: g++ 12 at -O3 warns falsely (-Wrestrict) on
      // a literal plus a temporary string.
      std::string bracketed(1, '[');
      bracketed += ToUtf8(FormatFixed(readExtended(b), std::stoi(c)));
      return bracketed += ']';
    }
    if (op == "prec") return std::to_string(DigitsFromPrecision(readDouble(a)));
    if (op == "steptext") {
      setSeparator(a);
      return std::to_string(DigitsFromStepText(readText(b)));
    }
    if (op == "laplace") return writeExtended(ComputeLaplace(readDouble(a), readDouble(b)));
    if (op == "exp") return writeExtended(Exp(readExtended(a)));
    if (op == "ln") return writeExtended(Ln(readExtended(a)));
    return "unknown-operation";
  } catch (const EConvertError&) {
    return "EConvertError";
  } catch (const EOverflow&) {
    return "EOverflow";
  } catch (const ERangeError&) {
    return "ERangeError";
  } catch (const Exception& e) {
    return std::string("Exception:") + e.what();
  } catch (const std::exception& e) {
    return std::string("driver-error:") + e.what();
  }
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) std::cout << run(line) << '\n';
  return 0;
}
