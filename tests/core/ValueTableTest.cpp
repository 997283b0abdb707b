/*
 * Tests the path from typed texts to an exported table: ReadTableRequest turns step, last value
 * and precision into a TableRequest, BuildValueTable fills its cells, and ExportTable writes them
 * out as tab-separated lines. The helpers build and row wrap that path so that a test can compare
 * a whole row as one string. The tests pin the row count, the decimals of arguments, the order in
 * which bad texts are refused and named, what KeepGoing is told and when it stops the build, and
 * the exported bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/Errors.h"
#include "core/NumberFormatting.h"
#include "core/TableExport.h"
#include "core/Utf8.h"
#include "core/ValueTable.h"
#include "tests/core/Separator.h"

namespace laplace {
namespace {

// Precision defaults to 0,0001, which gives the four-decimal values the row tests expect.
ValueTable build(std::u16string_view step, std::u16string_view last, std::u16string_view precision = u"0,0001") {
  return BuildValueTable(ReadTableRequest(step, last, precision));
}

// Joins the kTableColumns texts of row r with " | ", alternating arguments and values.
std::string row(const ValueTable& table, int r) {
  std::string out;
  for (int c = 0; c < kTableColumns; ++c) out += (c ? " | " : "") + ToUtf8(table.cell(r, c));
  return out;
}

// 5 / 0,01 = 500 arguments split into four column pairs gives 125 rows, so row 0 holds 0,00, 1,25,
// 2,50 and 3,75.
TEST(ValueTable, DefaultsGive125RowsReadColumnPairByColumnPair) {
  const ValueTable table = build(u"0,01", u"5");
  ASSERT_EQ(table.rows, 125);
  EXPECT_EQ(row(table, 0), "0,00 | 0,0000 | 1,25 | 0,7887 | 2,50 | 0,9876 | 3,75 | 0,9998");
  EXPECT_EQ(row(table, 124), "1,24 | 0,7850 | 2,49 | 0,9872 | 3,74 | 0,9998 | 4,99 | 1,0000");
}

TEST(ValueTable, ArgumentDecimalsFollowTheStepAsTyped) {
  struct Case {
    const char16_t* step;
    const char16_t* last;
    int rows;
    const char* firstRow;
  };
  for (const Case& c : {
           // 2 / 0,5 = 4 arguments fill one row; the step's single typed decimal sets the
           // arguments' single decimal.
           Case{u"0,5", u"2", 1, "0,0 | 0,0000 | 0,5 | 0,3829 | 1,0 | 0,6827 | 1,5 | 0,8664"},
           Case{u"0,010", u"0,08", 2, "0,000 | 0,0000 | 0,020 | 0,0160 | 0,040 | 0,0319 | 0,060 | 0,0478"},
           // The table may run up to three steps beyond the last value.
           Case{u"1,0", u"5", 2, "0,0 | 0,0000 | 2,0 | 0,9545 | 4,0 | 0,9999 | 6,0 | 1,0000"},
           Case{u"1,", u"4", 1, "0 | 0,0000 | 1 | 0,6827 | 2 | 0,9545 | 3 | 0,9973"},
           Case{u"-0,5", u"-2", 1, "0,0 | 0,0000 | -0,5 | -0,3829 | -1,0 | -0,6827 | -1,5 | -0,8664"},
       }) {
    const ValueTable table = build(c.step, c.last);
    ASSERT_EQ(table.rows, c.rows) << ToUtf8(c.step);
    EXPECT_EQ(row(table, 0), c.firstRow) << ToUtf8(c.step);
  }
}

TEST(ValueTable, ArgumentAccumulatesByRepeatedAddition) {
  // After thirty additions of 0.01 the argument is 0.3000000000000001: the 31st
  // cell is computed from that double, and its text still reads 0,30.
  const ValueTable table = build(u"0,01", u"1,2", u"0,00000001");
  // 1,2 / 0,01 / 4 = 30 rows, so column pair 2 of row 0 holds argument 30, the 31st one.
  ASSERT_EQ(table.rows, 30);
  EXPECT_EQ(ToUtf8(table.cell(0, 2)), "0,30");
  double z = 0;
  // Repeats the additions the table is expected to make, so z is the very double that cell was
  // computed from.
  for (int k = 0; k < 30; ++k) z = stored(Extended(z) + 0.01);
  EXPECT_EQ(z, 0.3000000000000001);
  EXPECT_EQ(ToUtf8(table.cell(0, 3)), ToUtf8(FormatFixed(ComputeLaplace(z, 1e-8), 8)));
}

TEST(TableRowCount, IsTheCeilingOfAQuarterOfTheQuotientAndNeverNegative) {
  // Steps and last values of opposite sign give 0 rows; 4000 / 0,01 must still be accepted and
  // give kMaxTableRows rows.
  const std::array<std::array<double, 3>, 8> cases{{
      {0.01, 5, 125}, {0.5, 2, 1}, {1, 5, 2}, {0.01, 0, 0}, {0.01, -5, 0}, {-0.01, 5, 0},
      {-0.5, -2, 1}, {0.01, 4000, kMaxTableRows}}};
  for (const auto& [step, last, rows] : cases) EXPECT_EQ(TableRowCount(step, last), int(rows)) << step << " " << last;
}

TEST(ReadTableRequest, RefusesInTheOrderTheTextsAreRead) {
  struct Case {
    const char16_t* step;
    const char16_t* last;
    const char* expected;
  };
  for (const Case& c : {Case{u"5", u"x", "ERangeError"},  // the separator is looked for first
                        Case{u"", u"5", "ERangeError"},
                        Case{u"0.01", u"5", "ERangeError"},
                        Case{u"0,0x", u"5", "EConvertError"},
                        Case{u"0,01", u"", "EConvertError"},
                        Case{u"0,01", u"1E500", "EOverflow"},
                        Case{u"0,0", u"5", "EZeroDivide"},
                        Case{u"0,0", u"0", "EInvalidOp"},
                        Case{u"1,0E-320", u"1E300", "EOverflow"},
                        Case{u"0,01", u"4000,04", "ERangeError"}}) {
    // Stays "nothing" when the request is accepted or throws another type, so either case fails
    // the comparison.
    std::string thrown = "nothing";
    try {
      ReadTableRequest(c.step, c.last, u"0,0001");
    } catch (const ERangeError&) {
      thrown = "ERangeError";
    } catch (const EConvertError&) {
      thrown = "EConvertError";
    } catch (const EOverflow&) {
      thrown = "EOverflow";
    } catch (const EZeroDivide&) {
      thrown = "EZeroDivide";
    } catch (const EInvalidOp&) {
      thrown = "EInvalidOp";
    }
    EXPECT_EQ(thrown, c.expected) << ToUtf8(c.step) << " " << ToUtf8(c.last);
  }
}

TEST(ReadTableRequest, NamesTheTextThatFailed) {
  struct Case {
    const char16_t* step;
    const char16_t* last;
    TableText failed;
  };
  // clang-format off
  for (const Case& c : {Case{u"", u"", TableText::Step},  // both bad: the step is read first
                        Case{u"0,0x", u"5", TableText::Step},
                        Case{u"1,0E500", u"5", TableText::Step},
                        Case{u"0,01", u"", TableText::Last},
                        Case{u"0,01", u"1E500", TableText::Last},
                        Case{u"0,0", u"5", TableText::None},  // a zero step: the pair fails, not one text
                        Case{u"0,01", u"5000", TableText::None}}) {
    // clang-format on
    TableText failed = TableText::Step;
    // failed starts as Step, so the cases expecting None prove the call overwrote it.
    EXPECT_THROW(ReadTableRequest(c.step, c.last, u"0,0001", &failed), Exception) << ToUtf8(c.step);
    EXPECT_EQ(failed, c.failed) << ToUtf8(c.step) << " " << ToUtf8(c.last);
  }
  TableText failed = TableText::Step;
  // A request that is read without error must also reset failed to None.
  ReadTableRequest(u"0,01", u"5", u"0,0001", &failed);
  EXPECT_EQ(failed, TableText::None);
}

TEST(ReadTableRequest, TooLargeATableNamesItsRowCount) {
  try {
    ReadTableRequest(u"0,01", u"5000", u"0,0001");
    FAIL() << "no error";
  } catch (const ERangeError& e) {
    // 5000 / 0,01 / 4 = 125 000 rows; the message must carry that count as the digits 125000.
    EXPECT_NE(std::string(e.what()).find("125000"), std::string::npos) << e.what();
  }
}

// On one thread the question comes after every cell; on several, see TableThreadsTest.
TEST(ValueTable, StopsWhenAskedAndCountsCells) {
  const TableRequest request = ReadTableRequest(u"0,01", u"5", u"0,0001");
  std::int64_t lastSeen = 0;
  // The assignment records each count, and returning false once it reaches 100 asks the build to
  // stop.
  const KeepGoing stopAt100 = [&](std::int64_t cells) { return (lastSeen = cells) < 100; };
  // On one thread the stop shows up as EAbort thrown out of BuildValueTable.
  EXPECT_THROW(BuildValueTable(request, stopAt100, 1), EAbort);
  // The last count seen is exactly 100, so the build stops at the first false answer and asks
  // nothing more.
  EXPECT_EQ(lastSeen, 100);
}

TEST(ValueTable, AskingChangesNothingInTheTexts) {
  struct Case {
    std::u16string_view step, last, precision;
    bool longCells;  // integrations long enough to be asked within a cell too
  };
  const std::array<Case, 3> cases{{
      {u"0,01", u"5", u"0,0001", false},
      {u"-0,25", u"-3", u"0,01", false},
      {u"0,5", u"2", u"0,00000001", true},  // 8 193 evaluations for 1
  }};
  for (const Case& c : cases) {
    const TableRequest request = ReadTableRequest(c.step, c.last, c.precision);
    std::int64_t asked = 0;
    // The comma operator counts the question and always answers true, so the build runs to the
    // end.
    const KeepGoing count = [&](std::int64_t) { return ++asked, true; };
    const ValueTable withQuestions = BuildValueTable(request, count, 1);
    // The table built with questions must match, text for text, one built without any.
    EXPECT_EQ(withQuestions.cells, BuildValueTable(request).cells) << ToUtf8(c.step);
    // At precision 0,00000001 the integrations are long enough to ask within a cell too, so there
    // are more questions than cells.
    if (c.longCells)
      EXPECT_GT(asked, 4 * request.rows) << ToUtf8(c.step);
    else
      EXPECT_EQ(asked, 4 * request.rows) << ToUtf8(c.step);
  }
}

TEST(ValueTable, WorksUnderAPointSeparator) {
  WithSeparator point(u'.');
  const ValueTable table = build(u"0.5", u"2", u"0.01");
  // The point separator is used for arguments and values alike, and precision 0,01 gives
  // two-decimal values.
  EXPECT_EQ(row(table, 0), "0.0 | 0.00 | 0.5 | 0.38 | 1.0 | 0.68 | 1.5 | 0.87");
}

// Written in Windows-1251 as four z and value column pairs split by tabs, ending in CR LF.
const std::string header = " z\t \xD4(z)\t\t z\t \xD4(z)\t\t z\t \xD4(z)\t\t z\t \xD4(z)\r\n";

TEST(ExportTable, WritesTheWindows1251HeaderAndCrLfRows) {
  // Right after start: eleven rows that were never filled.
  std::string expected = header;
  // Ten tabs for eight empty cells: one inside each pair and two between pairs.
  for (int r = 0; r < 11; ++r) expected += "\t\t\t\t\t\t\t\t\t\t\r\n";
  EXPECT_EQ(ExportTable(ValueTable::empty(11)), expected);

  const std::string defaults = ExportTable(build(u"0,01", u"5"));
  EXPECT_EQ(defaults.substr(0, header.size()), header);
  const std::string firstRow = "0,00\t0,0000\t\t1,25\t0,7887\t\t2,50\t0,9876\t\t3,75\t0,9998\r\n";
  EXPECT_EQ(defaults.substr(header.size(), firstRow.size()), firstRow);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = defaults.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // The header plus the 125 rows of the default table.
  EXPECT_EQ(lines, 126u);
  EXPECT_EQ(defaults.find('\n'), defaults.find("\r\n") + 1) << "every line break is CR LF";

  // A table without rows exports its header alone.
  EXPECT_EQ(ExportTable(ValueTable::empty(0)), header);
}

TEST(ExportTable, WritesCellTextsInAscii) {
  ValueTable table = ValueTable::empty(1);
  table.cells[0] = u"1,5";
  table.cells[1] = u"Ф٫2";
  table.cells[7] = u"-0,1";
  // Each non-ASCII character becomes one '?', and the empty cells keep their tabs.
  EXPECT_EQ(ExportTable(table), header + "1,5\t??2\t\t" "\t" "\t\t" "\t" "\t\t" "\t-0,1\r\n");
}

}  // namespace
}  // namespace laplace
