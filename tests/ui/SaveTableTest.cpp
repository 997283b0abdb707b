// The save link: its looks under the mouse, the save dialog it opens, and the file
// that it writes, or refuses to write.

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include "WindowTest.h"
#include "core/TableExport.h"
#include "core/ValueTable.h"

namespace {

// The header line and the eleven rows of the grid as the window opens: separators only.
const QByteArray kStartFile = QByteArray(" z\t \xD4(z)\t\t z\t \xD4(z)\t\t z\t \xD4(z)\t\t z\t \xD4(z)\r\n") +
                              QByteArray("\t\t\t\t\t\t\t\t\t\t\r\n").repeated(11);

// The label's looks in one comparable line.
QString LookOf(const QLabel* label) {
  const QColor colour = label->palette().color(label->foregroundRole());  // the colour it is drawn in
  // Gives, for example, "rgb(255,0,0) underline" for the link under the pointer and
  // "rgb(128,128,128) italic underline" while it is pressed.
  return QStringLiteral("rgb(%1,%2,%3)%4%5")
      .arg(colour.red())
      .arg(colour.green())
      .arg(colour.blue())
      .arg(label->font().italic() ? " italic" : "")
      .arg(label->font().underline() ? " underline" : "");
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  // A file that cannot be opened yields a marker instead of an empty array, so a missing file
  // cannot match an empty expectation and shows up readably in a failure.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // True only when the file opened and every byte was written.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file and folder under `root`, relative to it, sorted.
QStringList Tree(const QString& root) {
  QStringList entries;
  const QDir dir(root);
  // Hidden entries are included, so nothing written anywhere under the folder escapes the
  // comparison. Entries in subfolders come back as paths such as "sub/second.txt", and sorting
  // makes the list comparable.
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) entries << dir.relativeFilePath(it.next());
  entries.sort();
  return entries;
}

QAbstractButton* AcceptButton(QFileDialog* dialog) {
  // Looks in the file dialog for the button box named "buttonBox" and returns its accept-role
  // button. It returns null when either is absent, and callers then reject the dialog.
  auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (!buttons) return nullptr;
  for (QAbstractButton* button : buttons->buttons())
    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
  return nullptr;
}

// How the user answers the save dialog and any box on top of it.
struct SaveAnswer {
  QString directory;  // opened before typing, when given
  QString typed;      // typed into the name field; null keeps the name offered
  bool accept = true;
  // The button clicked on any message box. When the box lacks it, Ok is clicked instead.
  QMessageBox::StandardButton overwrite = QMessageBox::Yes;
};

// What the user saw while saving.
struct SaveRun {
  // The number of QFileDialogs the click brought up.
  int dialogs = 0;
  QString offeredName;       // in the name field as the dialog opened
  QString offeredDirectory;  // the folder it opened in
  QString lookWhileOpen;     // the save link's looks behind the dialog
  QList<ShownBox> boxes;     // message boxes, in order
  bool timedOut = false;
};

}  // namespace

class SaveTableTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    form = ShowForm1();
    // Each test saves into its own temporary folder, and cleanup removes it after the window is
    // gone.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
  }
  void cleanup() {
    form.reset();
    dir.reset();
  }

  void looksFollowThePointer();
  void pressAndReleaseLooks_data();
  void pressAndReleaseLooks();
  void looksAfterTheDialogFollowThePointer_data();
  void looksAfterTheDialogFollowThePointer();
  void dialogOffersATextFile();
  void dialogShowsWholeDates();
  void savesTheGridAsItOpens();
  void savesTheBuiltTable();
  void typedNameGetsTheSuffix_data();
  void typedNameGetsTheSuffix();
  void cancelWritesNothing();
  void dialogRemembersTheLastPath();
  void overwriteAsksFirst_data();
  void overwriteAsksFirst();
  void failedWriteIsReported_data();
  void failedWriteIsReported();

 private:
  QString path(const QString& name) const { return dir->filePath(name); }

  // Clicks the save link with the left button and answers what it opens as `answer` says.
  SaveRun clickSaveLink(const SaveAnswer& answer) {
    SaveRun run;
    QTest::mouseMove(form->Label5);  // the pointer is on the link when it is clicked
    const AnsweredModals modals = AnswerModals(
        [&] { QTest::mouseClick(form->Label5, Qt::LeftButton); },
        [&](QWidget* modal) {
          // Records what the dialog offered before changing anything. It then opens the answer's
          // folder, types the name, and clicks Save only when accepting and the button is enabled;
          // otherwise it rejects, so the run cannot wait on the dialog.
          if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            ++run.dialogs;
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            run.offeredName = name ? name->text() : QStringLiteral("(no name field)");
            run.offeredDirectory = dialog->directory().absolutePath();
            run.lookWhileOpen = LookOf(form->Label5);
            if (!answer.directory.isEmpty()) dialog->setDirectory(answer.directory);
            // A null typed keeps the offered name, while an empty but non-null string would clear
            // the field.
            if (name && !answer.typed.isNull()) name->setText(answer.typed);
            QAbstractButton* save = AcceptButton(dialog);
            if (answer.accept && save && save->isEnabled())
              save->click();
            else
              dialog->reject();
          } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The box is recorded before it is answered, so its title, text, icon, buttons and
            // text format survive its closing.
            run.boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat()});
            QAbstractButton* button = box->button(answer.overwrite);
            if (!button) button = box->button(QMessageBox::Ok);
            if (button) button->click();
            // Refusing to overwrite leaves the dialog open for another name: the user gives up.
            if (answer.overwrite == QMessageBox::No) QTimer::singleShot(0, form->SaveDialog1, &QDialog::reject);
          } else {
            // Any other modal is closed unrecorded, so it cannot block the run.
            modal->close();
          }
        });
    run.timedOut = modals.timedOut;
    return run;
  }

  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;
};

void SaveTableTest::looksFollowThePointer() {
  QLabel* link = form->Label5;
  // The link turns red under the pointer and black away from it, and changes back again both ways,
  // all while staying underlined.
  QTest::mouseMove(form.get(), link->geometry().center());
  QCOMPARE(LookOf(link), QStringLiteral("rgb(255,0,0) underline"));
  QTest::mouseMove(form.get(), QPoint(5, 5));
  QCOMPARE(LookOf(link), QStringLiteral("rgb(0,0,0) underline"));
  QTest::mouseMove(form.get(), link->geometry().center());
  QCOMPARE(LookOf(link), QStringLiteral("rgb(255,0,0) underline"));
}

void SaveTableTest::pressAndReleaseLooks_data() {
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<bool>("releasedOnTheLink");
  QTest::addColumn<bool>("saves");

  // Only a left press released over the link saves; other buttons, or a release off the link, only
  // change its looks.
  QTest::newRow("left click saves") << Qt::LeftButton << true << true;
  QTest::newRow("right click only changes the looks") << Qt::RightButton << true << false;
  QTest::newRow("middle click only changes the looks") << Qt::MiddleButton << true << false;
  QTest::newRow("left released off the link") << Qt::LeftButton << false << false;
}

void SaveTableTest::pressAndReleaseLooks() {
  QFETCH(Qt::MouseButton, button);
  QFETCH(bool, releasedOnTheLink);
  QFETCH(bool, saves);

  QLabel* link = form->Label5;
  QTest::mouseMove(form.get(), link->geometry().center());
  // Any of the three buttons turns the link grey and italic while it is pressed.
  QTest::mousePress(link, button);
  QCOMPARE(LookOf(link), QStringLiteral("rgb(128,128,128) italic underline"));

  QString lookWhileOpen;
  int dialogs = 0;
  const AnsweredModals modals = AnswerModals(
      [&] { QTest::mouseRelease(link, button, {}, releasedOnTheLink ? link->rect().center() : QPoint(-20, 5)); },
      [&](QWidget* modal) {
        ++dialogs;
        lookWhileOpen = LookOf(link);
        // Every modal here is taken for the save dialog and rejected, so nothing is written.
        static_cast<QDialog*>(modal)->reject();
      });
  QVERIFY(!modals.timedOut);
  QCOMPARE(dialogs, saves ? 1 : 0);
  if (saves) {
    QCOMPARE(modals.answered.value(0), form->SaveDialog1);
    // The click comes before the release: the link stays pressed while the dialog is open.
    QCOMPARE(lookWhileOpen, QStringLiteral("rgb(128,128,128) italic underline"));
  }
  QCOMPARE(LookOf(link), QStringLiteral("rgb(255,0,0) underline"));
  // Nothing is written in any row, since the dialog is always rejected or never opens.
  QCOMPARE(Tree(dir->path()), QStringList());
}

void SaveTableTest::looksAfterTheDialogFollowThePointer_data() {
  QTest::addColumn<bool>("pointerLeaves");  // while the dialog is open
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("look");

  QTest::newRow("cancelled, the pointer still on the link") << false << false << "rgb(255,0,0) underline";
  QTest::newRow("cancelled, the pointer moved away") << true << false << "rgb(0,0,0) underline";
  QTest::newRow("saved, the pointer moved away") << true << true << "rgb(0,0,0) underline";
}

void SaveTableTest::looksAfterTheDialogFollowThePointer() {
  QFETCH(bool, pointerLeaves);
  QFETCH(bool, accept);
  QFETCH(QString, look);

  QLabel* link = form->Label5;
  QTest::mouseMove(link);
  const AnsweredModals modals = AnswerModals([&] { QTest::mouseClick(link, Qt::LeftButton); },
                                             [&](QWidget* modal) {
                                               // The pointer goes over the dialog, not across the link.
                                               if (pointerLeaves) QCursor::setPos(form->mapToGlobal(QPoint(5, 5)));
                                               auto* dialog = static_cast<QFileDialog*>(modal);
                                               auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                                               if (name) name->setText(path("t.txt"));
                                               QAbstractButton* save = AcceptButton(dialog);
                                               if (accept && save)
                                                 save->click();
                                               else
                                                 dialog->reject();
                                             });
  QVERIFY(!modals.timedOut);
  QCOMPARE(modals.answered.size(), 1);
  QCOMPARE(LookOf(link), look);
  // The file appears only when Save was clicked.
  QCOMPARE(Tree(dir->path()), accept ? QStringList({"t.txt"}) : QStringList());
}

void SaveTableTest::dialogOffersATextFile() {
  QFileDialog* shown = nullptr;
  QString name;
  QStringList filters;
  QString selectedFilter;
  QString suffix;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  Qt::WindowModality modality = Qt::NonModal;
  // The dialog's settings are read inside the handler, since the dialog is closed before
  // AnswerModals returns.
  const AnsweredModals modals = AnswerModals([&] { QTest::mouseClick(form->Label5, Qt::LeftButton); },
                                             [&](QWidget* modal) {
                                               shown = qobject_cast<QFileDialog*>(modal);
                                               if (shown) {
                                                 auto* edit = shown->findChild<QLineEdit*>("fileNameEdit");
                                                 name = edit ? edit->text() : QString();
                                                 filters = shown->nameFilters();
                                                 selectedFilter = shown->selectedNameFilter();
                                                 suffix = shown->defaultSuffix();
                                                 mode = shown->acceptMode();
                                                 modality = shown->windowModality();
                                               }
                                               modal->close();
                                             });
  QVERIFY(!modals.timedOut);
  QCOMPARE(modals.answered.size(), 1);
  QCOMPARE(shown, form->SaveDialog1);
  QCOMPARE(name, QStringLiteral("Таблица"));
  QCOMPARE(filters, QStringList({"Текстовые документы (*.txt)"}));
  QCOMPARE(selectedFilter, QStringLiteral("Текстовые документы (*.txt)"));
  QCOMPARE(suffix, QStringLiteral("txt"));
  QCOMPARE(mode, QFileDialog::AcceptSave);
  // Any modality other than NonModal is accepted.
  QVERIFY(modality != Qt::NonModal);
}

void SaveTableTest::dialogShowsWholeDates() {
  // One file makes the folder show exactly one row, whose date is measured.
  QVERIFY(Write(path("old.txt"), "old"));
  QString date;
  int dateWidth = 0;
  int columnWidth = 0;
  const AnsweredModals modals = AnswerModals([&] { QTest::mouseClick(form->Label5, Qt::LeftButton); },
                                             [&](QWidget* modal) {
                                               auto* dialog = static_cast<QFileDialog*>(modal);
                                               dialog->setDirectory(dir->path());
                                               auto* files = dialog->findChild<QTreeView*>("treeView");
                                               if (files) {
                                                 QAbstractItemModel* model = files->model();
                                                 const QModelIndex root = files->rootIndex();
                                                 // The folder is read in the background.
                                                 QTRY_COMPARE_WITH_TIMEOUT(model->rowCount(root), 1, 3000);
                                                 // Column 3 of the file dialog's model is the date
                                                 // the file was modified; it must fit in its column
                                                 // without being cut off.
                                                 date = model->index(0, 3, root).data().toString();
                                                 dateWidth = files->fontMetrics().horizontalAdvance(date);
                                                 columnWidth = files->header()->sectionSize(3);
                                               }
                                               dialog->reject();
                                             });
  QVERIFY(!modals.timedOut);
  QVERIFY2(!date.isEmpty(), "no date shown");
  QVERIFY2(columnWidth > dateWidth,
           qPrintable(QStringLiteral("%1: %2 px in %3").arg(date).arg(dateWidth).arg(columnWidth)));
}

void SaveTableTest::savesTheGridAsItOpens() {
  SaveAnswer answer;
  answer.directory = dir->path();
  // Only the folder is changed, so the offered name "Таблица" gets the default suffix txt, and the
  // file holds the empty grid.
  const SaveRun run = clickSaveLink(answer);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.dialogs, 1);
  QCOMPARE(run.boxes.size(), 0);
  QCOMPARE(Tree(dir->path()), QStringList({"Таблица.txt"}));
  QCOMPARE(Contents(path("Таблица.txt")), kStartFile);
}

void SaveTableTest::savesTheBuiltTable() {
  // Builds the default table, 0,01 up to 5 at precision 0,0001, before saving it.
  form->Edit2->setText(QStringLiteral("0,01"));
  form->Edit3->setText(QStringLiteral("5"));
  form->ComboBox1->setCurrentIndex(2);
  QCOMPARE(CloseModalBoxes([&] { QTest::mouseClick(form->Button2, Qt::LeftButton); }).size(), 0);

  SaveAnswer answer;
  answer.typed = path("defaults.txt");
  const SaveRun run = clickSaveLink(answer);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.boxes.size(), 0);
  const QByteArray saved = Contents(path("defaults.txt"));
  // 126 line ends: the header plus 125 rows of four values, 500 values in all, which is 5 / 0,01.
  QCOMPARE(saved.count("\r\n"), 126);
  // The first data row: each of the four column pairs starts a quarter of the range further on, at
  // 0, 1,25, 2,50 and 3,75. Splitting on '\n' leaves the '\r' at the end.
  QCOMPARE(saved.split('\n').value(1), QByteArray("0,00\t0,0000\t\t1,25\t0,7887\t\t2,50\t0,9876\t\t3,75\t0,9998\r"));
  const std::string expected =
      laplace::ExportTable(laplace::BuildValueTable(laplace::ReadTableRequest(u"0,01", u"5", u"0,0001")));
  // The whole file must equal the core's export of the same table, byte for byte.
  QCOMPARE(saved, QByteArray::fromStdString(expected));
}

void SaveTableTest::typedNameGetsTheSuffix_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("saved");

  // The suffix is added only when the typed name has no extension: "t" is saved as "t.txt", while
  // "t.csv" stays as typed.
  QTest::newRow("no extension") << "t"
                                << "t.txt";
  QTest::newRow("Cyrillic name with a blank") << "Таблица 2"
                                              << "Таблица 2.txt";
  QTest::newRow(".txt typed") << "t.txt"
                              << "t.txt";
  QTest::newRow("another extension stays") << "t.csv"
                                           << "t.csv";
}

void SaveTableTest::typedNameGetsTheSuffix() {
  QFETCH(QString, typed);
  QFETCH(QString, saved);

  SaveAnswer answer;
  answer.typed = path(typed);
  const SaveRun run = clickSaveLink(answer);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.boxes.size(), 0);
  QCOMPARE(Tree(dir->path()), QStringList({saved}));
  QCOMPARE(Contents(path(saved)), kStartFile);
}

void SaveTableTest::cancelWritesNothing() {
  // The existing file keeps "old" when the dialog is cancelled, and the link turns red again
  // because the pointer is still on it.
  QVERIFY(Write(path("t.txt"), "old"));
  SaveAnswer answer;
  answer.typed = path("t.txt");
  answer.accept = false;
  const SaveRun run = clickSaveLink(answer);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.dialogs, 1);
  QCOMPARE(run.boxes.size(), 0);
  QCOMPARE(Tree(dir->path()), QStringList({"t.txt"}));
  QCOMPARE(Contents(path("t.txt")), QByteArray("old"));
  QCOMPARE(LookOf(form->Label5), QStringLiteral("rgb(255,0,0) underline"));
}

void SaveTableTest::dialogRemembersTheLastPath() {
  QVERIFY(QDir(dir->path()).mkdir("sub"));
  SaveAnswer save;
  // "first" is saved as first.txt. The next dialog, cancelled only to look, must offer that name
  // with its suffix and open in its folder.
  save.typed = path("first");
  QCOMPARE(clickSaveLink(save).boxes.size(), 0);

  SaveAnswer look;
  look.accept = false;
  SaveRun run = clickSaveLink(look);
  QCOMPARE(run.offeredName, QStringLiteral("first.txt"));
  QCOMPARE(run.offeredDirectory, QDir(dir->path()).absolutePath());

  // Saving into "sub" moves the remembered folder there too.
  save.typed = path("sub/second.txt");
  QCOMPARE(clickSaveLink(save).boxes.size(), 0);
  run = clickSaveLink(look);
  QCOMPARE(run.offeredName, QStringLiteral("second.txt"));
  QCOMPARE(run.offeredDirectory, QDir(path("sub")).absolutePath());
  QVERIFY(!run.timedOut);
  QCOMPARE(Tree(dir->path()), QStringList({"first.txt", "sub", "sub/second.txt"}));
}

void SaveTableTest::overwriteAsksFirst_data() {
  QTest::addColumn<QMessageBox::StandardButton>("reply");
  QTest::addColumn<QByteArray>("kept");

  // Yes replaces the old file with the empty grid; No leaves "old" in place.
  QTest::newRow("yes replaces the file") << QMessageBox::Yes << kStartFile;
  QTest::newRow("no writes nothing") << QMessageBox::No << QByteArray("old");
}

void SaveTableTest::overwriteAsksFirst() {
  QFETCH(QMessageBox::StandardButton, reply);
  QFETCH(QByteArray, kept);

  QVERIFY(Write(path("t.txt"), "old"));
  SaveAnswer answer;
  answer.typed = path("t.txt");
  answer.overwrite = reply;
  const SaveRun run = clickSaveLink(answer);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.dialogs, 1);
  QCOMPARE(run.boxes.size(), 1);
  // testFlags requires both Yes and No among the box's buttons.
  QVERIFY(run.boxes[0].buttons.testFlags(QMessageBox::Yes | QMessageBox::No));
  QVERIFY2(run.boxes[0].text.contains("t.txt"), qPrintable(run.boxes[0].text));
  QCOMPARE(Tree(dir->path()), QStringList({"t.txt"}));
  QCOMPARE(Contents(path("t.txt")), kept);
}

void SaveTableTest::failedWriteIsReported_data() {
  QTest::addColumn<QString>("typed");

  // Both paths need a folder that cannot be there: one is absent, and the other is an existing
  // file used as a folder.
  QTest::newRow("folder that does not exist") << "missing/t.txt";
  QTest::newRow("an existing file taken for a folder") << "existing.txt/t.txt";
}

void SaveTableTest::failedWriteIsReported() {
  QFETCH(QString, typed);

  // Permissions do not stop the tests' root user; paths that cannot exist do.
  QVERIFY(Write(path("existing.txt"), "old"));
  SaveAnswer answer;
  answer.typed = path(typed);
  const SaveRun run = clickSaveLink(answer);
  QVERIFY(!run.timedOut);
  QCOMPARE(run.dialogs, 1);
  QCOMPARE(run.boxes.size(), 1);
  QCOMPARE(run.boxes[0].title, QStringLiteral("Функция Лапласа"));
  QCOMPARE(run.boxes[0].icon, QMessageBox::Critical);
  QCOMPARE(run.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  // The message names the path in the platform's own separators and ends with a period.
  QVERIFY2(run.boxes[0].text.contains(QDir::toNativeSeparators(path(typed))), qPrintable(run.boxes[0].text));
  QVERIFY2(run.boxes[0].text.endsWith(u'.'), qPrintable(run.boxes[0].text));

  // Nothing new is created, and the file taken for a folder keeps its contents.
  QCOMPARE(Tree(dir->path()), QStringList({"existing.txt"}));
  QCOMPARE(Contents(path("existing.txt")), QByteArray("old"));
  QCOMPARE(LookOf(form->Label5), QStringLiteral("rgb(255,0,0) underline"));

  // The window goes on: it computes, and saves where it can.
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
  form->Edit1->setText(QStringLiteral("1"));
  QCOMPARE(CloseModalBoxes([&] { QTest::mouseClick(form->Button1, Qt::LeftButton); }).size(), 0);
  QCOMPARE(form->StaticText2->text(), QStringLiteral("0,6827"));
  // A save to a valid path still works afterwards. It writes the empty grid, since Button1
  // computes only the value and builds no table.
  answer.typed = path("t.txt");
  QCOMPARE(clickSaveLink(answer).boxes.size(), 0);
  QCOMPARE(Contents(path("t.txt")), kStartFile);
}

LAPLACE_WINDOW_TEST_MAIN(SaveTableTest)
#include "SaveTableTest.moc"
