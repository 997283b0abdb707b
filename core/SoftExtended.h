#pragma once

// The extended arithmetic in integers: a 64-bit significand and a 15-bit
// exponent, rounded exactly as the x87 unit does in its default mode (64-bit
// precision, nearest with ties to even, silent underflow to subnormals or zero,
// overflow to infinity, the default NaN for invalid operations). Values are held
// in the x87 encoding, so both types share one bit layout.

#include <bit>
#include <climits>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/Wide.h"

namespace laplace {

// The 80-bit encoding: sign and biased exponent on top, the significand with
// its explicit leading bit below.
struct Raw80 {
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
};

namespace soft {

// The common cases of the hot operations are inlined; the rare ones stay out of
// line, so that the inlined part is small enough to go into every caller.
#if defined(__GNUC__)
#define LAPLACE_ALWAYS_INLINE [[gnu::always_inline]]
#define LAPLACE_NOINLINE [[gnu::noinline]]
#else
#define LAPLACE_ALWAYS_INLINE
#define LAPLACE_NOINLINE
#endif

constexpr int kMaxBiased = 0x7fff;  // infinities and NaN
constexpr int kBias = 16383;
constexpr int kMinQuantum = 1 - kBias - 63;               // exponent of the least subnormal, 2^−16445
constexpr int kMaxQuantum = kMaxBiased - 1 - kBias - 63;  // exponent of the largest value's last bit
constexpr std::uint64_t kTopBit = std::uint64_t(1) << 63;
constexpr Raw80 kDefaultNaN{0xc000000000000000, 0xffff};  // what an invalid operation gives

// A magnitude m·2^q with at most `precision` bits, the result of Round.
struct Rounded {
  std::uint64_t m;
  int q;
};

// Rounds m·2^q (plus less than one unit of m when `sticky`) to `precision` bits,
// to nearest with ties to even, with no bit finer than 2^minQ (subnormals).
// Callers that set `sticky` pass at least precision + 1 bits of m.
LAPLACE_ALWAYS_INLINE constexpr Rounded Round(wide::U128 m, int q, bool sticky, int precision, int minQ) {
  int shift = wide::BitLength(m) - precision;
  if (q + shift < minQ) shift = minQ - q;
  if (shift <= 0) return {wide::ShiftLeft(m, -shift).lo, q + shift};
  // kept: the bits that stay; rest: the 64 bits below them, left-aligned; lower:
  // whether anything below those is set.
  std::uint64_t kept = 0, rest = 0;
  bool lower = sticky;
  if (shift < 64) {
    kept = (m.hi << (64 - shift)) | (m.lo >> shift);
    rest = m.lo << (64 - shift);
  } else if (shift == 64) {
    kept = m.hi;
    rest = m.lo;
  } else if (shift < 128) {
    kept = m.hi >> (shift - 64);
    rest = (m.hi << (128 - shift)) | (m.lo >> (shift - 64));
    lower = lower || (m.lo << (128 - shift)) != 0;
  } else if (shift == 128) {
    rest = m.hi;
    lower = lower || m.lo != 0;
  } else {
    lower = lower || !wide::IsZero(m);
  }
  const bool half = (rest >> 63) != 0;
  const bool below = lower || (rest << 1) != 0;
  if (half && (below || (kept & 1) != 0)) {
    ++kept;
    const std::uint64_t overflow = precision == 64 ? 0 : std::uint64_t(1) << precision;
    if (kept == overflow) {  // rounded up to the next power of two
      kept = std::uint64_t(1) << (precision - 1);
      ++shift;
    }
  }
  return {kept, q + shift};
}

// The encoding of ±r; r.m < 2^64 with r.q ≥ kMinQuantum.
LAPLACE_ALWAYS_INLINE constexpr Raw80 Encode(bool negative, Rounded r) {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (r.m == 0) return {0, sign};
  if (r.q > kMaxQuantum) return {kTopBit, std::uint16_t(sign | kMaxBiased)};
  const int biased = (r.m & kTopBit) != 0 ? r.q - kMinQuantum + 1 : 0;
  return {r.m, std::uint16_t(sign | biased)};
}

LAPLACE_ALWAYS_INLINE constexpr Raw80 RoundToRaw(bool negative, wide::U128 m, int q, bool sticky) {
  return Encode(negative, Round(m, q, sticky, 64, kMinQuantum));
}

// A finite encoding as sign, significand and the exponent of its last bit.
struct Unpacked {
  bool negative;
  std::uint64_t m;
  int q;
};

constexpr Unpacked Unpack(Raw80 r) {
  const int biased = r.signExponent & kMaxBiased;
  return {(r.signExponent & 0x8000) != 0, r.significand, biased == 0 ? kMinQuantum : biased + kMinQuantum - 1};
}

constexpr bool IsSpecial(Raw80 r) { return (r.signExponent & kMaxBiased) == kMaxBiased; }
constexpr bool IsNaN(Raw80 r) { return IsSpecial(r) && (r.significand << 1) != 0; }
constexpr bool IsInfinite(Raw80 r) { return IsSpecial(r) && (r.significand << 1) == 0; }
constexpr bool IsZero(Raw80 r) { return r.significand == 0 && !IsSpecial(r); }
constexpr bool IsNegative(Raw80 r) { return (r.signExponent & 0x8000) != 0; }
constexpr Raw80 Quiet(Raw80 r) { return {r.significand | (kTopBit >> 1), r.signExponent}; }
constexpr Raw80 Infinity(bool negative) { return {kTopBit, std::uint16_t((negative ? 0x8000 : 0) | kMaxBiased)}; }
constexpr Raw80 Zero(bool negative) { return {0, std::uint16_t(negative ? 0x8000 : 0)}; }

// A NaN operand passes on, quieted; of two, the one with the larger significand.
constexpr Raw80 PropagateNaN(Raw80 a, Raw80 b) {
  if (IsNaN(a) && IsNaN(b)) return Quiet((a.significand << 1) >= (b.significand << 1) ? a : b);
  return Quiet(IsNaN(a) ? a : b);
}

// The leading bit is set exactly when the exponent is not the subnormals' (as the
// arithmetic leaves every value).
constexpr bool IsCanonical(Raw80 r) { return ((r.significand >> 63) != 0) == ((r.signExponent & kMaxBiased) != 0); }

// A biased exponent of a normal value: neither zero or subnormal, nor infinite or NaN.
constexpr bool IsNormalExponent(int biased) { return unsigned(biased - 1) < unsigned(kMaxBiased - 1); }

// Every sum: infinities, NaN, zeros, subnormals, opposite signs.
LAPLACE_NOINLINE constexpr Raw80 SumInGeneral(Raw80 a, Raw80 b) {
  if (IsSpecial(a) || IsSpecial(b)) {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    if (IsInfinite(a) && IsInfinite(b)) return IsNegative(a) == IsNegative(b) ? a : kDefaultNaN;
    return IsInfinite(a) ? a : b;
  }
  // A zero leaves the other operand as it is, as at the start of every running
  // sum (two zeros, and the odd encodings that the rounding below normalizes, go on).
  if (IsZero(b) && !IsZero(a) && IsCanonical(a)) return a;
  if (IsZero(a) && !IsZero(b) && IsCanonical(b)) return b;
  Unpacked x = Unpack(a), y = Unpack(b);
  if (x.q < y.q || (x.q == y.q && x.m < y.m)) std::swap(x, y);  // |x| ≥ |y|
  if (x.m == 0) return Zero(x.negative && y.negative);
  // 62 guard bits below x; what falls off y below them only decides the rounding.
  const wide::U128 big{x.m >> 2, x.m << 62};
  const int d = x.q - y.q;
  const wide::U128 yShifted{y.m >> 2, y.m << 62};
  const wide::U128 small = wide::ShiftRight(yShifted, d);
  const bool sticky = d > 62 && wide::LowBitsSet(yShifted, d);
  wide::U128 m;
  if (x.negative == y.negative) {
    m = wide::Add(big, small);
  } else {
    // The lost bits of y make the exact difference a little less than big − small.
    m = wide::Sub(wide::Sub(big, small), {0, sticky ? 1u : 0u});
    if (wide::IsZero(m) && !sticky) return Zero(false);  // x − x is +0
  }
  return RoundToRaw(x.negative, m, x.q - 62, sticky);
}

// Whether bits `rest` (left-aligned, below the last kept bit) round `kept` up: above
// half a unit, or exactly half with `kept` odd. Without branches: the rest is
// random in a running sum, so a branch would be mispredicted half the time.
LAPLACE_ALWAYS_INLINE constexpr std::uint64_t RoundsUp(std::uint64_t kept, std::uint64_t rest) {
  return rest > kTopBit - (kept & 1) ? 1 : 0;
}

LAPLACE_ALWAYS_INLINE constexpr Raw80 Sum(Raw80 a, Raw80 b) {
  const int ea = a.signExponent & kMaxBiased, eb = b.signExponent & kMaxBiased;
  if (IsNegative(a) == IsNegative(b) && IsNormalExponent(ea) && IsNormalExponent(eb)) {
    // Two normal values of one sign, as in a running sum: no cancellation, so the
    // sum is the larger significand plus the other shifted, with one possible carry.
    // (Of equal exponents either may come first: the sum always carries.)
    const bool aLarger = ea >= eb;
    const std::uint64_t big = aLarger ? a.significand : b.significand;
    const std::uint64_t small = aLarger ? b.significand : a.significand;
    const int d = aLarger ? ea - eb : eb - ea;
    if (d < 64) {
      int biased = aLarger ? ea : eb;
      std::uint64_t kept = big + (small >> d);
      std::uint64_t rest = (small << (63 - d)) << 1;  // the bits below kept; two shifts, so that d = 0 leaves none
      if (kept < big) {                               // carried into 2^64; rest's last bit is 0, none is lost
        rest = (kept << 63) | (rest >> 1);
        kept = (kept >> 1) | kTopBit;
        ++biased;
      }
      kept += RoundsUp(kept, rest);
      if (kept == 0) {  // rounded up to the next power of two
        kept = kTopBit;
        ++biased;
      }
      if (biased >= kMaxBiased) return Infinity(IsNegative(a));
      return {kept, std::uint16_t((a.signExponent & 0x8000) | biased)};
    }
  }
  return SumInGeneral(a, b);
}

constexpr Raw80 Negated(Raw80 a) { return {a.significand, std::uint16_t(a.signExponent ^ 0x8000)}; }

// Every product: infinities, NaN, zeros, subnormal operands or results, overflow.
LAPLACE_NOINLINE constexpr Raw80 ProductInGeneral(Raw80 a, Raw80 b) {
  const bool negative = IsNegative(a) != IsNegative(b);
  if (IsSpecial(a) || IsSpecial(b)) {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    if (IsZero(a) || IsZero(b)) return kDefaultNaN;  // ∞ · 0
    return Infinity(negative);
  }
  const Unpacked x = Unpack(a), y = Unpack(b);
  return RoundToRaw(negative, wide::Mul(a.significand, b.significand), x.q + y.q, false);
}

LAPLACE_ALWAYS_INLINE constexpr Raw80 Product(Raw80 a, Raw80 b) {
  const int ea = a.signExponent & kMaxBiased, eb = b.signExponent & kMaxBiased;
  const std::uint16_t sign = (a.signExponent ^ b.signExponent) & 0x8000;
  if (IsNormalExponent(ea) && IsNormalExponent(eb)) {
    if (b.significand == kTopBit) {
      // By a power of two, as in halving: only the exponent changes.
      const int biased = ea + eb - kBias;
      if (biased >= 1 && biased < kMaxBiased) return {a.significand, std::uint16_t(sign | biased)};
      return ProductInGeneral(a, b);
    }
    // Two normal values: the product has 127 or 128 bits; keep the top 64,
    // shifted by one when below 2^127 (by shifts rather than a branch that the
    // operands' digits would decide).
    const wide::U128 p = wide::Mul(a.significand, b.significand);
    const int below = int(~p.hi >> 63);
    std::uint64_t kept = (p.hi << below) | ((p.lo >> 1) >> (63 - below));
    const std::uint64_t rest = p.lo << below;
    int biased = ea + eb - kBias + 1 - below;
    kept += RoundsUp(kept, rest);
    if (kept == 0) {  // rounded up to the next power of two
      kept = kTopBit;
      ++biased;
    }
    if (biased >= 1 && biased < kMaxBiased) return {kept, std::uint16_t(sign | biased)};
  }
  return ProductInGeneral(a, b);
}

// Shifts a non-zero significand up to its top bit, lowering the exponent to match.
constexpr Unpacked Normalized(Unpacked x) {
  const int n = std::countl_zero(x.m);
  return {x.negative, x.m << n, x.q - n};
}

constexpr Raw80 Quotient(Raw80 a, Raw80 b) {
  const bool negative = IsNegative(a) != IsNegative(b);
  if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
  if (IsInfinite(a)) return IsInfinite(b) ? kDefaultNaN : Infinity(negative);
  if (IsInfinite(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? kDefaultNaN : Infinity(negative);
  if (IsZero(a)) return Zero(negative);
  const Unpacked x = Normalized(Unpack(a)), y = Normalized(Unpack(b));
  // x.m·2^63 / y.m has 63 or 64 bits; two more by long division, then the remainder.
  auto [q, r] = wide::Div({x.m >> 1, x.m << 63}, y.m);
  wide::U128 m{0, q};
  for (int k = 0; k < 2; ++k) {
    const bool bit = (r >> 63) != 0 || (r << 1) >= y.m;
    r = (r << 1) - (bit ? y.m : 0);
    m = wide::Add(wide::ShiftLeft(m, 1), {0, bit ? 1u : 0u});
  }
  return RoundToRaw(negative, m, x.q - y.q - 65, r != 0);
}

// ⌊√n⌋ and n − ⌊√n⌋², digit by digit.
struct RootAndRemainder {
  std::uint64_t root;
  wide::U128 remainder;
};

constexpr RootAndRemainder IntegerSqrt(wide::U128 n) {
  std::uint64_t root = 0;
  wide::U128 rest{};
  for (int k = 63; k >= 0; --k) {
    rest = wide::Add(wide::ShiftLeft(rest, 2), {0, wide::ShiftRight(n, 2 * k).lo & 3});
    const wide::U128 trial = wide::Add(wide::ShiftLeft({0, root}, 2), {0, 1});
    root <<= 1;
    if (!wide::Less(rest, trial)) {
      rest = wide::Sub(rest, trial);
      root |= 1;
    }
  }
  return {root, rest};
}

constexpr Raw80 SquareRoot(Raw80 a) {
  if (IsNaN(a)) return Quiet(a);
  if (IsZero(a)) return a;  // √−0 is −0
  if (IsNegative(a)) return kDefaultNaN;
  if (IsInfinite(a)) return a;
  const Unpacked x = Normalized(Unpack(a));
  // x.m·2^64 or x.m·2^63, whichever leaves an even exponent: the root has 64 bits.
  const int up = (x.q - 64) % 2 == 0 ? 64 : 63;
  const auto [root, rest] = IntegerSqrt(wide::ShiftLeft({0, x.m}, up));
  // The root is never a midpoint: above root + ½ exactly when the remainder exceeds root.
  const bool half = wide::Less({0, root}, rest);
  const wide::U128 m = wide::Add(wide::ShiftLeft({0, root}, 1), {0, half ? 1u : 0u});
  return RoundToRaw(false, m, (x.q - up) / 2 - 1, !wide::IsZero(rest));
}

constexpr std::uint64_t kDoubleFraction = (std::uint64_t(1) << 52) - 1;

constexpr Raw80 FromDouble(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  const bool negative = (bits >> 63) != 0;
  const int biased = int(bits >> 52) & 0x7ff;
  const std::uint64_t fraction = bits & kDoubleFraction;
  if (unsigned(biased - 1) < 0x7fe) {  // a normal double: the leading bit made explicit
    return {kTopBit | (bits << 11), std::uint16_t((negative ? 0x8000 : 0) | (biased - 1023 + kBias))};
  }
  if (biased == 0x7ff) {
    if (fraction == 0) return Infinity(negative);
    return Quiet({kTopBit | (fraction << 11), std::uint16_t((negative ? 0x8000 : 0) | kMaxBiased)});
  }
  if (biased == 0 && fraction == 0) return Zero(negative);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t(1) << 52);
  const int q = biased == 0 ? -1074 : biased - 1075;
  const int n = std::countl_zero(m);
  return Encode(negative, {m << n, q - n});
}

// Every conversion to double: NaN, infinities, subnormal doubles, zeros, overflow.
LAPLACE_NOINLINE constexpr double ToDoubleInGeneral(Raw80 a) {
  const std::uint64_t sign = IsNegative(a) ? std::uint64_t(1) << 63 : 0;
  if (IsNaN(a)) return std::bit_cast<double>(sign | 0x7ff8000000000000 | ((a.significand >> 11) & kDoubleFraction));
  if (IsInfinite(a)) return std::bit_cast<double>(sign | 0x7ff0000000000000);
  const Unpacked x = Unpack(a);
  const Rounded r = Round({0, x.m}, x.q, false, 53, -1074);
  if (r.m == 0) return std::bit_cast<double>(sign);
  if (r.q > 971) return std::bit_cast<double>(sign | 0x7ff0000000000000);
  const std::uint64_t field = (r.m >> 52) != 0 ? std::uint64_t(r.q + 1075) : 0;
  return std::bit_cast<double>(sign | (field << 52) | (r.m & kDoubleFraction));
}

LAPLACE_ALWAYS_INLINE constexpr double ToDouble(Raw80 a) {
  const int biased = a.signExponent & kMaxBiased;
  if (biased >= kBias - 1022 && biased <= kBias + 1023) {
    // The common case, a normal double: drop 11 bits, to nearest even.
    const std::uint64_t sign = IsNegative(a) ? std::uint64_t(1) << 63 : 0;
    std::uint64_t m = a.significand >> 11;
    const std::uint64_t dropped = a.significand & 0x7ff;
    // Up when above half, or half with m odd; in arithmetic, as a comparison
    // becomes a branch that the random dropped bits would mispredict.
    m += (dropped + (m & 1) + 0x3ff) >> 11;
    // m's leading bit (2^52, or 2^53 if rounding carried) adds one to the exponent
    // field below it; a carry from the largest binade gives exactly the infinity.
    const std::uint64_t belowField = std::uint64_t(biased - kBias + 1023 - 1) << 52;
    return std::bit_cast<double>(sign | (belowField + m));
  }
  return ToDoubleInGeneral(a);
}

constexpr Raw80 FromInteger(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0) return Zero(negative);
  const int n = std::countl_zero(magnitude);
  return Encode(negative, {magnitude << n, -n});
}

// Total order of magnitudes for finite or infinite encodings: the exponent, then
// the significand (a subnormal's significand lies below any normal one).
constexpr std::strong_ordering CompareMagnitudes(Raw80 a, Raw80 b) {
  if (auto c = (a.signExponent & kMaxBiased) <=> (b.signExponent & kMaxBiased); c != 0) return c;
  return a.significand <=> b.significand;
}

constexpr std::partial_ordering Compare(Raw80 a, Raw80 b) {
  if (IsNaN(a) || IsNaN(b)) return std::partial_ordering::unordered;
  if (IsNegative(a) == IsNegative(b)) {
    const std::strong_ordering c = IsNegative(a) ? CompareMagnitudes(b, a) : CompareMagnitudes(a, b);
    return c;
  }
  if (IsZero(a) && IsZero(b)) return std::partial_ordering::equivalent;
  return IsNegative(a) ? std::partial_ordering::less : std::partial_ordering::greater;
}

// The nearest integer, ties to even; the sign of a zero result is kept.
constexpr Raw80 RoundToEven(Raw80 a) {
  if (IsSpecial(a)) return IsNaN(a) ? Quiet(a) : a;
  const Unpacked x = Unpack(a);
  if (x.q >= 0) return a;
  const Rounded r = Round({0, x.m}, x.q, false, 64, 0);
  return FromInteger(x.negative, r.m << r.q);
}

constexpr Raw80 ScaledByPowerOfTwo(Raw80 a, int n) {
  if (IsSpecial(a)) return IsNaN(a) ? Quiet(a) : a;
  if (IsZero(a)) return a;
  const Unpacked x = Unpack(a);
  // Far beyond the range either way the result saturates the same as at ±2^17.
  const int clamped = n > (1 << 17) ? (1 << 17) : n < -(1 << 17) ? -(1 << 17) : n;
  return RoundToRaw(x.negative, {0, x.m}, x.q + clamped, false);
}

}  // namespace soft

// A value of the extended arithmetic computed without extended hardware.
// Converts from double and from integers exactly and implicitly, as long double
// does; converts to double only explicitly, with one rounding.
class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  constexpr SoftExtended(double d) : raw_(soft::FromDouble(d)) {}
  constexpr SoftExtended(int i) : raw_(soft::FromInteger(i < 0, i < 0 ? 0 - std::uint64_t(i) : std::uint64_t(i))) {}
  constexpr SoftExtended(long i) : raw_(soft::FromInteger(i < 0, i < 0 ? 0 - std::uint64_t(i) : std::uint64_t(i))) {}
  constexpr SoftExtended(long long i)
      : raw_(soft::FromInteger(i < 0, i < 0 ? 0 - std::uint64_t(i) : std::uint64_t(i))) {}
  constexpr SoftExtended(unsigned long long i) : raw_(soft::FromInteger(false, i)) {}
  constexpr SoftExtended(unsigned long i) : raw_(soft::FromInteger(false, i)) {}
  constexpr SoftExtended(unsigned i) : raw_(soft::FromInteger(false, i)) {}

  static constexpr SoftExtended FromRaw(Raw80 raw) {
    SoftExtended x;
    x.raw_ = raw;
    return x;
  }
  constexpr Raw80 raw() const { return raw_; }

  constexpr explicit operator double() const { return soft::ToDouble(raw_); }

  LAPLACE_ALWAYS_INLINE friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) {
    return FromRaw(soft::Sum(a.raw_, b.raw_));
  }
  LAPLACE_ALWAYS_INLINE friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
    // A NaN passes on with its own sign.
    return FromRaw(soft::Sum(a.raw_, soft::IsNaN(b.raw_) ? b.raw_ : soft::Negated(b.raw_)));
  }
  LAPLACE_ALWAYS_INLINE friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
    return FromRaw(soft::Product(a.raw_, b.raw_));
  }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
    return FromRaw(soft::Quotient(a.raw_, b.raw_));
  }
  friend constexpr SoftExtended operator-(SoftExtended a) { return FromRaw(soft::Negated(a.raw_)); }
  constexpr SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  constexpr SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  constexpr SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  constexpr SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
    return soft::Compare(a.raw_, b.raw_);
  }
  friend constexpr bool operator==(SoftExtended a, SoftExtended b) { return soft::Compare(a.raw_, b.raw_) == 0; }

 private:
  Raw80 raw_{};
};

constexpr SoftExtended Abs(SoftExtended x) {
  return SoftExtended::FromRaw({x.raw().significand, std::uint16_t(x.raw().signExponent & 0x7fff)});
}
constexpr SoftExtended Sqrt(SoftExtended x) { return SoftExtended::FromRaw(soft::SquareRoot(x.raw())); }
constexpr bool IsNaN(SoftExtended x) { return soft::IsNaN(x.raw()); }
constexpr bool IsInfinite(SoftExtended x) { return soft::IsInfinite(x.raw()); }
constexpr bool SignBit(SoftExtended x) { return soft::IsNegative(x.raw()); }
constexpr SoftExtended RoundToEven(SoftExtended x) { return SoftExtended::FromRaw(soft::RoundToEven(x.raw())); }
constexpr SoftExtended ScaleByPowerOfTwo(SoftExtended x, int n) {
  return SoftExtended::FromRaw(soft::ScaledByPowerOfTwo(x.raw(), n));
}

// The exponent of the leading bit, as ilogb gives it.
constexpr int Ilogb(SoftExtended x) {
  if (IsNaN(x)) return FP_ILOGBNAN;
  if (IsInfinite(x)) return INT_MAX;
  if (soft::IsZero(x.raw())) return FP_ILOGB0;
  const soft::Unpacked u = soft::Unpack(x.raw());
  return 63 - std::countl_zero(u.m) + u.q;
}

// A non-negative integral value below 2^64 as an integer (as formatting needs it).
constexpr std::uint64_t ToUInt64(SoftExtended x) {
  if (soft::IsZero(x.raw())) return 0;
  const soft::Unpacked u = soft::Unpack(x.raw());
  return u.q >= 0 ? (u.q >= 64 ? 0 : u.m << u.q) : (u.q <= -64 ? 0 : u.m >> -u.q);
}

}  // namespace laplace

template <>
struct std::numeric_limits<laplace::SoftExtended> {
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr int digits = 64;
  static constexpr int max_exponent = 16384;
  static constexpr int min_exponent = -16381;
  static constexpr laplace::SoftExtended infinity() {
    return laplace::SoftExtended::FromRaw(laplace::soft::Infinity(false));
  }
  static constexpr laplace::SoftExtended quiet_NaN() {
    return laplace::SoftExtended::FromRaw({0xc000000000000000, 0x7fff});
  }
  static constexpr laplace::SoftExtended max() { return laplace::SoftExtended::FromRaw({~std::uint64_t(0), 0x7ffe}); }
  static constexpr laplace::SoftExtended lowest() {
    return laplace::SoftExtended::FromRaw({~std::uint64_t(0), 0xfffe});
  }
  static constexpr laplace::SoftExtended min() { return laplace::SoftExtended::FromRaw({laplace::soft::kTopBit, 1}); }
  static constexpr laplace::SoftExtended denorm_min() { return laplace::SoftExtended::FromRaw({1, 0}); }
};
