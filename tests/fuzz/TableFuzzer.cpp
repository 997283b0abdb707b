// A table request from any three texts: ReadTableRequest → BuildValueTable →
// ExportTable ends in the file's bytes or in a documented exception.

#include "core/Errors.h"
#include "core/TableExport.h"
#include "core/ValueTable.h"
#include "tests/fuzz/FuzzInput.h"

using namespace laplace;

namespace {

// Bounds on the work of one input, so that each ends well within the fuzzer's
// time budget. A few thousand cells cover every shape of table.
constexpr int kMaxCells = 4000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::u16string> texts = fuzz::ReadInput(data, size, 3);
  if (texts.empty()) return 0;

  TableRequest request;
  try {
    request = ReadTableRequest(texts[0], texts[1], texts[2]);
  } catch (const ERangeError&) {
    return 0;
  } catch (const EConvertError&) {
    return 0;
  } catch (const EOverflow&) {
    return 0;
  } catch (const EZeroDivide&) {
    return 0;
  } catch (const EInvalidOp&) {
    return 0;
  }
  fuzz::Require(request.rows >= 0 && request.rows <= kMaxTableRows);
  fuzz::Require(request.valueDigits >= 0 && request.valueDigits <= 8);
  const int cells = request.rows * kTableColumns / 2;
  // Every argument answers at once, however large: only the count of cells bounds the work.
  if (cells > kMaxCells) return 0;

  const ValueTable table = BuildValueTable(request);
  const std::string bytes = ExportTable(table);
  // One line a row after the header, every line ended by CR LF, cells in ASCII.
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = bytes.find('\n', at)) != std::string::npos; ++at, ++lines) {
    fuzz::Require(at > 0 && bytes[at - 1] == '\r');
  }
  fuzz::Require(lines == std::size_t(request.rows) + 1);
  const std::size_t header = bytes.find('\n') + 1;
  for (std::size_t k = header; k < bytes.size(); ++k) fuzz::Require(static_cast<unsigned char>(bytes[k]) < 0x80);
  return 0;
}
