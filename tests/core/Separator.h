#pragma once

#include "core/NumberParsing.h"

namespace laplace {

// Sets the decimal separator for one scope; the tests run under "," otherwise.
class WithSeparator {
 public:
  explicit WithSeparator(char16_t separator) : saved_(DecimalSeparator()) { SetDecimalSeparator(separator); }
  ~WithSeparator() { SetDecimalSeparator(saved_); }
  WithSeparator(const WithSeparator&) = delete;
  WithSeparator& operator=(const WithSeparator&) = delete;

 private:
  char16_t saved_;
};

}  // namespace laplace
