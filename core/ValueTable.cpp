#include "core/ValueTable.h"

#include <cmath>
#include <cstdint>

#include "core/Errors.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Precision.h"
#include "core/Utf8.h"

namespace laplace {

int TableRowCount(double step, double last) {
  if (step == 0) {
    if (last == 0) throw EInvalidOp("Шаг и последнее значение равны нулю: таблицу не построить");
    throw EZeroDivide("Шаг таблицы равен нулю");
  }
  // Four arguments a row; the quotient is rounded to a double before the ceiling.
  const double quarter = stored(Extended(last) / step * 0.25L);
  if (std::isinf(quarter)) throw EOverflow("Число строк таблицы вне диапазона чисел двойной точности");
  const double rows = std::ceil(quarter);
  if (rows > kMaxTableRows) {
    throw ERangeError("Таблица из " + ToUtf8(FormatFixed(rows, 0)) + " строк слишком велика: можно не более " +
                      std::to_string(kMaxTableRows) + " строк");
  }
  return rows > 0 ? int(rows) : 0;
}

TableRequest ReadTableRequest(std::u16string_view stepText, std::u16string_view lastText,
                              std::u16string_view precisionText, TableText* failedText) {
  TableText unused;
  TableText& reading = failedText ? *failedText : unused;
  TableRequest request;
  reading = TableText::Step;
  request.argumentDigits = DigitsFromStepText(stepText);
  request.step = ParseNumber(stepText);
  reading = TableText::Last;
  const double last = ParseNumber(lastText);
  reading = TableText::None;
  request.rows = TableRowCount(request.step, last);
  request.eps = ReadPrecision(precisionText);
  request.valueDigits = DigitsFromPrecision(request.eps);
  return request;
}

ValueTable BuildValueTable(const TableRequest& request, const KeepGoing& keepGoing) {
  ValueTable table = ValueTable::empty(request.rows);
  std::int64_t cellsDone = 0;
  const KeepGoing duringCell = [&](std::int64_t) { return keepGoing(cellsDone); };
  const KeepGoing* ask = keepGoing ? &duringCell : nullptr;

  // The argument is accumulated by repeated addition, each sum rounded to a
  // double; nine significant digits hide the accumulated error in the text.
  double z = 0.0;
  for (int pair = 0; pair < kTableColumns; pair += 2) {
    for (int row = 0; row < request.rows; ++row) {
      const Extended value = ask ? ComputeLaplace(z, request.eps, *ask) : ComputeLaplace(z, request.eps);
      std::u16string* cell = &table.cells[std::size_t(row) * kTableColumns + pair];
      cell[0] = FormatFixed(z, request.argumentDigits);
      cell[1] = FormatFixed(value, request.valueDigits);
      z = stored(Extended(z) + request.step);
      ++cellsDone;
      if (ask && !keepGoing(cellsDone)) throw EAbort();
    }
  }
  return table;
}

}  // namespace laplace
