#pragma once

// 128-bit unsigned integers for the software extended type and the logarithm.
// Only the product 64 × 64 → 128 and the quotient 128 / 64 need the compiler's
// help: unsigned __int128 where it exists, plain 32-bit pieces elsewhere (the
// plain versions are always compiled, so the tests check them here).

#include <bit>
#include <cstdint>

namespace laplace::wide {

struct U128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
};

constexpr bool operator==(U128 a, U128 b) { return a.hi == b.hi && a.lo == b.lo; }
constexpr bool Less(U128 a, U128 b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
constexpr bool IsZero(U128 a) { return (a.hi | a.lo) == 0; }

constexpr U128 Add(U128 a, U128 b) {
  const std::uint64_t lo = a.lo + b.lo;
  return {a.hi + b.hi + (lo < a.lo), lo};
}

constexpr U128 Sub(U128 a, U128 b) { return {a.hi - b.hi - (a.lo < b.lo), a.lo - b.lo}; }

// Number of significant bits, 0 for zero.
constexpr int BitLength(U128 a) { return a.hi != 0 ? 128 - std::countl_zero(a.hi) : 64 - std::countl_zero(a.lo); }

// a · 2^n for 0 ≤ n; bits above the 128th are lost.
constexpr U128 ShiftLeft(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {};
  if (n >= 64) return {a.lo << (n - 64), 0};
  return {(a.hi << n) | (a.lo >> (64 - n)), a.lo << n};
}

// ⌊a / 2^n⌋ for 0 ≤ n.
constexpr U128 ShiftRight(U128 a, int n) {
  if (n == 0) return a;
  if (n >= 128) return {};
  if (n >= 64) return {0, a.hi >> (n - 64)};
  return {a.hi >> n, (a.lo >> n) | (a.hi << (64 - n))};
}

// The bits of a below 2^n are not all zero (0 ≤ n).
constexpr bool LowBitsSet(U128 a, int n) {
  if (n >= 128) return !IsZero(a);
  return !(ShiftLeft(ShiftRight(a, n), n) == a);
}

constexpr U128 MulPortable(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xffffffff, a1 = a >> 32, b0 = b & 0xffffffff, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffff) + (p10 & 0xffffffff);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xffffffff)};
}

struct QuotientAndRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// n / d for n.hi < d (so the quotient fits in 64 bits): schoolbook division by
// 32-bit digits on the normalized divisor, each digit estimated and corrected.
constexpr QuotientAndRemainder DivPortable(U128 n, std::uint64_t d) {
  constexpr std::uint64_t kBase = std::uint64_t(1) << 32;
  const int s = std::countl_zero(d);
  d <<= s;
  const std::uint64_t d1 = d >> 32, d0 = d & 0xffffffff;
  const std::uint64_t n32 = s == 0 ? n.hi : (n.hi << s) | (n.lo >> (64 - s));
  const std::uint64_t n10 = n.lo << s;
  const std::uint64_t n1 = n10 >> 32, n0 = n10 & 0xffffffff;
  auto digit = [&](std::uint64_t top, std::uint64_t next) {
    std::uint64_t q = top / d1, r = top - q * d1;
    while (q >= kBase || q * d0 > r * kBase + next) {
      --q;
      r += d1;
      if (r >= kBase) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(n32, n1);
  const std::uint64_t n21 = n32 * kBase + n1 - q1 * d;
  const std::uint64_t q0 = digit(n21, n0);
  return {q1 * kBase + q0, (n21 * kBase + n0 - q0 * d) >> s};
}

#if defined(__SIZEOF_INT128__)

__extension__ typedef unsigned __int128 Native128;  // a GNU extension; the marker keeps -Wpedantic quiet

constexpr U128 Mul(std::uint64_t a, std::uint64_t b) {
  const Native128 p = static_cast<Native128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

constexpr QuotientAndRemainder Div(U128 n, std::uint64_t d) {
  const Native128 wide = (static_cast<Native128>(n.hi) << 64) | n.lo;
  return {static_cast<std::uint64_t>(wide / d), static_cast<std::uint64_t>(wide % d)};
}

#else

constexpr U128 Mul(std::uint64_t a, std::uint64_t b) { return MulPortable(a, b); }
constexpr QuotientAndRemainder Div(U128 n, std::uint64_t d) { return DivPortable(n, d); }

#endif

}  // namespace laplace::wide
