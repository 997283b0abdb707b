#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/Laplace.h"

class QProgressDialog;
class QWidget;

namespace laplace::ui {

// Keeps the window alive during a long computation on the user-interface thread.
// Work that ends within half a second shows nothing; longer work gets a modal
// progress dialog that keeps the window painted, blocks every other click, and
// stops the work (EAbort) through its "Отмена" button or Esc.
class LongWork {
 public:
  // `total` is the number of steps the work reports (at most INT_MAX); 0 when it
  // cannot be known.
  // `describe` makes the dialog's text from the steps done.
  LongWork(QWidget* window, std::int64_t total, std::function<QString(std::int64_t done)> describe);
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // The question that the computation asks now and then.
  const KeepGoing& keepGoing() const { return keepGoing_; }

  static constexpr int kQuietMs = 500;    // work shorter than this shows no dialog
  static constexpr int kRefreshMs = 40;  // how often the dialog and the window repaint

 private:
  bool ask(std::int64_t done);

  QWidget* window_;
  std::int64_t total_;
  std::function<QString(std::int64_t)> describe_;
  QElapsedTimer clock_;
  qint64 refreshedAt_ = 0;
  std::unique_ptr<QProgressDialog> dialog_;
  KeepGoing keepGoing_;
};

}  // namespace laplace::ui
