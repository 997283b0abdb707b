#include "core/ValueTable.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/Errors.h"
#include "core/LaplaceDetail.h"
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
  const double quarter = stored(Extended(last) / step * Extended(0.25));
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

namespace detail {

namespace {

// How long the calling thread waits for the workers between two questions.
constexpr std::chrono::milliseconds kAskEvery{10};

// In the table's order on the calling thread, asking after every cell and during long ones.
void computeSerially(std::int64_t count, const KeepGoing& keepGoing, const ComputeCell& compute) {
  std::int64_t done = 0;
  const KeepGoing duringCell = [&](std::int64_t) { return keepGoing(done); };
  const KeepGoing* ask = keepGoing ? &duringCell : nullptr;
  while (done < count) {
    compute(done, ask);
    ++done;
    if (ask && !keepGoing(done)) throw EAbort();
  }
}

// What the workers of one build share. Cells are handed out in order from
// `next`, so that a long cell never leaves a thread idle while others wait.
struct Cells {
  Cells(const ComputeCell& compute, std::int64_t count) : compute(compute), firstFailed(count) {
    std::fegetenv(&environment);
  }

  const ComputeCell& compute;
  std::fenv_t environment;  // the caller's: x87 control word and MXCSR
  std::atomic<std::int64_t> next{0};
  std::atomic<std::int64_t> done{0};
  std::atomic<bool> stopped{false};
  // The first failing cell so far (count when none): later cells need not be
  // computed, earlier ones still may fail first.
  std::atomic<std::int64_t> firstFailed;
  std::exception_ptr error;  // of firstFailed; under mutex
  std::mutex mutex;
  std::condition_variable finished;
  int running = 0;  // workers started and not yet ended; under mutex
};

void work(Cells& cells) {
  std::fesetenv(&cells.environment);
  std::int64_t cell = 0;
  // Asked by long integrations every few thousand evaluations: two atomic loads.
  const KeepGoing stillWanted = [&](std::int64_t) {
    return !cells.stopped.load(std::memory_order_relaxed) && cell < cells.firstFailed.load(std::memory_order_relaxed);
  };
  while (!cells.stopped.load(std::memory_order_relaxed)) {
    cell = cells.next.fetch_add(1);
    if (cell >= cells.firstFailed.load()) break;
    try {
      cells.compute(cell, &stillWanted);
      cells.done.fetch_add(1, std::memory_order_relaxed);
    } catch (...) {
      // A cell stopped because an earlier one failed is no error of its own.
      const std::lock_guard lock(cells.mutex);
      if (cell < cells.firstFailed.load()) {
        cells.firstFailed.store(cell);
        cells.error = std::current_exception();
      }
    }
  }
  const std::lock_guard lock(cells.mutex);
  if (--cells.running == 0) cells.finished.notify_all();
}

// The worker threads of one build. Whatever ends the build, cancel or an
// exception on the calling thread, no worker outlives it.
class Workers {
 public:
  explicit Workers(Cells& cells) : cells_(cells) {}
  ~Workers() {
    cells_.stopped.store(true);
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts up to n workers; returns how many the system gave.
  std::size_t start(unsigned n) {
    threads_.reserve(n);
    for (unsigned k = 0; k < n; ++k) {
      countRunning(+1);
      try {
        threads_.emplace_back(work, std::ref(cells_));
      } catch (const std::system_error&) {
        countRunning(-1);
        break;
      }
    }
    return threads_.size();
  }

 private:
  void countRunning(int change) {
    const std::lock_guard lock(cells_.mutex);
    cells_.running += change;
  }

  Cells& cells_;
  std::vector<std::thread> threads_;
};

}  // namespace

void ComputeCells(std::int64_t count, unsigned threads, const KeepGoing& keepGoing, const ComputeCell& compute) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  if (threads == 1 || count <= 1) return computeSerially(count, keepGoing, compute);

  Cells cells(compute, count);
  {
    Workers workers(cells);
    if (workers.start(unsigned(std::min<std::int64_t>(threads, count))) == 0) {
      return computeSerially(count, keepGoing, compute);  // no thread to be had
    }
    std::unique_lock lock(cells.mutex);
    const auto allFinished = [&] { return cells.running == 0; };
    while (!allFinished()) {
      if (!keepGoing) {
        cells.finished.wait(lock, allFinished);
        break;
      }
      if (cells.finished.wait_for(lock, kAskEvery, allFinished)) break;
      lock.unlock();
      // Should the question throw, the workers stop before the exception leaves.
      if (!keepGoing(cells.done.load(std::memory_order_relaxed))) throw EAbort();
      lock.lock();
    }
  }
  if (cells.error) std::rethrow_exception(cells.error);
}

}  // namespace detail

ValueTable BuildValueTable(const TableRequest& request, const KeepGoing& keepGoing, unsigned threads) {
  ValueTable table = ValueTable::empty(request.rows);
  // The arguments, column pair by column pair, top to bottom, each accumulated
  // by repeated addition and rounded to a double; nine significant digits hide
  // the accumulated error in the text. They are all known before any cell is computed.
  std::vector<double> arguments(std::size_t(request.rows) * (kTableColumns / 2));
  double z = 0.0;
  for (double& argument : arguments) {
    argument = z;
    z = stored(Extended(z) + request.step);
  }
  const auto computeCell = [&](std::int64_t k, const KeepGoing* stillWanted) {
    const std::size_t pair = std::size_t(k / request.rows);
    const std::size_t row = std::size_t(k % request.rows);
    const Extended value = detail::ComputeLaplace(arguments[k], request.eps, stillWanted, nullptr);
    std::u16string* cell = &table.cells[row * kTableColumns + 2 * pair];
    cell[0] = FormatFixed(arguments[k], request.argumentDigits);
    cell[1] = FormatFixed(value, request.valueDigits);
  };
  detail::ComputeCells(std::int64_t(arguments.size()), threads, keepGoing, computeCell);
  return table;
}

}  // namespace laplace
