#pragma once

// The x87 hardware type beside whichever Extended the build uses, for tests
// that compare the two bit for bit (RawOfHardware and HardwareFromRaw come from
// core/Extended.h). Only on x86.

#include "core/Extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define LAPLACE_HAS_X87 1

namespace laplace {

inline long double ToHardware(Extended x) { return HardwareFromRaw(RawOf(x)); }

}  // namespace laplace

#endif
