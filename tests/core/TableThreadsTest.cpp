// A table computed on several threads: the same bytes as on one, and cancel,
// errors and the caller's floating-point settings as on one.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#endif

#include "core/Errors.h"
#include "core/LaplaceDetail.h"
#include "core/TableExport.h"
#include "core/Utf8.h"
#include "core/ValueTable.h"

namespace laplace {
namespace {

struct TableTexts {
  const char16_t* step;
  const char16_t* last;
  const char16_t* precision;
};

std::string exported(const TableTexts& t, unsigned threads, const KeepGoing& keepGoing = {}) {
  return ExportTable(BuildValueTable(ReadTableRequest(t.step, t.last, t.precision), keepGoing, threads));
}

std::string describe(const TableTexts& t) { return ToUtf8(t.step) + " " + ToUtf8(t.last) + " " + ToUtf8(t.precision); }

// More threads than this machine has cores, so that they take turns.
constexpr unsigned kManyThreads = 7;

TEST(TableThreads, GiveTheBytesOfOneThread) {
  for (const TableTexts& t : {
           TableTexts{u"0,01", u"5", u"0,00000001"},
           // Cells from 5 evaluations (at 0) to 8193 (at 2,5), and the zero tail beyond 37,6.
           TableTexts{u"2,5", u"40", u"0,00000001"},
           // Huge arguments; the accumulated argument runs past the largest double.
           TableTexts{u"0,5E307", u"1,7E308", u"0,00000001"}, TableTexts{u"0,9E308", u"1,7E308", u"0,01"},
           TableTexts{u"-0,003", u"-30", u"0,000001"}, TableTexts{u"0,01", u"400", u"0,01"},  // 40 000 cheap cells
           TableTexts{u"0,5", u"2", u"0,0001"},                                               // one cell a thread
       }) {
    const std::string serial = exported(t, 1);
    for (unsigned threads : {2u, kManyThreads, 0u})
      EXPECT_EQ(exported(t, threads), serial) << describe(t) << " on " << threads;
  }
}

TEST(TableThreads, StopWhenTheCallerSaysSo) {
  // 400 000 cells of up to a millisecond: far more than three questions' time.
  for (const TableTexts& t : {TableTexts{u"0,01", u"4000", u"0,00000001"}}) {
    for (unsigned threads : {1u, 2u, kManyThreads}) {
      std::vector<std::int64_t> seen;
      const KeepGoing cancelAtThirdQuestion = [&](std::int64_t done) {
        seen.push_back(done);
        return seen.size() < 3;
      };
      EXPECT_THROW(exported(t, threads, cancelAtThirdQuestion), EAbort) << describe(t) << " on " << threads;
      ASSERT_EQ(seen.size(), 3u);
      EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
      EXPECT_LT(seen.back(), 4 * ReadTableRequest(t.step, t.last, t.precision).rows);
    }
  }
}

TEST(TableThreads, LetAnErrorOfTheQuestionLeaveOnlyOnceTheWorkersHaveStopped) {
  // Were a worker still running, the exception would end the program.
  for (unsigned threads : {1u, 2u, kManyThreads}) {
    const KeepGoing fails = [](std::int64_t) -> bool { throw std::runtime_error("no window to ask"); };
    EXPECT_THROW(exported({u"0,01", u"4000", u"0,00000001"}, threads, fails), std::runtime_error) << threads;
  }
}

// A cell that fails: its number is its message.
struct CellFailure : std::runtime_error {
  explicit CellFailure(std::int64_t cell) : std::runtime_error(std::to_string(cell)) {}
};

// Spends about `effort` times 3 µs (Φ(1) at 0,0001: 65 evaluations each), or
// without end when effort is negative, asking stillWanted in between as a long
// integration does.
void spend(int effort, const KeepGoing* stillWanted) {
  for (int k = 0; effort < 0 || k < effort; ++k) {
    if (stillWanted && !(*stillWanted)(k)) throw EAbort();
    (void)ComputeLaplace(1.0, 1e-4);
  }
}

// Computes `count` cells, each costing what `effort` says, failing those that
// `fails` names. Tells how often each cell was computed, and the message of
// the error that ended the run.
struct CellsRun {
  std::vector<int> computed;
  std::string error;
  bool aborted = false;
};

template <typename Effort, typename Fails>
CellsRun runCells(std::int64_t count, unsigned threads, const KeepGoing& keepGoing, Effort effort, Fails fails) {
  std::vector<std::atomic<int>> computed(count);
  CellsRun run;
  try {
    detail::ComputeCells(count, threads, keepGoing, [&](std::int64_t cell, const KeepGoing* stillWanted) {
      spend(effort(cell), stillWanted);
      if (fails(cell)) throw CellFailure(cell);
      ++computed[cell];
    });
  } catch (const EAbort&) {
    run.aborted = true;
  } catch (const CellFailure& e) {
    run.error = e.what();
  }
  for (const std::atomic<int>& n : computed) run.computed.push_back(n.load());
  return run;
}

TEST(TableThreads, ReportTheFirstFailingCellInTheTablesOrder) {
  // Cell 120 fails at once, long before the slow cell 57 fails; 190 fails too.
  const auto effort = [](std::int64_t cell) { return cell == 57 ? 15000 : int(cell % 3) * 50; };
  const auto fails = [](std::int64_t cell) { return cell == 57 || cell == 120 || cell == 190; };
  for (unsigned threads : {1u, 2u, kManyThreads}) {
    const CellsRun run = runCells(200, threads, {}, effort, fails);
    EXPECT_EQ(run.error, "57") << threads;
    for (std::int64_t cell = 0; cell < 57; ++cell) EXPECT_EQ(run.computed[cell], 1) << cell << " on " << threads;
  }
}

TEST(TableThreads, StopCellsThatWouldNeverEnd) {
  // Only the workers' look at stillWanted ends these cells.
  for (unsigned threads : {1u, 2u, kManyThreads}) {
    int asked = 0;
    const KeepGoing cancelAtThirdQuestion = [&](std::int64_t) { return ++asked < 3; };
    const CellsRun run = runCells(
        20, threads, cancelAtThirdQuestion, [](std::int64_t) { return -1; }, [](std::int64_t) { return false; });
    EXPECT_TRUE(run.aborted) << threads;
    EXPECT_EQ(asked, 3) << threads;
  }
}

TEST(TableThreads, RunWithTheCallersFloatingPointSettings) {
  const int rounding = std::fegetround();
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  std::vector<int> roundings(64, -1);
#if defined(__x86_64__) || defined(__i386__)
  // The x87 unit's precision control too, which rounds every extended result.
  fpu_control_t saved;
  _FPU_GETCW(saved);
  const fpu_control_t doublePrecision = fpu_control_t((saved & ~_FPU_EXTENDED) | _FPU_DOUBLE);
  _FPU_SETCW(doublePrecision);
  std::vector<fpu_control_t> controlWords(64);
  detail::ComputeCells(64, kManyThreads, {}, [&](std::int64_t cell, const KeepGoing*) {
    roundings[cell] = std::fegetround();
    _FPU_GETCW(controlWords[cell]);
  });
  _FPU_SETCW(saved);
  for (fpu_control_t word : controlWords) EXPECT_EQ(word, doublePrecision);
#else
  detail::ComputeCells(64, kManyThreads, {},
                       [&](std::int64_t cell, const KeepGoing*) { roundings[cell] = std::fegetround(); });
#endif
  std::fesetround(rounding);
  for (int mode : roundings) EXPECT_EQ(mode, FE_UPWARD);
}

// Random runs, each against what one thread computes: cells of random cost,
// some failing, a question that may cancel at any point.
TEST(TableThreads, StressCancelAndFailWhileBuilding) {
  std::mt19937_64 random(20261212);
  for (int round = 0; round < 80; ++round) {
    const std::int64_t count = std::uniform_int_distribution<std::int64_t>(0, 400)(random);
    const unsigned threads = std::uniform_int_distribution<unsigned>(2, 9)(random);
    std::vector<int> effort(count), fails(count);
    for (std::int64_t k = 0; k < count; ++k) {
      effort[k] = random() % 100 < 2 ? 1000 : int(random() % 3) * 50;
      fails[k] = round % 3 == 0 && random() % 100 == 0;
    }
    const int cancelAt = std::uniform_int_distribution<int>(0, 4)(random);  // 0: never
    int asked = 0;
    const KeepGoing keepGoing = [&](std::int64_t) { return cancelAt == 0 || ++asked < cancelAt; };
    const CellsRun run = runCells(
        count, threads, keepGoing, [&](std::int64_t k) { return effort[k]; },
        [&](std::int64_t k) { return fails[k] != 0; });

    SCOPED_TRACE("round " + std::to_string(round));
    if (run.aborted) {
      EXPECT_NE(cancelAt, 0);
      continue;
    }
    std::int64_t firstFailing = count;
    for (std::int64_t k = count - 1; k >= 0; --k)
      if (fails[k]) firstFailing = k;
    EXPECT_EQ(run.error, firstFailing < count ? std::to_string(firstFailing) : "");
    for (std::int64_t k = 0; k < firstFailing; ++k) ASSERT_EQ(run.computed[k], 1) << k;
    for (std::int64_t k = firstFailing; k < count; ++k) ASSERT_LE(run.computed[k], 1) << k;
  }
}

TEST(TableThreads, StressCancelWhileBuildingTables) {
  std::mt19937 random(8);
  const TableTexts tables[] = {
      {u"0,01", u"40", u"0,00000001"}, {u"0,25", u"150", u"0,0000001"}, {u"-0,003", u"-9", u"0,01"}};
  std::vector<std::string> serial;
  for (const TableTexts& t : tables) serial.push_back(exported(t, 1));
  for (int round = 0; round < 30; ++round) {
    const std::size_t which = random() % std::size(tables);
    const unsigned threads = std::uniform_int_distribution<unsigned>(2, 9)(random);
    const int cancelAt = std::uniform_int_distribution<int>(0, 3)(random);  // 0: never
    int asked = 0;
    const KeepGoing keepGoing = [&](std::int64_t) { return cancelAt == 0 || ++asked < cancelAt; };
    try {
      EXPECT_EQ(exported(tables[which], threads, keepGoing), serial[which]) << round;
    } catch (const EAbort&) {
      EXPECT_NE(cancelAt, 0) << round;
    }
  }
}

}  // namespace
}  // namespace laplace
