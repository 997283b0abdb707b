#pragma once

#include <string>

#include "core/ValueTable.h"

namespace laplace {

// The table as the bytes of its text file: a header line in Windows-1251, then
// one line a row, one tab inside a column pair and two between pairs, CR LF
// after every line. Cell texts are written in ASCII, "?" for any other character.
std::string ExportTable(const ValueTable& table);

}  // namespace laplace
