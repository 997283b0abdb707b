// Edit1KeyPress: what typing puts into the three fields.

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>

#include "WindowTest.h"

namespace {

// One key as a keyboard delivers it: the text differs between X and Qt Test for
// Delete and the Ctrl chords, so rows give it explicitly.
struct Stroke {
  // Typed sets this to Qt::Key_unknown, so for those strokes only the text says which character it
  // is.
  Qt::Key key;
  // Empty for keys that type nothing, such as the arrows and Home.
  QString text;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
using Strokes = QList<Stroke>;

Stroke Typed(char16_t ch) { return {Qt::Key_unknown, QString(QChar(ch))}; }
// The text is given raw, because X sends a control character (Ctrl+C as "\x03") while Qt Test
// sends the letter.
Stroke Ctrl(Qt::Key key, const char* text) { return {key, QString::fromLatin1(text), Qt::ControlModifier}; }

// Each stroke is a Click, a press then a release, sent in list order to the given widget.
void Send(QWidget* field, const Strokes& strokes) {
  for (const Stroke& s : strokes) QTest::sendKeyEvent(QTest::Click, field, s.key, s.text, s.modifiers);
}

}  // namespace

// These declarations let Stroke and Strokes be test data columns read back with QFETCH.
Q_DECLARE_METATYPE(Stroke)
Q_DECLARE_METATYPE(Strokes)

class KeyFilterTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets a new window, and in it Edit1 has the focus (tabStillMovesTheFocus relies on
  // that).
  void init() { form = ShowForm1(); }
  void cleanup() { form.reset(); }

  void typingGivesText_data();
  void typingGivesText();
  void inputMethodTextPassesTheFilter_data();
  void inputMethodTextPassesTheFilter();
  void clipboardChordsAreSwallowed_data();
  void clipboardChordsAreSwallowed();
  void contextMenuPasteStillPastes();
  void tabStillMovesTheFocus();
  void enterDoesNotCompute();

 private:
  std::unique_ptr<TForm1> form;
};

// Digits and minus pass, with no limit on how many. The comma, the period and both keypad keys all
// give the comma. Letters, the blank, plus, Enter, Escape and characters beyond 16 bits are
// dropped. Backspace and Ctrl+H delete the character before the cursor.
void KeyFilterTest::typingGivesText_data() {
  // clang-format off
  QTest::addColumn<Strokes>("strokes");
  QTest::addColumn<QString>("expected");  // typed after "12", the cursor at the end

  const Stroke left{Qt::Key_Left, {}}, home{Qt::Key_Home, {}}, end{Qt::Key_End, {}};
  QTest::newRow("digits pass") << Strokes{Typed(u'0'), Typed(u'5'), Typed(u'9')} << "12059";
  QTest::newRow("minus passes, also a second one") << Strokes{Typed(u'-'), Typed(u'-')} << "12--";
  QTest::newRow("comma is the separator") << Strokes{Typed(u',')} << "12,";
  QTest::newRow("period becomes the separator") << Strokes{{Qt::Key_Period, "."}} << "12,";
  QTest::newRow("a second separator is not stopped") << Strokes{Typed(u'.'), Typed(u',')} << "12,,";
  QTest::newRow("keypad period") << Strokes{{Qt::Key_Period, ".", Qt::KeypadModifier}} << "12,";
  QTest::newRow("keypad comma") << Strokes{{Qt::Key_Comma, ",", Qt::KeypadModifier}} << "12,";
  // The key's text is U+066B, yet the row expects the comma.
  QTest::newRow("keypad separator typing another mark")
      << Strokes{{Qt::Key_Comma, QString(QChar(0x066B)), Qt::KeypadModifier}} << "12,";
  QTest::newRow("Latin letter") << Strokes{{Qt::Key_A, "a"}} << "12";
  QTest::newRow("exponent letter") << Strokes{{Qt::Key_E, "E", Qt::ShiftModifier}} << "12";
  QTest::newRow("Cyrillic letters") << Strokes{Typed(u'ж'), Typed(u'б'), Typed(u'Ю')} << "12";
  QTest::newRow("blank") << Strokes{{Qt::Key_Space, " "}} << "12";
  QTest::newRow("plus") << Strokes{Typed(u'+')} << "12";
  // In a QString this emoji takes two UTF-16 units, a surrogate pair.
  QTest::newRow("character beyond 16 bits") << Strokes{{Qt::Key_unknown, "😀"}} << "12";
  QTest::newRow("Enter") << Strokes{{Qt::Key_Return, "\r"}} << "12";
  QTest::newRow("Escape") << Strokes{{Qt::Key_Escape, "\x1b"}} << "12";
  QTest::newRow("Backspace deletes") << Strokes{{Qt::Key_Backspace, "\b"}} << "1";
  QTest::newRow("Ctrl+H is Backspace") << Strokes{Ctrl(Qt::Key_H, "h")} << "1";
  QTest::newRow("Ctrl+H as X sends it") << Strokes{Ctrl(Qt::Key_H, "\b")} << "1";
  QTest::newRow("Ctrl with a digit types nothing") << Strokes{Ctrl(Qt::Key_1, "1")} << "12";
  // If Ctrl+A selected all, typing 3 would replace the text with "3". "123" shows the chord
  // neither types nor selects.
  QTest::newRow("Ctrl+A types nothing") << Strokes{Ctrl(Qt::Key_A, "a"), Typed(u'3')} << "123";
  // After Home, Delete removes the character after the cursor, the 1, which leaves "2".
  QTest::newRow("Delete as X sends it") << Strokes{home, {Qt::Key_Delete, "\x7f"}} << "2";
  QTest::newRow("Delete as Qt Test sends it") << Strokes{home, {Qt::Key_Delete, {}}} << "2";
  // Left puts the cursor between 1 and 2, so the 3 lands there: "132".
  QTest::newRow("Left arrow") << Strokes{left, Typed(u'3')} << "132";
  QTest::newRow("Home and End") << Strokes{home, Typed(u'-'), end, Typed(u'5')} << "-125";
  // clang-format on
}

// Each field starts from "12", with setText leaving the cursor at the end, and gets the same
// strokes.
void KeyFilterTest::typingGivesText() {
  QFETCH(Strokes, strokes);
  QFETCH(QString, expected);

  // One handler serves all three fields.
  for (QLineEdit* field : {form->Edit1, form->Edit2, form->Edit3}) {
    field->setFocus();
    field->setText(QStringLiteral("12"));
    Send(field, strokes);
    QCOMPARE(field->text(), expected);
  }
}

// The rows expect committed text to be filtered character by character, like typing: in "3a.é4"
// the 3 and the 4 pass, the period becomes the comma, and a and é are dropped, giving "123,4".
void KeyFilterTest::inputMethodTextPassesTheFilter_data() {
  // clang-format off
  QTest::addColumn<QStringList>("commits");  // what the input method commits, one event each
  QTest::addColumn<QString>("expected");     // typed after "12", the cursor at the end

  QTest::newRow("dead acute then e") << QStringList{"é"} << "12";
  QTest::newRow("Compose - - . gives an en dash") << QStringList{"–"} << "12";
  QTest::newRow("Compose o \" gives a diaeresis") << QStringList{"ö"} << "12";
  QTest::newRow("a digit passes") << QStringList{"5"} << "125";
  QTest::newRow("minus passes") << QStringList{"-"} << "12-";
  QTest::newRow("period becomes the separator") << QStringList{"."} << "12,";
  QTest::newRow("several characters at once, each filtered") << QStringList{"3a.é4"} << "123,4";
  QTest::newRow("one after another") << QStringList{"é", "3", "ö"} << "123";
  QTest::newRow("character beyond 16 bits") << QStringList{"😀"} << "12";
  // A committed Backspace character deletes nothing, unlike the Backspace key.
  QTest::newRow("a committed Backspace is no text") << QStringList{"\b"} << "12";
  // clang-format on
}

// Each commit follows a preedit event showing "´", as a dead key would, so that the commit ends a
// composition in progress.
void KeyFilterTest::inputMethodTextPassesTheFilter() {
  QFETCH(QStringList, commits);
  QFETCH(QString, expected);

  for (QLineEdit* field : {form->Edit1, form->Edit2, form->Edit3}) {
    field->setFocus();
    field->setText(QStringLiteral("12"));
    for (const QString& text : commits) {
      // A composition shows as it is typed, and ends in the committed text.
      QInputMethodEvent composing(QStringLiteral("´"), {});
      QApplication::sendEvent(field, &composing);
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QApplication::sendEvent(field, &commit);
    }
    QCOMPARE(field->text(), expected);
  }
}

// Each clipboard chord appears in both the X form and the Qt Test form. Ctrl+Shift+Z is the only
// row with two modifiers.
void KeyFilterTest::clipboardChordsAreSwallowed_data() {
  // clang-format off
  QTest::addColumn<Stroke>("chord");

  QTest::newRow("Ctrl+C as X sends it") << Ctrl(Qt::Key_C, "\x03");
  QTest::newRow("Ctrl+C as Qt Test sends it") << Ctrl(Qt::Key_C, "c");
  QTest::newRow("Ctrl+V as X sends it") << Ctrl(Qt::Key_V, "\x16");
  QTest::newRow("Ctrl+V as Qt Test sends it") << Ctrl(Qt::Key_V, "v");
  QTest::newRow("Ctrl+X as X sends it") << Ctrl(Qt::Key_X, "\x18");
  QTest::newRow("Ctrl+X as Qt Test sends it") << Ctrl(Qt::Key_X, "x");
  QTest::newRow("Ctrl+Z as X sends it") << Ctrl(Qt::Key_Z, "\x1a");
  QTest::newRow("Ctrl+Z as Qt Test sends it") << Ctrl(Qt::Key_Z, "z");
  QTest::newRow("Ctrl+Shift+Z") << Stroke{Qt::Key_Z, "Z", Qt::ControlModifier | Qt::ShiftModifier};
  // clang-format on
}

// The text is typed so that undo has something to undo, and all of it is selected so that copy,
// cut or paste would act on it. The clipboard holds "777" so that copy or cut would change it and
// paste would bring it into the field. Both staying unchanged shows the chord did nothing.
void KeyFilterTest::clipboardChordsAreSwallowed() {
  QFETCH(Stroke, chord);

  QLineEdit* field = form->Edit1;
  field->setFocus();
  Send(field, {Typed(u'1'), Typed(u'2')});  // typed, so that there is something to undo
  field->selectAll();
  QGuiApplication::clipboard()->setText(QStringLiteral("777"));

  Send(field, {chord});
  QCOMPARE(field->text(), QStringLiteral("12"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("777"));
}

// "1.5e" holds a period and a letter that typing would change or drop, yet paste() puts it in
// exactly as it is.
void KeyFilterTest::contextMenuPasteStillPastes() {
  // The filter sees typed characters only: pasted text goes in, and the parser judges it later.
  QGuiApplication::clipboard()->setText(QStringLiteral("1.5e"));
  form->Edit1->paste();
  QCOMPARE(form->Edit1->text(), QStringLiteral("1.5e"));
}

// Tab moves the focus from Edit1 to Button1 and inserts no tab character.
void KeyFilterTest::tabStillMovesTheFocus() {
  QCOMPARE(QApplication::focusWidget(), form->Edit1);
  QTest::sendKeyEvent(QTest::Click, form->Edit1, Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
  QCOMPARE(QApplication::focusWidget(), form->Button1);
  QVERIFY(form->Edit1->text().isEmpty());
}

// Return and keypad Enter neither type nor compute: StaticText2 keeps its single blank because no
// result was written.
void KeyFilterTest::enterDoesNotCompute() {
  Send(form->Edit1, {Typed(u'1'), {Qt::Key_Return, "\r"}, {Qt::Key_Enter, "\r", Qt::KeypadModifier}});
  QCOMPARE(form->Edit1->text(), QStringLiteral("1"));
  QCOMPARE(form->StaticText2->text(), QStringLiteral(" "));
}

LAPLACE_WINDOW_TEST_MAIN(KeyFilterTest)
#include "KeyFilterTest.moc"
