/*
 * Serves the value grid's texts to a Qt table view and paints them. StringGridModel keeps its
 * header texts in a fixed array and the data rows in a ValueTable. The view reads cells through
 * data() and headers through headerData(). setTable swaps the whole table inside a model reset,
 * and the view then reads everything again. StringGridDelegate lets the style paint the cell
 * without text, then draws the text itself.
 */
#include "ui/StringGrid.h"

#include <QApplication>
#include <QPainter>

namespace laplace::ui {

StringGridModel::StringGridModel(int rowCount, QObject* parent)
    : QAbstractTableModel(parent), table_(laplace::ValueTable::empty(rowCount)) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the root index has rows, so a valid parent has none.
  return parent.isValid() ? 0 : table_.rows;
}

int StringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
  // Only display text is served; other roles get the view's defaults.
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return QString::fromStdU16String(table_.cell(index.row(), index.column()));
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and out-of-range sections fall through to the base class.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
    return header_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool StringGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  // Any other orientation, role or section returns false and changes nothing.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
      section >= ColumnCount)
    return false;
  header_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

void StringGridModel::setTable(laplace::ValueTable table) {
  // The reset lets the row count change at once, for example from 11 empty rows to thousands of
  // computed ones.
  beginResetModel();
  table_ = std::move(table);
  endResetModel();
}

void StringGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QString text = cell.text;
  // With the text cleared, the style paints background, selection and focus but no text, so the
  // text is drawn only once.
  cell.text.clear();
  const QWidget* view = cell.widget;
  (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);

  // A disabled cell uses the Disabled group whatever its other state; otherwise the window's
  // activity picks Active or Inactive.
  const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                                           : QPalette::Inactive;
  const QPalette::ColorRole role = (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
  painter->save();
  painter->setFont(cell.font);
  painter->setPen(cell.palette.color(group, role));
  painter->drawText(cell.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter->restore();
}

}  // namespace laplace::ui
