#pragma once

#include <algorithm>
#include <cstdlib>

namespace laplace {

// Random cases for a check; LAPLACE_RANDOM_SCALE (a factor) shortens slow runs
// such as those under an emulator.
inline int RandomCases(int count) {
  const char* scale = std::getenv("LAPLACE_RANDOM_SCALE");
  return scale ? std::max(1, int(count * std::atof(scale))) : count;
}

}  // namespace laplace
