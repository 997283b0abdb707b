// Button2Click: the table of Φ in the grid, its row count, the error box for texts
// that make no table, and Ctrl+C on a selected range.

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>

#include "WindowTest.h"
#include "core/Errors.h"
#include "core/ValueTable.h"

namespace {

// The box text that the failure of a table request on these texts makes, in the field named `field`.
QString BoxTextForTable(const QString& step, const QString& last, const QString& field) {
  // "0,0001" is ComboBox1 item 2, the precision buildTable picks by default, so the expected
  // failure matches what a click with the default makes.
  return BoxTextOfFailure([&] { laplace::ReadTableRequest(step.toStdU16String(), last.toStdU16String(), u"0,0001"); },
                          field);
}

}  // namespace

class ValueTableTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form = ShowForm1(); }
  void cleanup() { form.reset(); }

  void fillsTheGrid_data();
  void fillsTheGrid();
  void noDataRowsKeepTheHeader_data();
  void noDataRowsKeepTheHeader();
  void secondTableResizesTheGrid();
  void errorLeavesTheGridAsItWas_data();
  void errorLeavesTheGridAsItWas();
  void emptyLastValueIsNamed();
  void ctrlCCopiesTheSelectedCells_data();
  void ctrlCCopiesTheSelectedCells();

 private:
  // Types the step and the last value, picks the precision, clicks Button2; returns
  // the boxes that the click opened.
  QList<ShownBox> buildTable(const QString& step, const QString& last, int precision = 2) {
    // setText puts the texts in as they are, with no key handling, so rows such as "0.01" or
    // "1E500" reach the request unchanged.
    form->Edit2->setText(step);
    form->Edit3->setText(last);
    form->ComboBox1->setCurrentIndex(precision);
    return CloseModalBoxes([&] { QTest::mouseClick(form->Button2, Qt::LeftButton); });
  }

  std::unique_ptr<TForm1> form;
};

void ValueTableTest::fillsTheGrid_data() {
  // clang-format off
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("last");
  QTest::addColumn<int>("precision");  // item of ComboBox1
  QTest::addColumn<int>("rows");
  QTest::addColumn<QStringList>("firstRow");
  QTest::addColumn<QStringList>("lastRow");

  // The grid holds four (z, Φ(z)) column pairs and fills them column by column: 0 to 4,99 by 0,01
  // is 500 arguments, 500 / 4 = 125 rows, and row r, pair p holds argument (p·125 + r)·0,01, so
  // row 0 reads 0,00, 1,25, 2,50, 3,75.
  QTest::newRow("defaults: 500 arguments up to 4,99") << "0,01" << "5" << 2 << 125
      << QStringList{"0,00", "0,0000", "1,25", "0,7887", "2,50", "0,9876", "3,75", "0,9998"}
      << QStringList{"1,24", "0,7850", "2,49", "0,9872", "3,74", "0,9998", "4,99", "1,0000"};
  // 0 to 1,5 by 0,5 is four arguments, one row; the last value 2 itself is not listed.
  QTest::newRow("step 0,5 to 2: one row") << "0,5" << "2" << 2 << 1
      << QStringList{"0,0", "0,0000", "0,5", "0,3829", "1,0", "0,6827", "1,5", "0,8664"}
      << QStringList{"0,0", "0,0000", "0,5", "0,3829", "1,0", "0,6827", "1,5", "0,8664"};
  // 0 to 4 is five arguments, which needs two rows, and the eight cells are then filled on to 7,0.
  QTest::newRow("step 1,0 to 5 runs three steps beyond") << "1,0" << "5" << 2 << 2
      << QStringList{"0,0", "0,0000", "2,0", "0,9545", "4,0", "0,9999", "6,0", "1,0000"}
      << QStringList{"1,0", "0,6827", "3,0", "0,9973", "5,0", "1,0000", "7,0", "1,0000"};
  // "0,010" has three decimals, so the arguments show three, while the value keeps the four
  // decimals of item 2.
  QTest::newRow("argument decimals follow the step as typed") << "0,010" << "0,03" << 2 << 1
      << QStringList{"0,000", "0,0000", "0,010", "0,0080", "0,020", "0,0160", "0,030", "0,0239"}
      << QStringList{"0,000", "0,0000", "0,010", "0,0080", "0,020", "0,0160", "0,030", "0,0239"};
  QTest::newRow("value decimals follow the precision 0,01") << "0,5" << "2" << 0 << 1
      << QStringList{"0,0", "0,00", "0,5", "0,38", "1,0", "0,68", "1,5", "0,87"}
      << QStringList{"0,0", "0,00", "0,5", "0,38", "1,0", "0,68", "1,5", "0,87"};
  QTest::newRow("value decimals follow the precision 0,00000001") << "0,5" << "2" << 6 << 1
      << QStringList{"0,0", "0,00000000", "0,5", "0,38292492", "1,0", "0,68268949", "1,5", "0,86638560"}
      << QStringList{"0,0", "0,00000000", "0,5", "0,38292492", "1,0", "0,68268949", "1,5", "0,86638560"};
  // With both values negative, the arguments run downwards from 0, and Φ being odd mirrors the
  // positive case.
  QTest::newRow("negative step and last value") << "-0,5" << "-2" << 2 << 1
      << QStringList{"0,0", "0,0000", "-0,5", "-0,3829", "-1,0", "-0,6827", "-1,5", "-0,8664"}
      << QStringList{"0,0", "0,0000", "-0,5", "-0,3829", "-1,0", "-0,6827", "-1,5", "-0,8664"};
  // clang-format on
}

void ValueTableTest::fillsTheGrid() {
  QFETCH(QString, step);
  QFETCH(QString, last);
  QFETCH(int, precision);
  QFETCH(int, rows);
  QFETCH(QStringList, firstRow);
  QFETCH(QStringList, lastRow);

  // The focus starts elsewhere, so the check below shows the click moving the focus to Edit1.
  form->Edit3->setFocus();
  QCOMPARE(buildTable(step, last, precision).size(), 0);
  const Rows shown = GridRows(*form);
  QCOMPARE(shown.size(), rows);
  QCOMPARE(form->StringGrid1->verticalHeader()->count(), rows);
  QCOMPARE(shown.first(), firstRow);
  QCOMPARE(shown.last(), lastRow);
  // No cell may be blank, including the cells of the last row when the argument count does not
  // divide by four.
  for (const QStringList& row : shown) QVERIFY2(!row.contains(QString()), qPrintable(row.join(u'|')));
  QCOMPARE(QApplication::focusWidget(), form->Edit1);
  QVERIFY(form->StringGrid1->horizontalHeader()->isVisible());
}

void ValueTableTest::noDataRowsKeepTheHeader_data() {
  QTest::addColumn<QString>("last");
  // With a positive step, a last value of 0 or below gives no argument, so the grid keeps only its
  // header.
  QTest::newRow("last value 0") << "0";
  QTest::newRow("last value against the step's sign") << "-1";
}

void ValueTableTest::noDataRowsKeepTheHeader() {
  QFETCH(QString, last);

  QCOMPARE(buildTable(QStringLiteral("0,01"), last).size(), 0);
  QCOMPARE(GridRows(*form).size(), 0);
  QHeaderView* header = form->StringGrid1->horizontalHeader();
  QVERIFY(header->isVisible());
  // The header keeps a height of 20 even with no data rows.
  QCOMPARE(header->height(), 20);
  QCOMPARE(form->StringGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("       Ф(z)"));
  QCOMPARE(QApplication::focusWidget(), form->Edit1);

  // The header stays a header: the next table's first row is data, not the header's texts.
  QCOMPARE(buildTable(QStringLiteral("0,5"), QStringLiteral("2")).size(), 0);
  const Rows shown = GridRows(*form);
  QCOMPARE(shown.size(), 1);
  QCOMPARE(shown[0][0], QStringLiteral("0,0"));
  QVERIFY(header->isVisible());
  // Column 0's header is checked as well, so neither header text has slid into the data.
  QCOMPARE(form->StringGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("        z"));
}

void ValueTableTest::secondTableResizesTheGrid() {
  QCOMPARE(buildTable(QStringLiteral("0,01"), QStringLiteral("5")).size(), 0);
  QCOMPARE(GridRows(*form).size(), 125);

  // Smaller: the surplus rows go, the rest are rewritten.
  QCOMPARE(buildTable(QStringLiteral("0,01"), QStringLiteral("1")).size(), 0);
  Rows shown = GridRows(*form);
  // 0 to 0,99 is 100 arguments, so 100 / 4 = 25 rows, and row 24 holds arguments 24, 49, 74 and 99
  // hundredths.
  QCOMPARE(shown.size(), 25);
  QCOMPARE(form->StringGrid1->verticalHeader()->count(), 25);
  QCOMPARE(shown[0], QStringList({"0,00", "0,0000", "0,25", "0,1974", "0,50", "0,3829", "0,75", "0,5467"}));
  const QStringList arguments{shown[24][0], shown[24][2], shown[24][4], shown[24][6]};
  QCOMPARE(arguments, QStringList({"0,24", "0,49", "0,74", "0,99"}));

  // Larger: new rows are added and filled.
  QCOMPARE(buildTable(QStringLiteral("0,01"), QStringLiteral("10")).size(), 0);
  shown = GridRows(*form);
  // 1000 arguments / 4 = 250 rows; row 249 holds 2,49, 4,99, 7,49 and 9,99, with Φ shown as 1,0000
  // at four decimals.
  QCOMPARE(shown.size(), 250);
  QCOMPARE(form->StringGrid1->verticalHeader()->count(), 250);
  QCOMPARE(shown[249], QStringList({"2,49", "0,9872", "4,99", "1,0000", "7,49", "1,0000", "9,99", "1,0000"}));
  for (const QStringList& row : shown) QVERIFY2(!row.contains(QString()), qPrintable(row.join(u'|')));
}

void ValueTableTest::errorLeavesTheGridAsItWas_data() {
  // clang-format off
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("last");
  // An empty field marks failures of the step and last value taken together, for which the prefix
  // check below is skipped.
  QTest::addColumn<QString>("field");  // the field the box names; none for the pair's failures

  QTest::newRow("step without a comma") << "5" << "5" << "Шаг";
  QTest::newRow("empty step") << "" << "5" << "Шаг";
  QTest::newRow("step with a period") << "0.01" << "5" << "Шаг";
  QTest::newRow("step not a number") << "0,0x" << "5" << "Шаг";
  QTest::newRow("empty last value") << "0,01" << "" << "Последнее значение";
  QTest::newRow("last value not a number") << "0,01" << "1-" << "Последнее значение";
  QTest::newRow("last value beyond the double range") << "0,01" << "1E500" << "Последнее значение";
  // A zero step fails on the pair, not on either field, even with a zero last value.
  QTest::newRow("zero step") << "0,0" << "5" << "";
  QTest::newRow("zero step and zero last value") << "0,0" << "0" << "";
  // 5000 / 0,01 = 500 000 arguments, 500 000 / 4 = 125 000 rows.
  QTest::newRow("125 000 rows, beyond the 100 000 allowed") << "0,01" << "5000" << "";
  // 1E308 / 0,001 = 1E311 arguments, which no double can hold.
  QTest::newRow("row count beyond the double range") << "0,001" << "1E308" << "";
  // clang-format on
}

void ValueTableTest::errorLeavesTheGridAsItWas() {
  QFETCH(QString, step);
  QFETCH(QString, last);
  QFETCH(QString, field);

  // 0 to 1,9 by 0,1 is 20 arguments, 20 / 4 = 5 rows, which the failed request must leave as they
  // were.
  QCOMPARE(buildTable(QStringLiteral("0,1"), QStringLiteral("2")).size(), 0);
  const Rows before = GridRows(*form);
  QCOMPARE(before.size(), 5);

  const QList<ShownBox> boxes = buildTable(step, last);
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].title, QStringLiteral("Функция Лапласа"));
  QCOMPARE(boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(boxes[0].text, BoxTextForTable(step, last, field));
  if (!field.isEmpty()) QVERIFY2(boxes[0].text.startsWith(field + ": "), qPrintable(boxes[0].text));
  QVERIFY2(boxes[0].text.endsWith(u'.'), qPrintable(boxes[0].text));

  QCOMPARE(GridRows(*form), before);
  QCOMPARE(form->StringGrid1->verticalHeader()->count(), 5);
  QVERIFY(form->isEnabled());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void ValueTableTest::emptyLastValueIsNamed() {
  const QList<ShownBox> boxes = buildTable(QStringLiteral("0,01"), QString());
  QCOMPARE(boxes.size(), 1);
  // The empty text is still named and quoted, as «».
  QCOMPARE(boxes[0].text, QStringLiteral("Последнее значение: «» не является числом."));
}

void ValueTableTest::ctrlCCopiesTheSelectedCells_data() {
  // clang-format off
  QTest::addColumn<QPoint>("from");  // (column, data row from 0) of the first click
  QTest::addColumn<QPoint>("to");    // of the Shift+click; null: no selection at all
  QTest::addColumn<QString>("copied");

  // Column 2, row 0 of the 125-row table is the argument 1,25.
  QTest::newRow("one cell") << QPoint(2, 0) << QPoint(2, 0) << "1,25\n";
  QTest::newRow("across a column pair") << QPoint(1, 0) << QPoint(2, 1) << "0,0000\t1,25\n0,0080\t1,26\n";
  // The copy is in top-to-bottom, left-to-right order, whatever the direction of the drag.
  QTest::newRow("dragged upwards and leftwards") << QPoint(7, 2) << QPoint(6, 0)
      << "3,75\t0,9998\n3,76\t0,9998\n3,77\t0,9998\n";
  QTest::newRow("whole row") << QPoint(0, 1) << QPoint(7, 1)
      << "0,01\t0,0080\t1,26\t0,7923\t2,51\t0,9879\t3,76\t0,9998\n";
  // Rows 123 and 124 are the last two, so the grid must scroll before the click.
  QTest::newRow("down to the last row") << QPoint(0, 123) << QPoint(1, 124) << "1,23\t0,7813\n1,24\t0,7850\n";
  QTest::newRow("nothing selected keeps the clipboard") << QPoint(0, 0) << QPoint() << "kept";
  // clang-format on
}

void ValueTableTest::ctrlCCopiesTheSelectedCells() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(QString, copied);

  QCOMPARE(buildTable(QStringLiteral("0,01"), QStringLiteral("5")).size(), 0);
  QTableView* grid = form->StringGrid1;
  // scrollTo comes first because visualRect gives no usable point for a cell outside the viewport.
  const auto click = [grid](QPoint cell, Qt::KeyboardModifiers modifiers) {
    // The model takes (row, column), so y comes before x.
    const QModelIndex index = grid->model()->index(cell.y(), cell.x());
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
  };
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  if (to.isNull()) {
    // With no clicks, the grid only gets the focus and has no selected cell.
    grid->setFocus();
  } else {
    click(from, {});
    click(to, Qt::ShiftModifier);
  }
  QCOMPARE(QApplication::focusWidget(), grid);
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  // Cells are joined by tabs, and every row, including the last, ends with a newline.
  QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

LAPLACE_WINDOW_TEST_MAIN(ValueTableTest)
#include "ValueTableTest.moc"
