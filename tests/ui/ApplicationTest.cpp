// The application around the window: start-up settings, the one place that shows
// errors, and the decimal separator that follows the user's locale.

#include <QComboBox>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <new>
#include <stdexcept>

#include "WindowTest.h"
#include "core/Errors.h"

using laplace::DecimalSeparator;
using laplace::SetDecimalSeparator;
using laplace::ui::ErrorBoxText;
using laplace::ui::RunHandler;
using laplace::ui::SeparatorOf;

namespace {

// Collects the combo box's item texts in display order, so that one QCOMPARE checks the whole list
// and its order; an empty combo gives an empty list.
QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

}  // namespace

// Qt Test runs each private slot as a test and calls cleanup after each one; the tests that need a
// window create it with ShowForm1 and keep it in form.
class ApplicationTest : public QObject {
  Q_OBJECT

 private slots:
  // The separator is set back first, so that the LocaleChange event sent to a still existing
  // window rereads the comma before the window is destroyed.
  void cleanup() {
    // Back to the comma for the next test, and the window with it.
    SetDecimalSeparator(u',');
    // Tests that never opened a window leave form empty: for them only the separator is reset.
    if (form) {
      QEvent change(QEvent::LocaleChange);
      QApplication::sendEvent(form.get(), &change);
    }
    form.reset();
  }

  void startUpNamesTheApplication();
  void qtDialogsSpeakRussian();
  void errorBoxText_data();
  void errorBoxText();
  void failuresReachTheErrorBox_data();
  void failuresReachTheErrorBox();
  void fileDialogTypesSpeakRussian();
  void separatorOfLocale_data();
  void separatorOfLocale();
  void localeChangeRereadsTheSeparator();
  void periodSystemComputes();
  void separatorRoundTripsThroughUserText();

 private:
  // Owns the window under test, and destroying it closes the window; cleanup resets it, so each
  // test that calls ShowForm1 starts with a fresh one.
  std::unique_ptr<TForm1> form;
};

// Checks what start-up sets on the application: display name, name, version, and an icon with each
// of the three sizes. A failing QVERIFY2 names the missing width, for example "32".
void ApplicationTest::startUpNamesTheApplication() {
  QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Функция Лапласа"));
  QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("laplace"));
  QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.1.0.100"));
  const QIcon icon = QApplication::windowIcon();
  QVERIFY(!icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
    QVERIFY2(sizes.contains(size), qPrintable(QString::number(size.width())));
}

// Without qtbase_ru.qm the translate calls would return the English source texts, so the test is
// skipped rather than failed; with it, one text from each of two Qt contexts must come back in
// Russian.
void ApplicationTest::qtDialogsSpeakRussian() {
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ru.qm"))
    QSKIP("Qt's Russian translations are not installed");
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
  QCOMPARE(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Имя файла:"));
}

// The rows expect a full stop only after a letter, a digit, a closing quote or a slash. Minus,
// comma, parenthesis, exclamation mark, blank and an existing full stop stay as they are. Slash
// (0x2F) and minus (0x2D) sit on either side of the full stop (0x2E).
void ApplicationTest::errorBoxText_data() {
  // clang-format off
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("shown");

  QTest::newRow("empty stays empty") << "" << "";
  QTest::newRow("a letter gets a full stop") << "Ошибка" << "Ошибка.";
  QTest::newRow("a digit gets a full stop") << "x = 5" << "x = 5.";
  QTest::newRow("a closing quote gets a full stop") << "«1,2,3» не число»" << "«1,2,3» не число».";
  QTest::newRow("slash, just above the full stop") << "a/" << "a/.";
  QTest::newRow("no second full stop") << "Конец." << "Конец.";
  QTest::newRow("minus, just below the full stop") << "a-" << "a-";
  QTest::newRow("comma") << "a," << "a,";
  QTest::newRow("closing parenthesis") << "(a)" << "(a)";
  QTest::newRow("exclamation mark") << "Стоп!" << "Стоп!";
  QTest::newRow("blank") << "a " << "a ";
  // clang-format on
}

void ApplicationTest::errorBoxText() {
  QFETCH(QString, message);
  QFETCH(QString, shown);
  QCOMPARE(ErrorBoxText(message), shown);
}

// Each row gives a handler body, the field name the window reports, the expected box text and
// RunHandler's expected result. Core exceptions get the field name and a colon in front. Out of
// memory and other standard exceptions ignore the field. EAbort shows no box. Only the handler
// that does not throw returns true.
void ApplicationTest::failuresReachTheErrorBox_data() {
  // clang-format off
  QTest::addColumn<std::function<void()>>("fail");
  QTest::addColumn<QString>("field");  // the name the window gives the failing text
  QTest::addColumn<QString>("shown");  // empty: no box at all
  QTest::addColumn<bool>("finishes");

  QTest::newRow("conversion") << std::function<void()>([] { throw laplace::EConvertError("«x» не является числом"); })
                              << "" << "«x» не является числом." << false;
  QTest::newRow("conversion in a named field")
      << std::function<void()>([] { throw laplace::EConvertError("«» не является числом"); })
      << "Последнее значение" << "Последнее значение: «» не является числом." << false;
  QTest::newRow("range") << std::function<void()>([] { throw laplace::ERangeError("Нет разделителя"); })
                         << "" << "Нет разделителя." << false;
  QTest::newRow("overflow") << std::function<void()>([] { throw laplace::EOverflow("Переполнение"); })
                            << "Шаг" << "Шаг: Переполнение." << false;
  QTest::newRow("out of memory, never a field's fault") << std::function<void()>([] { throw std::bad_alloc(); })
                                                        << "Шаг" << "Недостаточно памяти: действие не выполнено." << false;
  QTest::newRow("any other standard exception")
      << std::function<void()>([] { throw std::runtime_error("Resource temporarily unavailable"); })
      << "Шаг" << "Непредвиденная ошибка: Resource temporarily unavailable." << false;
  QTest::newRow("cancelled work stays silent") << std::function<void()>([] { throw laplace::EAbort(); })
                                               << "Шаг" << "" << false;
  QTest::newRow("no failure, no box") << std::function<void()>([] {}) << "Шаг" << "" << true;
  // clang-format on
}

// The same handler runs twice. First it runs through AnswerModals, which checks the box's parent
// and modality while another window is active. Then it runs through CloseModalBoxes, which reads
// the box's title, icon, buttons, text format and text.
void ApplicationTest::failuresReachTheErrorBox() {
  QFETCH(std::function<void()>, fail);
  QFETCH(QString, field);
  QFETCH(QString, shown);
  QFETCH(bool, finishes);

  form = ShowForm1();
  // Another window has the focus: the box still belongs to the window whose handler failed.
  QWidget other;
  other.setWindowTitle(QStringLiteral("other"));
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));

  // These starting values stay as they are if no modal appears.
  QWidget* parent = nullptr;
  Qt::WindowModality modality = Qt::NonModal;
  bool ranToTheEnd = true;
  // Clicking Ok on the box lets RunHandler return, so ranToTheEnd gets its result. The field name
  // is passed as a function, so it is read only when needed.
  const AnsweredModals modals = AnswerModals([&] { ranToTheEnd = RunHandler(form.get(), fail, [&] { return field; }); },
                                             [&](QWidget* modal) {
                                               parent = modal->parentWidget();
                                               modality = modal->windowModality();
                                               if (auto* box = qobject_cast<QMessageBox*>(modal))
                                                 box->button(QMessageBox::Ok)->click();
                                             });
  QVERIFY(!modals.timedOut);
  QCOMPARE(ranToTheEnd, finishes);
  // Rows with no expected text end here, after checking that no modal was answered at all.
  if (shown.isEmpty()) {
    QCOMPARE(modals.answered.size(), 0);
    return;
  }
  QCOMPARE(modals.answered.size(), 1);
  // The box's parent is the failing handler's window, not the active window other.
  QCOMPARE(parent, form.get());
  QVERIFY(modality != Qt::NonModal);

  const QList<ShownBox> boxes = CloseModalBoxes([&] { RunHandler(form.get(), fail, [&] { return field; }); });
  QCOMPARE(boxes.size(), 1);
  QCOMPARE(boxes[0].title, QStringLiteral("Функция Лапласа"));
  QCOMPARE(boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(boxes[0].format, Qt::PlainText);
  QCOMPARE(boxes[0].text, shown);
}

// A freshly created empty folder is enough to read its type. Unlike qtDialogsSpeakRussian, this
// test is never skipped when Qt's translations are missing.
void ApplicationTest::fileDialogTypesSpeakRussian() {
  // Qt's Russian file lacks the save dialog's type of a folder.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QFileSystemModel files;
  const QModelIndex folder = files.index(dir.path());
  QCOMPARE(files.type(folder), QStringLiteral("Папка"));
}

// The C locale expects a period. Arabic (Egypt) expects U+066B, the Arabic decimal separator,
// which does not fit in one byte of UTF-8.
void ApplicationTest::separatorOfLocale_data() {
  // clang-format off
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<QChar>("separator");

  QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << QChar(u',');
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QChar(u',');
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << QChar(u'.');
  QTest::newRow("C") << QLocale::c() << QChar(u'.');
  QTest::newRow("Arabic, Egypt") << QLocale(QLocale::Arabic, QLocale::Egypt) << QChar(0x066B);
  // clang-format on
}

void ApplicationTest::separatorOfLocale() {
  QFETCH(QLocale, locale);
  QFETCH(QChar, separator);
  QCOMPARE(QChar(SeparatorOf(locale)), separator);
}

// The separator is set to '#' first, so the comparison can pass only if the LocaleChange event
// sent to the application reread the system locale's separator. The window's default texts must
// then use that separator, in the form "0?0001" and "0?01".
void ApplicationTest::localeChangeRereadsTheSeparator() {
  form = ShowForm1();
  SetDecimalSeparator(u'#');
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(qApp, &change);
  const char16_t system = SeparatorOf(QLocale::system());
  QCOMPARE(QChar(DecimalSeparator()), QChar(system));
  // Qt passes the change on to the window, which writes its numbers with it.
  QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("0") + QChar(system) + "0001");
  QCOMPARE(form->Edit2->text(), QStringLiteral("0") + QChar(system) + "01");
}

// With the period as separator, the combo lists 0.01 down to 0.00000001, one power of ten per
// item, and selects 0.0001. Edit2 holds 0.01 and Edit3 holds 5.
void ApplicationTest::periodSystemComputes() {
  form = ShowForm1();
  SetDecimalSeparator(u'.');
  QEvent change(QEvent::LocaleChange);
  QApplication::sendEvent(form.get(), &change);

  QCOMPARE(Items(form->ComboBox1),
           QStringList({"0.01", "0.001", "0.0001", "0.00001", "0.000001", "0.0000001", "0.00000001"}));
  QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("0.0001"));
  QCOMPARE(form->Edit2->text(), QStringLiteral("0.01"));
  QCOMPARE(form->Edit3->text(), QStringLiteral("5"));

  // The comma typed in the middle must come out as the current separator, the period: 1 , 5 gives
  // "1.5".
  for (const char16_t ch : {u'1', u',', u'5'})
    QTest::sendKeyEvent(QTest::Click, form->Edit1, Qt::Key_unknown, QString(QChar(ch)), {});
  QCOMPARE(form->Edit1->text(), QStringLiteral("1.5"));
  // No error box appears during the click, and 1.5 with these defaults shows 0.8664.
  QCOMPARE(CloseModalBoxes([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); }).size(), 0);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0.8664"));
}

// Edit3's "2.5" is checked only in the first step: an event with the separator unchanged must
// leave even a period text alone. Later steps rewrite Edit1 and Edit2 from comma to period and
// back.
void ApplicationTest::separatorRoundTripsThroughUserText() {
  form = ShowForm1();
  form->Edit1->setText(QStringLiteral("1,25"));
  form->Edit2->setText(QStringLiteral("0,5"));
  // The same event object is sent three times, once after each separator setting.
  QEvent change(QEvent::LocaleChange);

  // An announcement that changes nothing leaves the texts as they are.
  form->Edit3->setText(QStringLiteral("2.5"));
  QApplication::sendEvent(form.get(), &change);
  QCOMPARE(form->Edit3->text(), QStringLiteral("2.5"));

  SetDecimalSeparator(u'.');
  QApplication::sendEvent(form.get(), &change);
  QCOMPARE(form->Edit1->text(), QStringLiteral("1.25"));
  QCOMPARE(form->Edit2->text(), QStringLiteral("0.5"));

  SetDecimalSeparator(u',');
  QApplication::sendEvent(form.get(), &change);
  QCOMPARE(form->Edit1->text(), QStringLiteral("1,25"));
  QCOMPARE(form->Edit2->text(), QStringLiteral("0,5"));
  QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("0,0001"));
}

LAPLACE_WINDOW_TEST_MAIN(ApplicationTest)
#include "ApplicationTest.moc"
