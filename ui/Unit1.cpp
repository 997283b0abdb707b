#include "ui/Unit1.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <optional>

#include "core/Errors.h"
#include "core/Laplace.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Precision.h"
#include "core/TableExport.h"
#include "core/ValueTable.h"
#include "ui/Application.h"
#include "ui/LongWork.h"
#include "ui/StringGrid.h"

using namespace laplace;

namespace {

// The character that a key press types, or none for keys that are not characters
// (arrows, Home, End, Tab, Delete, which the field handles as usual).
std::optional<char16_t> TypedCharacter(const QKeyEvent& event) {
  const QString text = event.text();
  if (text.isEmpty() || event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab || event.key() == Qt::Key_Delete)
    return std::nullopt;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  // The keypad's separator key, whatever the keyboard layout makes it type.
  if ((modifiers & Qt::KeypadModifier) && (event.key() == Qt::Key_Comma || event.key() == Qt::Key_Period)) return u'.';
  char16_t key = text.front().unicode();
  // Ctrl+letter types a control character: under X it arrives as one (Ctrl+C as
  // U+0003), elsewhere as the letter with Control held. Other Control chords type
  // nothing. Control with Alt is AltGr, which types ordinary characters.
  if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key >= 0x20) {
    if (key < 0x40 || key > 0x7F) return std::nullopt;
    key &= 0x1F;
  }
  return key;
}

// Writes the whole file or nothing: an existing file stays as it was when any step fails.
void SaveFile(const QString& path, const std::string& bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) &&
      file.commit())
    return;
  throw Exception(QStringLiteral("Не удалось сохранить таблицу в файл «%1»: %2")
                      .arg(QDir::toNativeSeparators(path), file.errorString())
                      .toStdString());
}

// A date as the save dialog lists it (the locale's short format).
QString SampleDate() {
  return QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 59)), QLocale::ShortFormat);
}
constexpr int kDateColumnPadding = 8;

// The precision list's rows at the form's item height.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

void SetLook(QLabel* label, bool italic, const QColor& colour) {
  QFont font = label->font();
  font.setItalic(italic);
  font.setUnderline(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  // The layout's pixel sizes were drawn for Tahoma 11 pixels high (8 points at 96 dpi).
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPixelSize(11);
  setFont(tahoma);
  setupUi(this);
  tahoma.setPixelSize(16);
  StaticText2->setFont(tahoma);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setBackgroundRole(QPalette::Button);

  StringGrid1->setModel(new ui::StringGridModel(11, StringGrid1));
  StringGrid1->setItemDelegate(new ui::StringGridDelegate(StringGrid1));
  QHeaderView* header = StringGrid1->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setFixedHeight(20);
  header->setSectionsClickable(false);  // a fixed row: a click on it selects nothing
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

  auto* copyCells = new QAction(StringGrid1);
  copyCells->setShortcut(QKeySequence::Copy);
  copyCells->setShortcutContext(Qt::WidgetShortcut);
  StringGrid1->addAction(copyCells);

  SaveDialog1 = new QFileDialog(this, {}, {}, QStringLiteral("Текстовые документы (*.txt)"));
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
  SaveDialog1->selectFile(QStringLiteral("Таблица"));
  // Qt's own dialog measures its date column for a short English date; ours is longer.
  if (auto* files = SaveDialog1->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* columns = files->header();
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
    columns->resizeSection(3, files->fontMetrics().horizontalAdvance(SampleDate()) + 2 * kDateColumnPadding);
  }

  ComboBox1->setItemDelegate(new ItemHeightDelegate(13, ComboBox1));

  Label5->setCursor(Qt::PointingHandCursor);
  // The window's button-face background would make the label draw in ButtonText,
  // which the link's looks do not set.
  Label5->setForegroundRole(QPalette::WindowText);
  for (QWidget* watched : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Label5})
    watched->installEventFilter(this);
  const auto handler = [this](void (TForm1::*member)()) {
    return [this, member] { run([this, member] { (this->*member)(); }); };
  };
  connect(Button1, &QPushButton::clicked, this, handler(&TForm1::Button1Click));
  connect(Button2, &QPushButton::clicked, this, handler(&TForm1::Button2Click));
  connect(Copy1, &QAction::triggered, this, handler(&TForm1::Copy1Click));
  connect(copyCells, &QAction::triggered, this, handler(&TForm1::StringGrid1Copy));
  writeSeparators();
  FormCreate();
}

void TForm1::FormCreate() {
  ui::StringGridModel* cells = StringGrid1Cells();
  for (int c = 0; c < ui::StringGridModel::ColumnCount; c += 2) {
    StringGrid1->setColumnWidth(c, 57);
    cells->setHeaderData(c, Qt::Horizontal, QStringLiteral("        z"));
    StringGrid1->setColumnWidth(c + 1, 68);
    cells->setHeaderData(c + 1, Qt::Horizontal, QStringLiteral("       Ф(z)"));
  }
}

void TForm1::Button1Click() {
  if (Edit1->text().isEmpty()) {
    Edit1->setFocus();
    return;
  }
  reading_ = Label1;
  const double z = ParseNumber(Edit1->text().toStdU16String());
  reading_ = nullptr;
  const double eps = ReadPrecision(ComboBox1->currentText().toStdU16String());
  const ui::LongWork work(this, 0, [](std::int64_t halvings) {
    return QStringLiteral("Вычисление Φ(z): шаг уменьшен вдвое %1 раз").arg(halvings);
  });
  const Extended value = ComputeLaplace(z, eps, work.keepGoing());
  StaticText2->setText(QString::fromStdU16String(FormatFixed(value, DigitsFromPrecision(eps))));
}

void TForm1::Button2Click() {
  const TableRequest request = ReadTableRequest(Edit2->text().toStdU16String(), Edit3->text().toStdU16String(),
                                                ComboBox1->currentText().toStdU16String(), &readingTable_);
  const std::int64_t cells = std::int64_t(request.rows) * 4;
  const ui::LongWork work(this, cells, [cells](std::int64_t done) {
    return QStringLiteral("Построение таблицы: вычислено %1 из %2 значений").arg(done).arg(cells);
  });
  // Computed aside and shown at the end: a cancelled table leaves the grid as it was.
  StringGrid1Cells()->setTable(BuildValueTable(request, work.keepGoing()));
  Edit1->setFocus();
}

void TForm1::Label5MouseEnter() { SetLook(Label5, Label5->font().italic(), QColor(255, 0, 0)); }

// Black, not the window-text colour that the label starts with.
void TForm1::Label5MouseLeave() { SetLook(Label5, Label5->font().italic(), QColor(0, 0, 0)); }

void TForm1::Label5MouseDown() { SetLook(Label5, true, QColor(128, 128, 128)); }

void TForm1::Label5MouseUp() { SetLook(Label5, false, QColor(255, 0, 0)); }

void TForm1::Label5Click() {
  if (SaveDialog1->exec() != QDialog::Accepted) return;
  const QString path = SaveDialog1->selectedFiles().value(0);
  SaveDialog1->selectFile(path);  // offered again next time
  SaveFile(path, ExportTable(StringGrid1Cells()->table()));
}

void TForm1::Edit1KeyPress(char16_t& Key) {
  if (Key == u'\b' || Key == u'-' || (Key >= u'0' && Key <= u'9')) return;
  Key = (Key == u',' || Key == u'.') ? DecimalSeparator() : 0;
}

void TForm1::Copy1Click() {
  // A blank box has nothing to copy, and must not wipe what the clipboard holds.
  if (const QString result = StaticText2->text().trimmed(); !result.isEmpty())
    QGuiApplication::clipboard()->setText(result);
}

void TForm1::StringGrid1Copy() {
  const QItemSelection selection = StringGrid1->selectionModel()->selection();
  if (selection.isEmpty()) return;
  const QItemSelectionRange& range = selection.first();  // the grid selects one rectangle
  const ValueTable& table = StringGrid1Cells()->table();
  QString text;
  for (int row = range.top(); row <= range.bottom(); ++row) {
    for (int column = range.left(); column <= range.right(); ++column) {
      if (column > range.left()) text += u'\t';
      text += QString::fromStdU16String(table.cell(row, column));
    }
    text += u'\n';
  }
  QGuiApplication::clipboard()->setText(text);
}

ui::StringGridModel* TForm1::StringGrid1Cells() const {
  return static_cast<ui::StringGridModel*>(StringGrid1->model());
}

bool TForm1::run(const std::function<void()>& handler) {
  const bool done = ui::RunHandler(this, handler, [this] { return failedFieldName(); });
  reading_ = nullptr;
  readingTable_ = TableText::None;
  return done;
}

QString TForm1::failedFieldName() const {
  const QLabel* name = reading_;
  if (readingTable_ == TableText::Step) name = Label3;
  if (readingTable_ == TableText::Last) name = Label4;
  return name ? name->text() : QString();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  bool filtered = true;  // a failed handler has used the event up
  run([&] { filtered = filterEvent(watched, event); });
  return filtered;
}

bool TForm1::filterEvent(QObject* watched, QEvent* event) {
  if (watched == Label5) {
    switch (event->type()) {
      case QEvent::Enter:
        Label5MouseEnter();
        break;
      case QEvent::Leave:
        // Qt takes the pointer from the window when the save dialog opens over it; the
        // label keeps its pressed look until the button comes up.
        if (!SaveDialog1->isVisible()) Label5MouseLeave();
        break;
      case QEvent::MouseButtonPress:
        Label5MouseDown();
        break;
      case QEvent::MouseButtonRelease: {
        // The click comes first: the label stays pressed while the file is chosen
        // and written, and looks released afterwards even when saving failed.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = mouse->button() == Qt::LeftButton && Label5->rect().contains(mouse->position().toPoint());
        const auto released = qScopeGuard([this, click] {
          Label5MouseUp();
          // The dialog had the pointer, which may have moved off the link meanwhile.
          if (click && !Label5->rect().contains(Label5->mapFromGlobal(QCursor::pos()))) Label5MouseLeave();
        });
        if (click) Label5Click();
        break;
      }
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::InputMethod) {
    // Dead keys and Compose sequences type through an input method: the same filter, character by character.
    auto* input = static_cast<QInputMethodEvent*>(event);
    QString typed;
    for (const QChar ch : input->commitString()) {
      char16_t Key = ch.unicode();
      Edit1KeyPress(Key);
      if (Key != 0 && Key != u'\b') typed += QChar(Key);  // a committed Backspace is no text
    }
    input->setCommitString(typed, input->replacementStart(), input->replacementLength());
    return false;
  }
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* keyEvent = static_cast<QKeyEvent*>(event);
  const std::optional<char16_t> typed = TypedCharacter(*keyEvent);
  if (!typed) return false;
  char16_t Key = *typed;
  Edit1KeyPress(Key);
  if (Key == 0) return true;
  // The field types the key itself when that gives the filter's character.
  if (keyEvent->text() == QChar(Key) && !(keyEvent->modifiers() & Qt::ControlModifier)) return false;
  auto* field = static_cast<QLineEdit*>(watched);
  if (Key == u'\b')
    field->backspace();
  else
    field->insert(QString(QChar(Key)));
  return true;
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) writeSeparators();
  QWidget::changeEvent(event);
}

// The precision items and the default step are written with a comma, but a user's
// locale may write decimals otherwise. They, and whatever numbers the fields hold,
// are rewritten with the current separator so that they still read as numbers.
void TForm1::writeSeparators() {
  const QChar separator(DecimalSeparator());
  if (separator == writtenSeparator_) return;
  const auto rewrite = [&](QString text) { return text.replace(writtenSeparator_, separator); };
  for (int i = 0; i < ComboBox1->count(); ++i) ComboBox1->setItemText(i, rewrite(ComboBox1->itemText(i)));
  for (QLineEdit* edit : {Edit1, Edit2, Edit3}) edit->setText(rewrite(edit->text()));
  writtenSeparator_ = separator;
}
