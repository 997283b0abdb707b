// What the user sees before touching anything: the window, its controls, the grid.

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>

#include "WindowTest.h"
#include "ui/StringGrid.h"

using laplace::ui::StringGridModel;

// Checks the window as ShowForm1 opens it, before any input. init and cleanup give each test its
// own window.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form = ShowForm1(); }
  void cleanup() { form.reset(); }

  void controlsStandWhereDrawn_data();
  void controlsStandWhereDrawn();
  void controlsAreCreatedInTheirStackingOrder();
  void labelsTakeNoFocus();
  void windowIsFixedAndCannotBeMaximised();
  void fontsArePixelSized();
  void fontIsTheCarriedTahoma();
  void numbersFitTheirPlaces();
  void precisionListRowsAreItemHigh();
  void formulaShowsAtNaturalSize();
  void startsBlankWithDefaults();
  void startsWithFocusInEdit1();
  void tabVisitsTheInputControlsInOrder();
  void enterPressesTheFocusedButton_data();
  void enterPressesTheFocusedButton();
  void controlsAreNamedForAssistiveTechnology_data();
  void controlsAreNamedForAssistiveTechnology();
  void gridShowsHeaderAboveElevenEmptyRows();
  void gridIsReadOnlyWithFixedSizes();
  void gridSelectsARectangle();
  void headerClickSelectsNothing();
  void headerTextStartsWhereCellTextStarts();
  void gridRowsAreReplacedAtOnce();

 private:
  std::unique_ptr<TForm1> form;
};

// Each row gives the object name, the class the control must inherit, its geometry inside the form
// and its text. StringGrid1 is a QTableView, so its empty text is never compared. Image1's empty
// text is compared as a label's text.
void MainWindowTest::controlsStandWhereDrawn_data() {
  // clang-format off
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("text");

  QTest::newRow("Label1") << "Label1" << "QLabel" << QRect(8, 8, 48, 13) << "Аргумент";
  QTest::newRow("Label2") << "Label2" << "QLabel" << QRect(76, 8, 47, 13) << "Точность";
  QTest::newRow("Image1") << "Image1" << "QLabel" << QRect(167, 8, 214, 84) << "";
  QTest::newRow("Label3") << "Label3" << "QLabel" << QRect(140, 115, 21, 13) << "Шаг";
  QTest::newRow("Label4") << "Label4" << "QLabel" << QRect(260, 115, 105, 13)
                          << "Последнее значение";
  QTest::newRow("Label5") << "Label5" << "QLabel" << QRect(40, 414, 105, 13)
                          << "Сохранить таблицу";
  QTest::newRow("Edit1") << "Edit1" << "QLineEdit" << QRect(8, 24, 48, 21) << "";
  QTest::newRow("Button1") << "Button1" << "QPushButton" << QRect(8, 56, 153, 25) << "Вычислить";
  QTest::newRow("ComboBox1") << "ComboBox1" << "QComboBox" << QRect(76, 24, 85, 21) << "0,0001";
  QTest::newRow("StaticText1") << "StaticText1" << "QLabel" << QRect(387, 8, 150, 17)
                               << "Значение  функции  Лапласа";
  QTest::newRow("StaticText2") << "StaticText2" << "QLabel" << QRect(387, 27, 152, 23) << " ";
  QTest::newRow("Button2") << "Button2" << "QPushButton" << QRect(387, 56, 153, 25) << "Таблица";
  QTest::newRow("Edit2") << "Edit2" << "QLineEdit" << QRect(167, 112, 58, 21) << "0,01";
  QTest::newRow("Edit3") << "Edit3" << "QLineEdit" << QRect(371, 112, 54, 21) << "5";
  QTest::newRow("StringGrid1") << "StringGrid1" << "QTableView" << QRect(8, 139, 531, 274) << "";
  QTest::newRow("StaticText3") << "StaticText3" << "QLabel" << QRect(377, 414, 162, 17)
                               << "© 2026 Лаборатория расчётов";
  // clang-format on
}

void MainWindowTest::controlsStandWhereDrawn() {
  QFETCH(QString, name);
  QFETCH(QString, kind);
  QFETCH(QRect, geometry);
  QFETCH(QString, text);

  auto* control = form->findChild<QWidget*>(name);
  QVERIFY2(control, qPrintable(name));
  QCOMPARE(control->parentWidget(), form.get());
  // inherits takes a class name as a C string, so the QString is converted with toLatin1.
  QVERIFY(control->inherits(kind.toLatin1()));
  QCOMPARE(control->geometry(), geometry);
  QVERIFY(control->isVisible());
  // The check depends on the widget type: labels, buttons and edits compare text(), the combo
  // compares currentText(), and the table view compares nothing.
  if (auto* label = qobject_cast<QLabel*>(control)) {
    QCOMPARE(label->text(), text);
    // The whole text fits in the size drawn for it.
    QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= geometry.width(), qPrintable(name));
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    QCOMPARE(button->text(), text);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    QCOMPARE(edit->text(), text);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QCOMPARE(combo->currentText(), text);
  }
}

// children() returns the children in creation order, and a later widget sibling is drawn above
// earlier ones, so this list is the stacking order. Children that are not widgets are skipped.
// SaveDialog1 comes last and is a widget child that controlsStandWhereDrawn does not place.
void MainWindowTest::controlsAreCreatedInTheirStackingOrder() {
  QStringList names;
  for (QObject* child : form->children())
    if (child->isWidgetType()) names << child->objectName();
  QCOMPARE(names, QStringList({"Label1", "Label2", "Image1", "Label3", "Label4", "Label5", "Edit1", "Button1",
                               "ComboBox1", "StaticText1", "StaticText2", "Button2", "Edit2", "Edit3", "StringGrid1",
                               "StaticText3", "SaveDialog1"}));
  // The members are the controls of the same names.
  QCOMPARE(form->objectName(), QStringLiteral("Form1"));
  QCOMPARE(form->Edit1->objectName(), QStringLiteral("Edit1"));
  QCOMPARE(form->StaticText2->objectName(), QStringLiteral("StaticText2"));
  QCOMPARE(form->StringGrid1->objectName(), QStringLiteral("StringGrid1"));
}

void MainWindowTest::labelsTakeNoFocus() {
  // Nine labels: Label1 to Label5, Image1 and StaticText1 to StaticText3. FindDirectChildrenOnly
  // keeps out any labels inside the combo or the save dialog.
  const QList<QLabel*> labels = form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  QCOMPARE(labels.size(), 9);
  for (QLabel* label : labels) QCOMPARE(label->focusPolicy(), Qt::NoFocus);
  // Not even a click gives them the focus.
  QTest::mouseClick(form->StaticText2, Qt::LeftButton);
  // Focus stays in Edit1, where the window starts it, after the click on StaticText2.
  QCOMPARE(QApplication::focusWidget(), form->Edit1);
}

void MainWindowTest::windowIsFixedAndCannotBeMaximised() {
  QCOMPARE(form->windowTitle(), QStringLiteral("Функция Лапласа"));
  // Size, minimum and maximum are all 547×434, which is why neither showMaximized nor resize below
  // can change the size.
  QCOMPARE(form->size(), QSize(547, 434));
  QCOMPARE(form->minimumSize(), QSize(547, 434));
  QCOMPARE(form->maximumSize(), QSize(547, 434));
  QVERIFY(form->isWindow());
  const Qt::WindowFlags flags = form->windowFlags();
  QVERIFY(flags & Qt::WindowMinimizeButtonHint);
  QVERIFY(flags & Qt::WindowCloseButtonHint);
  QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form->backgroundRole(), QPalette::Button);

  form->showMaximized();
  QCOMPARE(form->size(), QSize(547, 434));
  form->resize(800, 600);
  QCOMPARE(form->size(), QSize(547, 434));
}

// The fonts use pixel sizes, so their size in pixels does not follow the screen's DPI. StaticText2
// is 16 px and the rest are 11 px; only the save link Label5 is underlined.
void MainWindowTest::fontsArePixelSized() {
  QCOMPARE(form->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(form->font().pixelSize(), 11);
  QCOMPARE(form->Edit1->font().pixelSize(), 11);
  QCOMPARE(form->StaticText2->font().family(), QStringLiteral("Tahoma"));
  QCOMPARE(form->StaticText2->font().pixelSize(), 16);
  QCOMPARE(form->Label5->font().pixelSize(), 11);
  QVERIFY(form->Label5->font().underline());
  QVERIFY(!form->Label4->font().underline());
}

void MainWindowTest::fontIsTheCarriedTahoma() {
  // The faces are inside the program, so no folder of the machine is needed.
  for (const QString face : {":/fonts/tahoma.ttf", ":/fonts/tahomabd.ttf"})
    QVERIFY2(QFile(face).size() > 100000, qPrintable(face));
  QVERIFY(QFontDatabase::families().contains(QStringLiteral("Tahoma")));
  // QFontInfo reports the family actually matched, not the one requested, so these checks fail if
  // Tahoma falls back to another face. The bold check depends on the bold face file being loaded.
  QCOMPARE(QFontInfo(form->Label1->font()).family(), QStringLiteral("Tahoma"));
  QFont bold = form->font();
  bold.setBold(true);
  QCOMPARE(QFontInfo(bold).family(), QStringLiteral("Tahoma"));
  QVERIFY(QFontInfo(bold).bold());
}

void MainWindowTest::numbersFitTheirPlaces() {
  // A wider face would cut these off.
  QComboBox* combo = form->ComboBox1;
  // Builds the style option that the closed, non-editable combo would draw with.
  // SC_ComboBoxEditField is the rectangle where the current item's text goes, and every item must
  // fit in it.
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = false;
  const QRect itemText =
      combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
  for (int i = 0; i < combo->count(); ++i)
    QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= itemText.width(),
             qPrintable(combo->itemText(i)));
  // The value column at the finest precision, 2 pixels in from the cell's edge.
  const QFontMetrics cell = form->StringGrid1->fontMetrics();
  // "0,99999943" has the eight decimals of the finest item, 0,00000001, and the header text has
  // its leading blanks. Both must fit in column 1, 68 px wide, minus 2 px.
  for (const QString text : {"0,99999943", "       Ф(z)"})
    QVERIFY2(cell.horizontalAdvance(text) <= form->StringGrid1->columnWidth(1) - 2, qPrintable(text));
}

void MainWindowTest::precisionListRowsAreItemHigh() {
  QComboBox* combo = form->ComboBox1;
  combo->showPopup();
  const QAbstractItemView* list = combo->view();
  // The popup can become visible after showPopup returns, so the check retries. Each of the seven
  // rows must then be 13 px high.
  QTRY_VERIFY(list->isVisible());
  for (int i = 0; i < combo->count(); ++i) QCOMPARE(list->visualRect(list->model()->index(i, 0)).height(), 13);
  combo->hidePopup();
}

void MainWindowTest::formulaShowsAtNaturalSize() {
  const QPixmap formula = form->Image1->pixmap();
  QVERIFY(!formula.isNull());
  // 214×84 is also Image1's geometry from controlsStandWhereDrawn. With no scaled contents, the
  // formula is drawn pixel for pixel.
  QCOMPARE(formula.size(), QSize(214, 84));
  QVERIFY(!form->Image1->hasScaledContents());
}

void MainWindowTest::startsBlankWithDefaults() {
  // StaticText2 starts with a single space, not an empty string, as the geometry table also
  // expects.
  QCOMPARE(form->StaticText2->text(), QStringLiteral(" "));
  QVERIFY(form->Edit1->text().isEmpty());
  QCOMPARE(form->Edit2->text(), QStringLiteral("0,01"));
  QCOMPARE(form->Edit3->text(), QStringLiteral("5"));
  QVERIFY(!form->ComboBox1->isEditable());
  QStringList items;
  for (int i = 0; i < form->ComboBox1->count(); ++i) items << form->ComboBox1->itemText(i);
  QCOMPARE(items, QStringList({"0,01", "0,001", "0,0001", "0,00001", "0,000001", "0,0000001", "0,00000001"}));
  QCOMPARE(form->ComboBox1->currentIndex(), 2);
  QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("0,0001"));
  QCOMPARE(form->StaticText2->alignment(), Qt::AlignCenter);
  QCOMPARE(form->StaticText2->frameShadow(), QFrame::Sunken);
}

void MainWindowTest::startsWithFocusInEdit1() { QCOMPARE(QApplication::focusWidget(), form->Edit1); }

void MainWindowTest::tabVisitsTheInputControlsInOrder() {
  QStringList forward;
  // Seven Tabs from Edit1 make one full cycle back to Edit1. Labels and Image1 never appear
  // because they take no focus, and StringGrid1 is left with one Tab because its tabKeyNavigation
  // is off. The seven Backtabs must retrace the same order in reverse.
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(forward, QStringList({"Button1", "ComboBox1", "Button2", "Edit2", "Edit3", "StringGrid1", "Edit1"}));
  QStringList backward;
  for (int i = 0; i < 7; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    backward << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(backward, QStringList({"StringGrid1", "Edit3", "Edit2", "Button2", "ComboBox1", "Button1", "Edit1"}));
}

void MainWindowTest::enterPressesTheFocusedButton_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

  QTest::newRow("Enter") << Qt::Key_Return << Qt::KeyboardModifiers();
  QTest::newRow("keypad Enter") << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void MainWindowTest::enterPressesTheFocusedButton() {
  QFETCH(Qt::Key, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);

  // Tab moves the focus from Edit1 to Button1, and the key then pressed on the focused button
  // computes the value, 0,6827 for z = 1 at four decimals.
  form->Edit1->setText(QStringLiteral("1"));
  QTest::keyClick(form->Edit1, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), form->Button1);
  QCOMPARE(CloseModalBoxes([&] { QTest::keyClick(form->Button1, key, modifiers); }).size(), 0);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0,6827"));

  // 0,5 up to 2 gives one row holding z = 0, 0,5, 1 and 1,5 with their values, so column 3 is the
  // value for 0,5.
  form->Edit2->setText(QStringLiteral("0,5"));
  form->Edit3->setText(QStringLiteral("2"));
  form->Button2->setFocus();
  QCOMPARE(CloseModalBoxes([&] { QTest::keyClick(form->Button2, key, modifiers); }).size(), 0);
  QCOMPARE(GridRows(*form).size(), 1);
  QCOMPARE(GridRows(*form)[0][3], QStringLiteral("0,3829"));
}

void MainWindowTest::controlsAreNamedForAssistiveTechnology_data() {
  // clang-format off
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");   // its accessible name; empty: its value, as Qt gives a list on Linux
  QTest::addColumn<QString>("label");  // whose buddy the control is, which labels it; empty: none

  QTest::newRow("Edit1") << "Edit1" << "Аргумент" << "Label1";
  QTest::newRow("ComboBox1") << "ComboBox1" << "" << "Label2";
  QTest::newRow("Edit2") << "Edit2" << "Шаг" << "Label3";
  QTest::newRow("Edit3") << "Edit3" << "Последнее значение" << "Label4";
  QTest::newRow("Button1") << "Button1" << "Вычислить" << "";
  QTest::newRow("Button2") << "Button2" << "Таблица" << "";
  QTest::newRow("StaticText2, the result") << "StaticText2" << "Значение функции Лапласа" << "";
  QTest::newRow("StringGrid1") << "StringGrid1" << "Таблица значений функции Лапласа" << "";
  QTest::newRow("Image1") << "Image1" << "Формула: Φ(z) = 2/√(2π) · ∫ от 0 до z e^(−t²/2) dt" << "";
  QTest::newRow("Label5") << "Label5" << "Сохранить таблицу" << "";
  QTest::newRow("StaticText1") << "StaticText1" << "Значение  функции  Лапласа" << "";
  QTest::newRow("StaticText3") << "StaticText3" << "© 2026 Лаборатория расчётов" << "";
  // clang-format on
}

void MainWindowTest::controlsAreNamedForAssistiveTechnology() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, label);

  auto* widget = form->findChild<QWidget*>(control);
  QVERIFY(widget);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  QVERIFY(accessible);
  // An empty expected name skips the name check; the label check still runs for ComboBox1.
  if (!name.isEmpty()) QCOMPARE(accessible->text(QAccessible::Name), name);
  if (label.isEmpty()) return;
  auto* labelWidget = form->findChild<QLabel*>(label);
  QCOMPARE(labelWidget->buddy(), widget);
  // A screen reader finds the label through this relation and announces its text.
  QStringList labelledBy;
  // Each relation comes as a pair of the other accessible object and the relation type. Only Label
  // relations are asked for, and exactly one must be found, named with the label's text.
  for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
    labelledBy << other->text(QAccessible::Name);
  QCOMPARE(labelledBy, QStringList({labelWidget->text()}));
}

void MainWindowTest::gridShowsHeaderAboveElevenEmptyRows() {
  QTableView* grid = form->StringGrid1;
  QAbstractItemModel* cells = grid->model();
  QCOMPARE(cells->columnCount(), 8);
  QCOMPARE(cells->rowCount(), 11);
  // The columns alternate z (even, 57 px) and Ф(z) (odd, 68 px). Every one of the 11 rows starts
  // empty.
  for (int c = 0; c < 8; ++c) {
    const bool argument = c % 2 == 0;
    QCOMPARE(cells->headerData(c, Qt::Horizontal).toString(),
             argument ? QStringLiteral("        z") : QStringLiteral("       Ф(z)"));
    QCOMPARE(grid->columnWidth(c), argument ? 57 : 68);
    for (int r = 0; r < 11; ++r) QCOMPARE(cells->data(cells->index(r, c)).toString(), QString());
  }
  QHeaderView* header = grid->horizontalHeader();
  QVERIFY(header->isVisible());
  QCOMPARE(header->height(), 20);
  // The mask compares only the horizontal part of the alignment, leaving the vertical part free.
  QCOMPARE(header->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  QVERIFY(!grid->verticalHeader()->isVisible());
  for (int r = 0; r < 11; ++r) QCOMPARE(grid->rowHeight(r), 20);
  // 500 pixels of columns in a 531-pixel grid: never a horizontal scroll bar.
  QCOMPARE(header->length(), 500);
  QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  QVERIFY(grid->showGrid());
}

void MainWindowTest::gridIsReadOnlyWithFixedSizes() {
  QTableView* grid = form->StringGrid1;
  // Read-only at three levels: the view starts no editor, the model gives no editable flag, and
  // setData refuses the change.
  QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  const QModelIndex cell = grid->model()->index(0, 0);
  QVERIFY(!(grid->model()->flags(cell) & Qt::ItemIsEditable));
  QVERIFY(!grid->model()->setData(cell, QStringLiteral("1")));
  for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()})
    for (int s = 0; s < header->count(); ++s) QCOMPARE(header->sectionResizeMode(s), QHeaderView::Fixed);
  QVERIFY(!grid->tabKeyNavigation());
}

void MainWindowTest::gridSelectsARectangle() {
  QTableView* grid = form->StringGrid1;
  QAbstractItemModel* cells = grid->model();
  const auto centre = [&](int row, int column) { return grid->visualRect(cells->index(row, column)).center(); };
  // The click selects cell (1,1), and the shift-click at (3,2) extends the selection to rows 1–3
  // by columns 1–2, which is 3 × 2 = 6 cells.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(1, 1));
  QCOMPARE(grid->selectionModel()->selectedIndexes().size(), 1);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3, 2));
  const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
  QCOMPARE(selected.size(), 6);
  for (const QModelIndex& index : selected) {
    QVERIFY(index.row() >= 1 && index.row() <= 3);
    QVERIFY(index.column() >= 1 && index.column() <= 2);
  }
}

void MainWindowTest::headerClickSelectsNothing() {
  QTableView* grid = form->StringGrid1;
  QHeaderView* header = grid->horizontalHeader();
  // Clicks 10 px in from the start of sections 0, 3 and 7, at mid-height. The failing section
  // number is printed.
  for (int section : {0, 3, 7}) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    QVERIFY2(grid->selectionModel()->selectedIndexes().isEmpty(), qPrintable(QString::number(section)));
  }
}

void MainWindowTest::headerTextStartsWhereCellTextStarts() {
  // The header's text and the same text in the cell below it, drawn as the user sees them.
  QTableView* grid = form->StringGrid1;
  // cells is row-major with eight columns, so index 1 is row 0, column 1, the cell right under the
  // second header.
  laplace::ValueTable rows = laplace::ValueTable::empty(1);
  rows.cells[1] = u"       Ф(z)";
  form->StringGrid1Cells()->setTable(std::move(rows));
  const QImage shot = grid->grab().toImage();
  QHeaderView* header = grid->horizontalHeader();
  // grab renders the whole grid, so both rectangles are mapped into the grid's own coordinates
  // before pixels are read.
  const QRect headerCell(header->mapTo(grid, QPoint(header->sectionViewportPosition(1), 0)),
                         QSize(header->sectionSize(1), header->height()));
  const QModelIndex index = grid->model()->index(0, 1);
  const QRect dataCell(grid->viewport()->mapTo(grid, grid->visualRect(index).topLeft()),
                       grid->visualRect(index).size());
  // How far in from its cell's left edge the first dark pixel of a text is.
  const auto inkStart = [&](const QRect& cell) {
    // Scans column by column from the left edge and stops at the first pixel darker than gray 100.
    // It returns the offset from the cell's left edge, or -1 when the cell has no ink.
    for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
      for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
        if (qGray(shot.pixel(x, y)) < 100) return x - cell.left();
    return -1;
  };
  // A positive offset proves the data cell actually drew its text, so the comparison is not -1
  // against -1.
  QVERIFY(inkStart(dataCell) > 0);
  QCOMPARE(inkStart(headerCell), inkStart(dataCell));
}

void MainWindowTest::gridRowsAreReplacedAtOnce() {
  StringGridModel* cells = form->StringGrid1Cells();
  // The spy counts modelReset, so one setTable must replace all the rows in a single reset.
  QSignalSpy resets(cells, &QAbstractItemModel::modelReset);
  laplace::ValueTable rows = laplace::ValueTable::empty(3);
  rows.cells[0] = u"0,00";
  rows.cells[1] = u"0,0000";
  // Index 23 is row 2, column 7, because 2 × 8 + 7 = 23.
  rows.cells[23] = u"last";
  cells->setTable(std::move(rows));
  QCOMPARE(resets.size(), 1);
  QCOMPARE(cells->rowCount(), 3);
  QCOMPARE(cells->data(cells->index(0, 0)).toString(), QStringLiteral("0,00"));
  QCOMPARE(cells->data(cells->index(0, 1)).toString(), QStringLiteral("0,0000"));
  QCOMPARE(cells->data(cells->index(2, 7)).toString(), QStringLiteral("last"));
  // Row 3 is past the three rows set, so it gives an invalid QVariant instead of an empty string.
  QVERIFY(!cells->data(cells->index(3, 0)).isValid());
  // The header row and the column widths stay.
  QCOMPARE(cells->headerData(1, Qt::Horizontal).toString(), QStringLiteral("       Ф(z)"));
  QCOMPARE(form->StringGrid1->columnWidth(1), 68);

  // An empty table leaves no rows, but the header stays visible.
  cells->setTable({});
  QCOMPARE(cells->rowCount(), 0);
  QVERIFY(form->StringGrid1->horizontalHeader()->isVisible());
}

LAPLACE_WINDOW_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
