#pragma once

#include <string>
#include <string_view>

namespace laplace {

// UTF-16 ↔ UTF-8 for messages and the command line. Ill-formed input becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// True when every byte of the text belongs to a well-formed UTF-8 sequence.
bool IsWellFormedUtf8(std::string_view text);

// A text as a message quotes it, in UTF-8 between « and »: control characters
// (and invisible ones that reorder or break lines) as \xNN or \uNNNN escapes, so
// nothing in the message is cut or hidden; beyond 40 shown characters only the
// start and the end, with … between, so a long input keeps the message readable.
std::string Quoted(std::u16string_view text);

}  // namespace laplace
