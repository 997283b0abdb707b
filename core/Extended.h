#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/SoftExtended.h"

// The hardware type where long double is the x87 80-bit format, the software
// type elsewhere; LAPLACE_SOFT_EXTENDED (the CMake option of that name) forces
// the software type, so both can be compared on one machine.
#if !defined(LAPLACE_SOFT_EXTENDED) && !(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384)
#define LAPLACE_SOFT_EXTENDED 1
#endif

namespace laplace {

// The arithmetic of the calculator: base 2, 64-bit significand, 15-bit exponent
// (the x87 80-bit format). Doubles convert to it exactly; every rounding to a
// double is an explicit store. Core code reads the same with either type: no L
// literals, and the functions below instead of <cmath>.
#ifdef LAPLACE_SOFT_EXTENDED
using Extended = SoftExtended;
#else
using Extended = long double;
#endif

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the calculator needs the 80-bit extended type (64-bit significand)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384);

// Rounds an extended intermediate to the double that stores it (nearest, ties to even).
inline double stored(Extended x) { return static_cast<double>(x); }

// A finite value as ±significand·2^exponent. BitsOf gives the encoding's own
// significand (top bit set unless the value is 0 or subnormal) and the exponent
// of its last bit (−16445 for zeros and subnormals).
struct ExtendedBits {
  bool negative;
  std::uint64_t significand;
  int exponent;
};

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

// The hardware long double's 80 bits as they lie in memory (little-endian), padded
// to the type's size; there also when the software type is forced on, whose tests
// compare the two.
struct HardwareLayout {
  std::uint64_t significand;
  std::uint16_t signExponent;
  unsigned char padding[sizeof(long double) - 10];
};
static_assert(sizeof(HardwareLayout) == sizeof(long double));

inline Raw80 RawOfHardware(long double x) {
  HardwareLayout layout;
  std::memcpy(&layout, &x, sizeof x);
  return {layout.significand, layout.signExponent};
}
constexpr long double HardwareFromRaw(Raw80 raw) {
  return std::bit_cast<long double>(HardwareLayout{raw.significand, raw.signExponent, {}});
}

#endif

#ifdef LAPLACE_SOFT_EXTENDED

constexpr Raw80 RawOf(Extended x) { return x.raw(); }
constexpr Extended FromRaw(Raw80 raw) { return Extended::FromRaw(raw); }

#else

inline Raw80 RawOf(Extended x) { return RawOfHardware(x); }
constexpr Extended FromRaw(Raw80 raw) { return HardwareFromRaw(raw); }

inline Extended Abs(Extended x) { return std::fabs(x); }
inline Extended Sqrt(Extended x) { return std::sqrt(x); }
inline bool IsNaN(Extended x) { return std::isnan(x); }
inline bool IsInfinite(Extended x) { return std::isinf(x); }
inline bool SignBit(Extended x) { return std::signbit(x); }
inline int Ilogb(Extended x) { return std::ilogb(x); }
// rint rounds ties to even as nearbyint does, without saving the FPU state.
inline Extended RoundToEven(Extended x) { return std::rint(x); }
inline std::uint64_t ToUInt64(Extended x) { return static_cast<std::uint64_t>(x); }
inline Extended ScaleByPowerOfTwo(Extended x, int n) { return std::scalbn(x, n); }

#endif

inline ExtendedBits BitsOf(Extended x) {
  const soft::Unpacked u = soft::Unpack(RawOf(x));
  return {u.negative, u.m, u.q};
}

// Exact for every finite value the format holds; others round to nearest.
constexpr Extended FromBits(const ExtendedBits& b) {
  // A significand with its top bit set in the normal range is the encoding itself
  // (the exponential's results are such values).
  if ((b.significand & soft::kTopBit) != 0 && b.exponent >= soft::kMinQuantum && b.exponent <= soft::kMaxQuantum) {
    const int biased = b.exponent - soft::kMinQuantum + 1;
    return FromRaw({b.significand, std::uint16_t((b.negative ? 0x8000 : 0) | biased)});
  }
  return FromRaw(soft::RoundToRaw(b.negative, {0, b.significand}, b.exponent, false));
}

}  // namespace laplace
