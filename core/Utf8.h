#pragma once

#include <string>
#include <string_view>

namespace laplace {

// UTF-16 ↔ UTF-8 for messages and the command line. Ill-formed input becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

}  // namespace laplace
