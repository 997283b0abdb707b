// What the user sees before touching anything: the window, its controls, the grid.

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "WindowTest.h"
#include "ui/StringGrid.h"

using laplace::ui::StringGridModel;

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
  void fontIsTheRegisteredTahoma();
  void formulaShowsAtNaturalSize();
  void startsBlankWithDefaults();
  void startsWithFocusInEdit1();
  void tabVisitsTheInputControlsInOrder();
  void gridShowsHeaderAboveElevenEmptyRows();
  void gridIsReadOnlyWithFixedSizes();
  void gridSelectsARectangle();
  void gridRowsAreReplacedAtOnce();

 private:
  std::unique_ptr<TForm1> form;
};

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
  QVERIFY(control->inherits(kind.toLatin1()));
  QCOMPARE(control->geometry(), geometry);
  QVERIFY(control->isVisible());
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

void MainWindowTest::controlsAreCreatedInTheirStackingOrder() {
  QStringList names;
  for (QObject* child : form->children())
    if (child->isWidgetType()) names << child->objectName();
  QCOMPARE(names,
           QStringList({"Label1", "Label2", "Image1", "Label3", "Label4", "Label5", "Edit1", "Button1", "ComboBox1",
                        "StaticText1", "StaticText2", "Button2", "Edit2", "Edit3", "StringGrid1", "StaticText3",
                        "SaveDialog1"}));
  // The members are the controls of the same names.
  QCOMPARE(form->objectName(), QStringLiteral("Form1"));
  QCOMPARE(form->Edit1->objectName(), QStringLiteral("Edit1"));
  QCOMPARE(form->StaticText2->objectName(), QStringLiteral("StaticText2"));
  QCOMPARE(form->StringGrid1->objectName(), QStringLiteral("StringGrid1"));
}

void MainWindowTest::labelsTakeNoFocus() {
  const QList<QLabel*> labels = form->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  QCOMPARE(labels.size(), 9);
  for (QLabel* label : labels) QCOMPARE(label->focusPolicy(), Qt::NoFocus);
  // Not even a click gives them the focus.
  QTest::mouseClick(form->StaticText2, Qt::LeftButton);
  QCOMPARE(QApplication::focusWidget(), form->Edit1);
}

void MainWindowTest::windowIsFixedAndCannotBeMaximised() {
  QCOMPARE(form->windowTitle(), QStringLiteral("Функция Лапласа"));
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

void MainWindowTest::fontIsTheRegisteredTahoma() {
  if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
    QSKIP("no Tahoma on this machine: the window falls back to the system's face");
  QCOMPARE(QFontInfo(form->Label1->font()).family(), QStringLiteral("Tahoma"));
  QFont bold = form->font();
  bold.setBold(true);
  QCOMPARE(QFontInfo(bold).family(), QStringLiteral("Tahoma"));
}

void MainWindowTest::formulaShowsAtNaturalSize() {
  const QPixmap formula = form->Image1->pixmap();
  QVERIFY(!formula.isNull());
  QCOMPARE(formula.size(), QSize(214, 84));
  QVERIFY(!form->Image1->hasScaledContents());
}

void MainWindowTest::startsBlankWithDefaults() {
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

void MainWindowTest::gridShowsHeaderAboveElevenEmptyRows() {
  QTableView* grid = form->StringGrid1;
  QAbstractItemModel* cells = grid->model();
  QCOMPARE(cells->columnCount(), 8);
  QCOMPARE(cells->rowCount(), 11);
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

void MainWindowTest::gridRowsAreReplacedAtOnce() {
  StringGridModel* cells = form->StringGrid1Cells();
  QSignalSpy resets(cells, &QAbstractItemModel::modelReset);
  laplace::ValueTable rows = laplace::ValueTable::empty(3);
  rows.cells[0] = u"0,00";
  rows.cells[1] = u"0,0000";
  rows.cells[23] = u"last";
  cells->setTable(std::move(rows));
  QCOMPARE(resets.size(), 1);
  QCOMPARE(cells->rowCount(), 3);
  QCOMPARE(cells->data(cells->index(0, 0)).toString(), QStringLiteral("0,00"));
  QCOMPARE(cells->data(cells->index(0, 1)).toString(), QStringLiteral("0,0000"));
  QCOMPARE(cells->data(cells->index(2, 7)).toString(), QStringLiteral("last"));
  QVERIFY(!cells->data(cells->index(3, 0)).isValid());
  // The header row and the column widths stay.
  QCOMPARE(cells->headerData(1, Qt::Horizontal).toString(), QStringLiteral("       Ф(z)"));
  QCOMPARE(form->StringGrid1->columnWidth(1), 68);

  cells->setTable({});
  QCOMPARE(cells->rowCount(), 0);
  QVERIFY(form->StringGrid1->horizontalHeader()->isVisible());
}

LAPLACE_WINDOW_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
