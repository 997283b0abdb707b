#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <array>

#include "core/ValueTable.h"

namespace laplace::ui {

// The texts of StringGrid1: a header row and the data rows. The data rows are a
// value table as core/ builds it, held as it is: a table runs to hundreds of
// thousands of rows, and saving writes the very same texts.
class StringGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int ColumnCount = laplace::kTableColumns;

  // Starts with `rowCount` empty data rows.
  explicit StringGridModel(int rowCount, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

  // Replaces every data row at once.
  void setTable(laplace::ValueTable table);
  const laplace::ValueTable& table() const { return table_; }

 private:
  std::array<QString, ColumnCount> header_;
  laplace::ValueTable table_;
};

// Draws a cell's text left-aligned, 2 pixels in from the cell's left and top edges,
// where the grid has always drawn it; background, selection and focus are the style's.
class StringGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace laplace::ui
