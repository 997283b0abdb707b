#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace laplace {

// The arithmetic of the calculator: base 2, 64-bit significand, 15-bit exponent
// (the x87 80-bit format). Doubles convert to it exactly; every rounding to a
// double is an explicit store.
using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "the calculator needs the 80-bit extended type (64-bit significand)");
static_assert(std::numeric_limits<Extended>::max_exponent == 16384);

// Rounds an extended intermediate to the double that stores it (nearest, ties to even).
inline double stored(Extended x) { return static_cast<double>(x); }

// A finite extended value as integers: ±significand·2^exponent.
struct ExtendedBits {
  bool negative;
  std::uint64_t significand;
  int exponent;
};

namespace detail {

// The 80-bit layout: the 64-bit significand with its explicit leading bit, then the
// sign and the exponent biased by 16383 in the next 16 bits (a field of 0: zero or
// subnormal, scaled like the least exponent).
constexpr int kExtendedBias = 16383 + 63;  // the exponent field of significand·2^0

struct ExtendedLayout {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
};

inline ExtendedLayout LayoutOf(Extended x) {
  ExtendedLayout layout;
  std::memcpy(&layout.significand, &x, 8);
  std::memcpy(&layout.signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return layout;
}

}  // namespace detail

// x finite; the significand has its top bit set unless x is 0 or subnormal.
inline ExtendedBits BitsOf(Extended x) {
  const detail::ExtendedLayout layout = detail::LayoutOf(x);
  const int field = layout.signAndExponent & 0x7fff;
  return {(layout.signAndExponent & 0x8000) != 0, layout.significand, (field == 0 ? 1 : field) - detail::kExtendedBias};
}

// Exact for every finite value that the format holds (the significand need not be
// normalized); other values are outside its contract.
inline Extended FromBits(const ExtendedBits& b) {
  std::uint64_t significand = b.significand;
  int field = 0;
  if (significand != 0) {
    // Normalize: move the leading bit to the top, unless the least exponent stops it.
    const int shift = std::countl_zero(significand);
    field = b.exponent - shift + detail::kExtendedBias;
    if (field >= 1) {
      significand <<= shift;
    } else {
      // Subnormal: scaled like the least exponent; a held value loses no bit here.
      const int scale = shift + field - 1;
      significand = scale >= 0 ? significand << scale : (-scale < 64 ? significand >> -scale : 0);
      field = 0;
    }
  }
  const auto top = static_cast<std::uint16_t>((b.negative ? 0x8000 : 0) | field);
  Extended x = 0;
  unsigned char bytes[sizeof(Extended)] = {};
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

inline bool IsNaN(Extended x) { return std::isnan(x); }
inline bool IsInfinite(Extended x) { return std::isinf(x); }

}  // namespace laplace
