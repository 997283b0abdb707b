#include "core/Laplace.h"

#include <cmath>

#include "core/Errors.h"
#include "core/LaplaceDetail.h"
#include "core/Precision.h"

namespace laplace {

namespace {

constexpr Extended kOneThird = Extended(1) / 3;  // the extended constant, not the double 0.333…
constexpr double kTwoPi = 6.283185307179586;

// How many swept nodes pass between two questions to KeepGoing: about 0,1 ms of
// work. The longest integration a precision allows (about 8 000 evaluations, once
// the zero tail ends huge sweeps) is still asked.
constexpr std::int64_t kAskEvery = 4096;

Extended Integrate(double z, double eps, const KeepGoing* keepGoing, detail::IntegrationStats* stats) {
  const double a = 0.0;
  const double b = z;
  double h = stored((Extended(b) - a) * Extended(0.5));
  double h2 = stored(Extended(h) * Extended(0.5));

  // T: the trapezoid sum at width h (estimate T·h); M: the midpoint sum (estimate M·h).
  using detail::Integrand;
  double T = stored((Integrand(b) + Integrand(a)) * Extended(0.5) + Integrand(stored(Extended(a) + h)));
  double M = stored(Integrand(stored(Extended(b) - h2)) + Integrand(stored(Extended(a) + h2)));

  std::int64_t evaluations = 5;
  std::int64_t untilAsked = kAskEvery;
  int refinements = 0;
  // A NaN test quantity ends the loop as well.
  while (Abs(Extended(M) - T) * h > eps) {
    T = stored(Extended(T) + M);  // the old midpoints become interior nodes
    M = 0.0;
    h = h2;
    h2 = stored(Extended(h2) * Extended(0.5));
    double x = stored(Extended(a) + h2);
    do {
      const Extended f = Integrand(x);
      M = stored(f + M);
      ++evaluations;
      // The integrand falls as x grows and is exactly +0 beyond the underflow
      // bound, so once it is 0 every later node adds +0 and leaves M as it is.
      // Ending here answers huge arguments at once; the full sweep's node would
      // also stop moving once h is below its last bit, or overflow.
      if (f == 0) break;
      x = stored(Extended(x) + h);
      if (keepGoing && --untilAsked == 0) {
        untilAsked = kAskEvery;
        if (!(*keepGoing)(refinements)) throw EAbort();
      }
    } while (x < b);
    ++refinements;
  }

  // (2M + T)·h/3 is Simpson's rule with panels of width h/2.
  const double S = stored((Extended(2) * M + T) * h * kOneThird);
  if (stats) *stats = {refinements, evaluations};
  return Extended(S) * 2 / Sqrt(Extended(kTwoPi));
}

}  // namespace

namespace detail {

Extended ComputeLaplace(double z, double eps, const KeepGoing* keepGoing, detail::IntegrationStats* stats) {
  CheckPrecision(eps);  // a zero or tiny eps would never end the halving
  // Φ's limits; a sweep towards an infinite end would never end either.
  if (std::isinf(z)) return Extended(z > 0 ? 1 : -1);
  // Φ is odd; the sweep over the nodes runs upwards from 0 only.
  if (z < 0) return -Integrate(-z, eps, keepGoing, stats);
  return Integrate(z, eps, keepGoing, stats);
}

}  // namespace detail

Extended ComputeLaplace(double z, double eps) { return detail::ComputeLaplace(z, eps, nullptr, nullptr); }

Extended ComputeLaplace(double z, double eps, const KeepGoing& keepGoing) {
  return detail::ComputeLaplace(z, eps, keepGoing ? &keepGoing : nullptr, nullptr);
}

}  // namespace laplace
