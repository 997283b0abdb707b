#include <array>

#include "core/Extended.h"

#ifdef LAPLACE_SOFT_EXTENDED

namespace laplace {

namespace {

// ln 2 in two parts: 48 bits, so that k·hi is exact for |k| < 2^16, and the next 64.
constexpr Extended kLn2Hi = FromBits({false, 0xb17217f7d1cf, -48});
constexpr Extended kLn2Lo = FromBits({false, 0x79abc9e3b39803f2, -112});
constexpr Extended kInverseLn2 = FromBits({false, 0xb8aa3b295c17f0bc, -63});
constexpr int kDegree = 17;  // |r| ≤ 0.35: r^18/18! < 2^−75

}  // namespace

Extended Exp(Extended u) {
  if (IsNaN(u)) return u + u;
  if (u > 11357.3) return std::numeric_limits<Extended>::infinity();
  if (u < -11400) return Extended(0);
  // u = k·ln 2 + r, then e^r by its Taylor polynomial and e^u = e^r·2^k.
  const Extended k = RoundToEven(u * kInverseLn2);
  const Extended r = (u - k * kLn2Hi) - k * kLn2Lo;
  static const std::array<Extended, kDegree + 1> inverseFactorials = [] {
    std::array<Extended, kDegree + 1> c{};
    c[0] = Extended(1);
    for (int n = 1; n <= kDegree; ++n) c[n] = c[n - 1] / n;
    return c;
  }();
  Extended p = inverseFactorials[kDegree];
  for (int n = kDegree - 1; n >= 0; --n) p = p * r + inverseFactorials[n];
  const int power = int(double(k));
  return ScaleByPowerOfTwo(p, power);
}

}  // namespace laplace

#endif
