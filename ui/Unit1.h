#pragma once

// The calculator's one window. Where things live: core/ reads, computes and writes
// numbers (no Qt); ui/ is this window, its start-up (main.cpp) and the error box
// (Application.h); resources/ holds the window's description (Unit1.ui), the formula
// picture and the icons.
//
// How a click travels: a handler below reads the controls' texts, hands them to
// core/ (ParseNumber, ComputeLaplace, FormatFixed) and writes the answer into a
// control. When core/ throws, the handler simply stops; the wrapper that every
// entry point runs it through (ui::RunHandler) shows the message in the error box,
// led by the name of the field whose text failed, and the window goes on.

#include <QWidget>
#include <functional>

#include "core/ValueTable.h"

#include "ui_Unit1.h"

class QFileDialog;

namespace laplace::ui {
class StringGridModel;
}

class TForm1 : public QWidget, public Ui::TForm1 {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  // Computes Φ for the argument in Edit1 at the precision of ComboBox1 into StaticText2.
  void Button1Click();
  // The character filter of Edit1, Edit2 and Edit3: `Key` passes, is replaced, or
  // becomes 0 (nothing is typed).
  void Edit1KeyPress(char16_t& Key);
  // Sets the grid's column widths and header texts.
  void FormCreate();
  // Fills StringGrid1 with Φ over 0, step, 2·step, … up to the last value.
  void Button2Click();
  // The save link's looks: red under the pointer, black after it, grey italic
  // while a button is held on it.
  void Label5MouseEnter();
  void Label5MouseLeave();
  void Label5MouseDown();
  void Label5MouseUp();
  // Saves the grid as a text file that the user chooses in SaveDialog1.
  void Label5Click();
  // Copies the shown result to the clipboard (StaticText2's context menu).
  void Copy1Click();
  // Copies the selected cells as tab-separated lines (Ctrl+C in the grid).
  void StringGrid1Copy();

  QFileDialog* SaveDialog1;

  laplace::ui::StringGridModel* StringGrid1Cells() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Runs a handler from an entry point (a click, a key, the link's release); a
  // failure ends in the error box over the window.
  bool run(const std::function<void()>& handler);
  bool filterEvent(QObject* watched, QEvent* event);
  // The name of the field whose text a failed handler was reading, or empty.
  QString failedFieldName() const;
  void writeSeparators();

  // Where a running handler reads a field's text: the error box names that field.
  const QLabel* reading_ = nullptr;
  laplace::TableText readingTable_ = laplace::TableText::None;

  // The decimal separator that the numbers on the window are written with.
  QChar writtenSeparator_ = u',';
};
