#pragma once

// Shared by the window's tests: the calculator's own application object, a fresh
// window per test, and a guard that closes every modal box an action opens, so that
// no test can hang on one.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/Errors.h"
#include "core/NumberParsing.h"
#include "ui/Application.h"
#include "ui/Unit1.h"

// Runs a test class inside laplace::ui::Application, so that the error box and the
// start-up settings are the real ones; numbers are written with the decimal comma.
#define LAPLACE_WINDOW_TEST_MAIN(TestClass)                          \
  int main(int argc, char** argv) {                                  \
    laplace::ui::Application application(argc, argv);                \
    laplace::SetDecimalSeparator(u',');                              \
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); \
    TestClass test;                                                  \
    return QTest::qExec(&test, argc, argv);                          \
  }

// The error box's text for the failure of `action`, as the window would show it
// when the failing text is that of the field named `field` (none when empty).
inline QString BoxTextOfFailure(const std::function<void()>& action, const QString& field = {}) {
  try {
    action();
  } catch (const laplace::Exception& error) {
    const QString message = QString::fromUtf8(error.what());
    return laplace::ui::ErrorBoxText(field.isEmpty() ? message : field + QStringLiteral(": ") + message);
  }
  return QStringLiteral("(no failure)");
}

using Rows = QList<QStringList>;

// Every data row of the grid as it shows it, top to bottom.
inline Rows GridRows(const TForm1& form) {
  const QAbstractItemModel* cells = form.StringGrid1->model();
  Rows rows;
  for (int r = 0; r < cells->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < cells->columnCount(); ++c) row << cells->data(cells->index(r, c)).toString();
    rows << row;
  }
  return rows;
}

// A modal box as the user saw it.
struct ShownBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
};

// Runs `action` and answers every modal box that it opens: a message box with its
// OK button, anything else by closing it. A box that Qt does not report as the
// active modal widget is closed after `timeoutMs` and recorded with the title
// "(timed out)", which no expectation matches.
inline QList<ShownBox> CloseModalBoxes(const std::function<void()>& action, int timeoutMs = 5000) {
  QList<ShownBox> boxes;
  QElapsedTimer clock;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat()});
      if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
      else
        box->reject();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
      boxes.append({modal->windowTitle(), {}, QMessageBox::NoIcon, {}});
      modal->close();
    } else if (clock.elapsed() > timeoutMs) {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
          boxes.append({QStringLiteral("(timed out)"), {}, QMessageBox::NoIcon, {}});
          dialog->reject();
        }
    }
  });
  clock.start();
  poll.start();
  action();
  poll.stop();
  return boxes;
}

// A shown, active window, new for each test.
inline std::unique_ptr<TForm1> ShowForm1() {
  auto form = std::make_unique<TForm1>();
  form->show();
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("Form1 did not become active");
  return form;
}

// What AnswerModals saw.
struct AnsweredModals {
  QList<QWidget*> answered;  // in the order they opened; compare, never dereference
  bool timedOut = false;
};

// Runs `action` and hands each modal widget that it opens to `answer`, once. The answer
// runs from the event loop, not from the watcher, so that it may itself open a box (a
// save dialog asking before it overwrites), which is then answered in turn. Whatever is
// still open `timeoutMs` after the start is closed and the result says so: a test that
// misses a modal widget fails instead of hanging.
inline AnsweredModals AnswerModals(const std::function<void()>& action,
                                   const std::function<void(QWidget* modal)>& answer, int timeoutMs = 5000) {
  AnsweredModals result;
  QList<QPointer<QWidget>> seen;  // a destroyed box reads as null, so a new one at its address is new
  QObject answers;                // pending answers die with it
  QElapsedTimer clock;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !seen.contains(modal)) {
      seen.append(modal);
      result.answered.append(modal);
      QTimer::singleShot(0, &answers, [&answer, modal = QPointer<QWidget>(modal)] {
        if (modal) answer(modal);
      });
    }
    if (clock.elapsed() > timeoutMs) {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
          result.timedOut = true;
          dialog->close();  // a progress dialog cancels its work only when closed
          if (dialog->isVisible()) dialog->reject();
        }
    }
  });
  clock.start();
  poll.start();
  action();
  poll.stop();
  return result;
}
