#pragma once

#include <stdexcept>

namespace laplace {

// The errors a click can end with. what() is the Russian message, UTF-8; the
// window shows it in its error box.
struct Exception : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct EConvertError : Exception {  // a text that is not a number
  using Exception::Exception;
};
struct ERangeError : Exception {  // a text without the character it needs, a number out of range
  using Exception::Exception;
};
struct EOverflow : Exception {  // a result beyond the double range
  using Exception::Exception;
};
struct EZeroDivide : Exception {
  using Exception::Exception;
};
struct EInvalidOp : Exception {
  using Exception::Exception;
};

// The user stopped a long computation. Silent: never shown in the error box.
struct EAbort : Exception {
  EAbort() : Exception("Операция прервана") {}
};

}  // namespace laplace
