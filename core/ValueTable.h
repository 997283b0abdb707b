#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Laplace.h"

namespace laplace {

// Four column pairs (argument, value), read top to bottom, left pair to right pair.
constexpr int kTableColumns = 8;
// More rows than this are refused: the wait would be long and the texts large.
constexpr int kMaxTableRows = 100000;

// The texts of a grid of kTableColumns columns, without its header row.
struct ValueTable {
  int rows = 0;
  std::vector<std::u16string> cells;  // row by row

  static ValueTable empty(int rows) { return {rows, std::vector<std::u16string>(std::size_t(rows) * kTableColumns)}; }
  const std::u16string& cell(int row, int column) const { return cells[std::size_t(row) * kTableColumns + column]; }
};

// What a table click asks for, read from the step, last-value and precision texts.
struct TableRequest {
  int rows = 0;  // data rows; 0 when the last value is not beyond 0 in the step's direction
  double step = 0;
  int argumentDigits = 0;  // decimals of the argument column: those of the step as typed
  double eps = 0;
  int valueDigits = 0;  // decimals of the value column: those of the precision
};

// The texts of a table request that a failure can belong to.
enum class TableText { None, Step, Last };

// Reads the texts in this order: the step's decimals (ERangeError without a
// separator), the step and the last value (EConvertError, EOverflow), the row
// count (EZeroDivide for a zero step, EInvalidOp when the last value is zero too,
// EOverflow, ERangeError beyond kMaxTableRows), the precision (ReadPrecision:
// refused outside its range before any cell is computed).
// When an exception leaves and `failedText` is given, it names the text that was
// being read: Step or Last, or None for the row count and the precision, which
// belong to no single text. A window uses it to name the field.
TableRequest ReadTableRequest(std::u16string_view stepText, std::u16string_view lastText,
                              std::u16string_view precisionText, TableText* failedText = nullptr);

// The row count: ⌈last/step · 0.25⌉, no fewer than 0.
int TableRowCount(double step, double last);

// Computes every cell, on `threads` threads (0: one a core; 1: on the calling
// thread alone), with the same texts whatever their number. keepGoing, when
// given, is asked on the calling thread only, with the number of cells done:
// on one thread after every cell and during long integrations, on several
// every 10 ms. false stops every thread and ends with EAbort. A failing cell
// ends the build with the error of the first failing cell in the table's order.
ValueTable BuildValueTable(const TableRequest& request, const KeepGoing& keepGoing = {}, unsigned threads = 0);

namespace detail {

// Computes one cell. stillWanted, when not null, is to be passed to long
// integrations: it tells them to stop when the build has ended.
using ComputeCell = std::function<void(std::int64_t cell, const KeepGoing* stillWanted)>;

// Runs compute for the cells 0 … count − 1 as BuildValueTable does for its own,
// with its threads, questions, cancel and errors.
void ComputeCells(std::int64_t count, unsigned threads, const KeepGoing& keepGoing, const ComputeCell& compute);

}  // namespace detail

}  // namespace laplace
