// Long work: the progress dialog that appears after half a second of computing, and
// what cancelling it leaves behind.

#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "WindowTest.h"
#include "core/NumberFormatting.h"
#include "core/ValueTable.h"
#include "ui/LongWork.h"

namespace {

// How ClickDuringWork answers the progress dialog: it can leave it running, click its button, or
// press Escape on it. It is used as a column of test data, which is why Q_DECLARE_METATYPE(Cancel)
// follows the namespace.
enum class Cancel { Never, WithButton, WithEscape };

// Builds the rows the grid should show straight from the core, without the window. The three texts
// go through ReadTableRequest and BuildValueTable, and each of table.rows rows becomes
// kTableColumns strings, so a test can compare GridRows against it as a whole. precision is the
// text of a ComboBox1 item, such as "0,0001", not its index.
Rows CoreRows(const QString& step, const QString& last, const QString& precision) {
  const laplace::ValueTable table = laplace::BuildValueTable(
      laplace::ReadTableRequest(step.toStdU16String(), last.toStdU16String(), precision.toStdU16String()));
  Rows rows;
  for (int r = 0; r < table.rows; ++r) {
    QStringList row;
    for (int c = 0; c < laplace::kTableColumns; ++c) row << QString::fromStdU16String(table.cell(r, c));
    rows << row;
  }
  return rows;
}

// What a click that starts long work showed.
struct WorkRun {
  // Counts the QProgressDialogs seen. When none appeared, the fields below keep their defaults
  // (-1, empty, NonModal); otherwise they hold the values of the last dialog seen.
  int progressDialogs = 0;
  qint64 shownAfterMs = -1;  // from the click
  QString cancelText;
  int maximum = -1;
  Qt::WindowModality modality = Qt::NonModal;
  QStringList otherModals;  // titles of anything else, such as an error box
  bool timedOut = false;
};

// Clicks `button` and, when the progress dialog appears, cancels it as `cancel` says.
WorkRun ClickDuringWork(QAbstractButton* button, Cancel cancel) {
  WorkRun run;
  QElapsedTimer clock;
  // AnswerModals runs the click and hands each modal it meets to the handler below, giving up
  // after 20000 ms; its timedOut flag is copied into the run.
  const AnsweredModals modals = AnswerModals(
      [&] {
        // The clock starts just before the click, so shownAfterMs measures how long the work
        // waited before showing its dialog.
        clock.start();
        QTest::mouseClick(button, Qt::LeftButton);
      },
      [&](QWidget* modal) {
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        // Anything that is not a progress dialog, such as an error box, is recorded by title and
        // closed so the work can go on. A test then fails on a nonempty otherModals.
        if (!progress) {
          run.otherModals << modal->windowTitle();
          modal->close();
          return;
        }
        ++run.progressDialogs;
        run.shownAfterMs = clock.elapsed();
        run.maximum = progress->maximum();
        run.modality = progress->windowModality();
        // The cancel button is taken as the dialog's first QPushButton child. Without one,
        // cancelText stays empty and WithButton does nothing, because the Escape branch only runs
        // for WithEscape.
        auto* cancelButton = progress->findChild<QPushButton*>();
        run.cancelText = cancelButton ? cancelButton->text() : QString();
        if (cancel == Cancel::WithButton && cancelButton)
          cancelButton->click();
        else if (cancel == Cancel::WithEscape)
          QTest::keyClick(progress, Qt::Key_Escape);
      },
      20000);
  run.timedOut = modals.timedOut;
  return run;
}

}  // namespace

Q_DECLARE_METATYPE(Cancel)

class LongWorkTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a fresh window from ShowForm1 and cleanup destroys it, so no test sees
  // another's grid, value or focus.
  void init() { form = ShowForm1(); }
  void cleanup() { form.reset(); }

  void cancelledTableKeepsTheGrid_data();
  void cancelledTableKeepsTheGrid();
  void hugeArgumentsAnswerAtOnce_data();
  void hugeArgumentsAnswerAtOnce();
  void finishedTableIsTheSameWithOrWithoutTheDialog_data();
  void finishedTableIsTheSameWithOrWithoutTheDialog();
  void finishedValueIsTheSameWithOrWithoutTheDialog_data();
  void finishedValueIsTheSameWithOrWithoutTheDialog();
  void progressDialogKeepsItsWidth();

 private:
  // precision is an item index of ComboBox1, not its text. Index 2 is "0,0001", the item the
  // window starts with.
  void setTableTexts(const QString& step, const QString& last, int precision) {
    form->Edit2->setText(step);
    form->Edit3->setText(last);
    form->ComboBox1->setCurrentIndex(precision);
  }

  // After the work: no dialog is left behind, and nothing blocks the window.
  void verifyWindowIsFree() {
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Also counting QProgressDialog children catches a dialog that was hidden but is still
    // parented to the form, which activeModalWidget alone would not show.
    QCOMPARE(form->findChildren<QProgressDialog*>().size(), 0);
    QVERIFY(form->isEnabled());
  }

  std::unique_ptr<TForm1> form;
};

void LongWorkTest::cancelledTableKeepsTheGrid_data() {
  QTest::addColumn<Cancel>("cancel");
  QTest::newRow("Отмена button") << Cancel::WithButton;
  QTest::newRow("Esc") << Cancel::WithEscape;
}

void LongWorkTest::cancelledTableKeepsTheGrid() {
  QFETCH(Cancel, cancel);

  // First a value and a small table are built, so that the cancelled work has a result it could
  // wrongly overwrite. Here 0,5 up to 2 gives four values, 0, 0,5, 1 and 1,5, which fill the
  // single grid row checked below.
  form->Edit1->setText(QStringLiteral("1"));
  QCOMPARE(CloseModalBoxes([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); }).size(), 0);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0,6827"));
  setTableTexts(QStringLiteral("0,5"), QStringLiteral("2"), 2);
  QCOMPARE(CloseModalBoxes([&] { QTest::mouseClick(form->Button2, Qt::LeftButton); }).size(), 0);
  const Rows before = GridRows(*form);
  QCOMPARE(before.size(), 1);

  // 100 000 rows at the finest precision: far more work than the 20 s that
  // ClickDuringWork waits, so only the cancel ends it in time.
  setTableTexts(QStringLiteral("0,01"), QStringLiteral("4000"), 6);
  const WorkRun run = ClickDuringWork(form->Button2, cancel);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.progressDialogs, 1);
  // The dialog must not appear before half a second of work. The measured delay is printed when
  // this check fails.
  QVERIFY2(run.shownAfterMs >= 500, qPrintable(QString::number(run.shownAfterMs)));
  QCOMPARE(run.cancelText, QStringLiteral("Отмена"));
  // The maximum counts values, not rows: 4000 / 0,01 = 400 000 values, four to a grid row, which
  // makes the 100 000 rows named above.
  QCOMPARE(run.maximum, 400000);
  QCOMPARE(run.modality, Qt::ApplicationModal);
  QCOMPARE(run.otherModals, QStringList());

  // After the cancel, the grid and the value are exactly what they were before the click, because
  // the cancelled work replaced nothing.
  QCOMPARE(GridRows(*form), before);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0,6827"));
  verifyWindowIsFree();
  // A table built after the cancel must match the core cell for cell, showing that the cancel left
  // nothing that changes the next build. ComboBox1 item 2 is the "0,0001" passed to CoreRows.
  setTableTexts(QStringLiteral("1,0"), QStringLiteral("5"), 2);
  QCOMPARE(CloseModalBoxes([&] { QTest::mouseClick(form->Button2, Qt::LeftButton); }).size(), 0);
  QCOMPARE(GridRows(*form), CoreRows("1,0", "5", "0,0001"));
}

// Each row holds the argument text, the ComboBox1 item and the expected result. At every precision
// these arguments show ±1 with as many decimals as the item has: item 2 (0,0001) gives "1,0000"
// and item 0 (0,01) gives "-1,00".
void LongWorkTest::hugeArgumentsAnswerAtOnce_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<int>("precision");  // item of ComboBox1
  QTest::addColumn<QString>("shown");

  // Their integrations once took seconds (3E8), hours (1E12) or never ended.
  QTest::newRow("3E8") << "3E8" << 2 << "1,0000";
  QTest::newRow("1E12") << "1E12" << 6 << "1,00000000";
  QTest::newRow("-1E20") << "-1E20" << 0 << "-1,00";
  QTest::newRow("1,7E308") << "1,7E308" << 6 << "1,00000000";
}

void LongWorkTest::hugeArgumentsAnswerAtOnce() {
  QFETCH(QString, argument);
  QFETCH(int, precision);
  QFETCH(QString, shown);

  form->Edit1->setText(argument);
  form->ComboBox1->setCurrentIndex(precision);
  // WithButton only makes sure that a dialog, if one appeared, would be cancelled; the test
  // demands that none appears at all.
  const WorkRun run = ClickDuringWork(form->Button1, Cancel::WithButton);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.progressDialogs, 0);
  QCOMPARE(run.otherModals, QStringList());
  QCOMPARE(form->StaticText2->text(), shown);
  verifyWindowIsFree();
}

// dialog says whether the build takes long enough for the progress dialog to appear. 0,001 up to
// 400 is 400 000 values, the same count as the cancel test.
void LongWorkTest::finishedTableIsTheSameWithOrWithoutTheDialog_data() {
  // clang-format off
  QTest::addColumn<QString>("step");
  QTest::addColumn<QString>("last");
  QTest::addColumn<int>("precision");  // item of ComboBox1
  QTest::addColumn<bool>("dialog");

  QTest::newRow("defaults: quick, no dialog") << "0,01" << "5" << 2 << false;
  QTest::newRow("100 000 rows, the most allowed: with the dialog") << "0,001" << "400" << 2 << true;
  // clang-format on
}

void LongWorkTest::finishedTableIsTheSameWithOrWithoutTheDialog() {
  QFETCH(QString, step);
  QFETCH(QString, last);
  QFETCH(int, precision);
  QFETCH(bool, dialog);

  setTableTexts(step, last, precision);
  const WorkRun run = ClickDuringWork(form->Button2, Cancel::Never);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.progressDialogs, dialog ? 1 : 0);
  QCOMPARE(run.otherModals, QStringList());
  verifyWindowIsFree();
  // The expected rows use the precision text read back from the combo, so the data rows only need
  // to give an index.
  QCOMPARE(GridRows(*form), CoreRows(step, last, form->ComboBox1->currentText()));
  // The window gets the keyboard back when the progress dialog has gone, which takes a moment.
  QTRY_COMPARE(QApplication::focusWidget(), form->Edit1);
}

// The dialog column stays so that a slow argument can be added as a row. The only row given
// expects no dialog.
void LongWorkTest::finishedValueIsTheSameWithOrWithoutTheDialog_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<bool>("dialog");

  // No argument takes long now; the dialog would come only on a very slow machine.
  QTest::newRow("1,5: quick, no dialog") << "1,5" << false;
}

void LongWorkTest::finishedValueIsTheSameWithOrWithoutTheDialog() {
  QFETCH(QString, argument);
  QFETCH(bool, dialog);

  form->Edit1->setText(argument);
  const WorkRun run = ClickDuringWork(form->Button1, Cancel::Never);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.progressDialogs, dialog ? 1 : 0);
  QCOMPARE(run.otherModals, QStringList());
  verifyWindowIsFree();
  // The expected text comes from the core at the default precision 0,0001, formatted with four
  // decimals, which matches ComboBox1's starting item.
  const double z = laplace::ParseNumber(argument.toStdU16String());
  QCOMPARE(form->StaticText2->text(), QString::fromStdU16String(laplace::FormatFixed(
                                          laplace::ComputeLaplace(z, laplace::ParseNumber(u"0,0001")), 4)));
}

void LongWorkTest::progressDialogKeepsItsWidth() {
  // A count that grows from one digit to six, as a large table's does.
  const std::int64_t total = 400000;
  // Drives a LongWork by hand instead of through a button. Each call to the callable from
  // keepGoing() reports a count done and must return true while the work is not cancelled. The
  // label's count grows from one digit to six while the total stays fixed.
  laplace::ui::LongWork work(form.get(), total, [](std::int64_t done) {
    return QStringLiteral("Построение таблицы: вычислено %1 из %2 значений").arg(done).arg(400000);
  });
  // Waits just past kQuietMs so that the first report is late enough to show the dialog.
  QTest::qWait(laplace::ui::LongWork::kQuietMs + 10);
  QList<int> widths;
  for (const std::int64_t done : {std::int64_t(1), std::int64_t(10), std::int64_t(1000), std::int64_t(100000), total}) {
    QVERIFY(work.keepGoing()(done));
    const auto* dialog = form->findChild<QProgressDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    widths << dialog->width();
    // Waits just past kRefreshMs so each report comes a full refresh interval after the previous
    // one and its text can reach the dialog.
    QTest::qWait(laplace::ui::LongWork::kRefreshMs + 10);
  }
  // Every width taken must equal the first one, so the longer label text never resized the dialog.
  QCOMPARE(widths, QList<int>(widths.size(), widths.first()));
}

LAPLACE_WINDOW_TEST_MAIN(LongWorkTest)
#include "LongWorkTest.moc"
