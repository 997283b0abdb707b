#include <gtest/gtest.h>

#include "core/NumberParsing.h"

// The texts of these tests are written with the decimal comma, as the window's are.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  laplace::SetDecimalSeparator(u',');
  return RUN_ALL_TESTS();
}
