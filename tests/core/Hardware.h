#pragma once

// The x87 hardware type beside whichever Extended the build uses, for tests
// that compare the two bit for bit. Only on x86.

#include <cstring>

#include "core/Extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define LAPLACE_HAS_X87 1

namespace laplace {

inline long double HardwareFromRaw(Raw80 raw) {
  long double x = 0;
  std::memcpy(&x, &raw.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &raw.signExponent, 2);
  return x;
}

inline Raw80 RawOfHardware(long double x) {
  Raw80 raw;
  std::memcpy(&raw.significand, &x, 8);
  std::memcpy(&raw.signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return raw;
}

inline long double ToHardware(Extended x) { return HardwareFromRaw(RawOf(x)); }

}  // namespace laplace

#endif
