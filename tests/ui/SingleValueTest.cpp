// Button1Click: argument in, one value out, and the error box when the text is no number.

#include <QClipboard>
#include <QLineEdit>

#include "WindowTest.h"
#include "core/Errors.h"

namespace {

void Type(QLineEdit* field, const QString& text) {
  for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), {});
}

// The box text that the message of ParseNumber's failure on the argument `text` makes.
QString BoxTextForArgument(const QString& text) {
  // The expected text is derived by running the parser on the same text rather than written out,
  // so only the field name "Аргумент" is fixed here and a change in the parser's wording needs no
  // change to the test rows.
  return BoxTextOfFailure([&] { laplace::ParseNumber(text.toStdU16String()); }, QStringLiteral("Аргумент"));
}

}  // namespace

class SingleValueTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init and cleanup around every test function and every data row, so each row
  // starts on a freshly shown form and never sees the text, focus or result left by the row
  // before.
  void init() { form = ShowForm1(); }
  void cleanup() { form.reset(); }

  void showsTheValue_data();
  void showsTheValue();
  void emptyArgumentOnlyFocusesEdit1();
  void badTextShowsTheErrorBox_data();
  void badTextShowsTheErrorBox();
  void windowGoesOnAfterAnError();
  void copyPutsTheShownResultOnTheClipboard();

 private:
  // Clicks Button1 and returns the boxes that the click opened.
  QList<ShownBox> clickButton1() {
    return CloseModalBoxes([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); });
  }

  std::unique_ptr<TForm1> form;
};

void SingleValueTest::showsTheValue_data() {
  // clang-format off
  QTest::addColumn<QString>("argument");
  QTest::addColumn<int>("precision");  // item of ComboBox1
  QTest::addColumn<QString>("shown");

  // Precision item 2 is the 0,0001 choice, which shows four decimals, so Φ(1) appears as 0,6827.
  QTest::newRow("1 at 0,0001") << "1" << 2 << "0,6827";
  QTest::newRow("1,5 at 0,0001") << "1,5" << 2 << "0,8664";
  // A typed period gives the same value as a comma, while the same text set directly as a paste
  // fails in badTextShowsTheErrorBox, so this row depends on going through key events.
  QTest::newRow("1.5 typed with a period") << "1.5" << 2 << "0,8664";
  QTest::newRow("0 keeps its four decimals") << "0" << 2 << "0,0000";
  QTest::newRow("5 at 0,00000001") << "5" << 6 << "0,99999943";
  QTest::newRow("1 at 0,01 shows two decimals") << "1" << 0 << "0,68";
  // Φ(-1) = -Φ(1), so only the sign differs from the first row.
  QTest::newRow("negative argument: Φ is odd") << "-1" << 2 << "-0,6827";
  QTest::newRow("a lone separator is zero") << "," << 2 << "0,0000";
  // clang-format on
}

void SingleValueTest::showsTheValue() {
  QFETCH(QString, argument);
  QFETCH(int, precision);
  QFETCH(QString, shown);

  Type(form->Edit1, argument);
  form->ComboBox1->setCurrentIndex(precision);
  // An empty list means the click opened no error box.
  QCOMPARE(clickButton1().size(), 0);
  QCOMPARE(form->StaticText2->text(), shown);
  // The focus stays where the click put it.
  QCOMPARE(QApplication::focusWidget(), form->Button1);
}

// A first click leaves a value to check against, because an empty argument must not overwrite it.
void SingleValueTest::emptyArgumentOnlyFocusesEdit1() {
  Type(form->Edit1, QStringLiteral("1"));
  QCOMPARE(clickButton1().size(), 0);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0,6827"));

  form->Edit1->clear();
  // With item 0 the value would read 0,68 if it were recomputed; the unchanged 0,6827 at the end
  // shows that nothing was recomputed.
  form->ComboBox1->setCurrentIndex(0);
  QCOMPARE(QApplication::focusWidget(), form->Button1);
  QCOMPARE(clickButton1().size(), 0);
  // The empty field gets the focus instead of an error box.
  QCOMPARE(QApplication::focusWidget(), form->Edit1);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0,6827"));
}

void SingleValueTest::badTextShowsTheErrorBox_data() {
  // clang-format off
  QTest::addColumn<QString>("argument");
  // A paste goes through setText and skips key events, which is how a text such as "1.5" reaches
  // the parser unchanged.
  QTest::addColumn<bool>("pasted");  // set as the context menu's paste would; else typed

  QTest::newRow("lone minus") << "-" << false;
  QTest::newRow("two minus signs") << "--1" << false;
  QTest::newRow("minus after a digit") << "1-" << false;
  QTest::newRow("second separator") << "1,2,3" << false;
  QTest::newRow("period pasted on a comma system") << "1.5" << true;
  QTest::newRow("letters pasted") << "abc" << true;
  QTest::newRow("markup pasted is shown as text") << "<b>1</b>" << true;
  QTest::newRow("beyond the double range") << "1E500" << true;
  // clang-format on
}

void SingleValueTest::badTextShowsTheErrorBox() {
  QFETCH(QString, argument);
  QFETCH(bool, pasted);

  // A first good value gives the result box something to keep when the bad argument fails.
  Type(form->Edit1, QStringLiteral("1"));
  QCOMPARE(clickButton1().size(), 0);
  form->Edit1->clear();
  if (pasted)
    form->Edit1->setText(argument);
  else
    Type(form->Edit1, argument);
  // This confirms the field holds the argument exactly, so the box that follows comes from the
  // click and not from input filtering.
  QCOMPARE(form->Edit1->text(), argument);

  const QList<ShownBox> boxes = clickButton1();
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].title, QStringLiteral("Функция Лапласа"));
  QCOMPARE(boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(boxes[0].text, BoxTextForArgument(argument));
  // Plain text keeps a pasted "<b>1</b>" from being rendered as markup in the box.
  QCOMPARE(boxes[0].format, Qt::PlainText);
  QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Аргумент: ")), qPrintable(boxes[0].text));
  QVERIFY2(boxes[0].text.contains(argument), qPrintable(boxes[0].text));
  QVERIFY(boxes[0].text.endsWith(u'.'));
  // The result box keeps the previous value, the argument stays for correcting.
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0,6827"));
  QCOMPARE(form->Edit1->text(), argument);
}

void SingleValueTest::windowGoesOnAfterAnError() {
  Type(form->Edit1, QStringLiteral("-"));
  QCOMPARE(clickButton1().size(), 1);
  QVERIFY(form->isVisible());
  QVERIFY(form->isEnabled());
  QCOMPARE(QApplication::activeModalWidget(), nullptr);

  Type(form->Edit1, QStringLiteral("2"));
  // The text stays after the error and the cursor stays at its end, so the typed "2" is appended
  // and gives "-2", Φ(-2) = -0,9545.
  QCOMPARE(form->Edit1->text(), QStringLiteral("-2"));
  QCOMPARE(clickButton1().size(), 0);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("-0,9545"));
  // Twice in a row: the button is not left pressed by the first failure.
  form->Edit1->setText(QStringLiteral("x"));
  QCOMPARE(clickButton1().size(), 1);
  QCOMPARE(clickButton1().size(), 1);
  QVERIFY(!form->Button1->isDown());
}

void SingleValueTest::copyPutsTheShownResultOnTheClipboard() {
  const QList<QAction*> menu = form->StaticText2->actions();
  QCOMPARE(menu.size(), 1);
  QCOMPARE(menu[0]->text(), QStringLiteral("Копировать"));
  QCOMPARE(form->StaticText2->contextMenuPolicy(), Qt::ActionsContextMenu);

  // A blank result box leaves the clipboard alone.
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  // This is triggered while the result box is still empty, because no value has been computed yet.
  menu[0]->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

  Type(form->Edit1, QStringLiteral("1,5"));
  QCOMPARE(clickButton1().size(), 0);
  menu[0]->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0,8664"));
}

LAPLACE_WINDOW_TEST_MAIN(SingleValueTest)
#include "SingleValueTest.moc"
