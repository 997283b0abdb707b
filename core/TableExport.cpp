#include "core/TableExport.h"

namespace laplace {

namespace {

// " z\t Ф(z)" four times; Ф is 0xD4 in Windows-1251, whatever the user's locale.
constexpr std::string_view kHeader =
    " z\t \xD4(z)\t\t z\t \xD4(z)\t\t z\t \xD4(z)\t\t z\t \xD4(z)\r\n";

void appendAscii(std::string& out, const std::u16string& text) {
  for (char16_t c : text) out += c < 0x80 ? char(c) : '?';
}

}  // namespace

std::string ExportTable(const ValueTable& table) {
  std::string out(kHeader);
  for (int row = 0; row < table.rows; ++row) {
    for (int column = 0; column < kTableColumns; ++column) {
      if (column > 0) out += column % 2 == 0 ? "\t\t" : "\t";
      appendAscii(out, table.cell(row, column));
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace laplace
