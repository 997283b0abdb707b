#include "ui/LongWork.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace laplace::ui {

LongWork::LongWork(QWidget* window, std::int64_t total, std::function<QString(std::int64_t)> describe)
    : window_(window), total_(total), describe_(std::move(describe)) {
  clock_.start();
  keepGoing_ = [this](std::int64_t done) { return ask(done); };
}

LongWork::~LongWork() {
  if (!dialog_) return;
  dialog_.reset();
  // Give the keyboard back to the window, as closing any dialog does.
  window_->activateWindow();
}

bool LongWork::ask(std::int64_t done) {
  const qint64 now = clock_.elapsed();
  if (now - refreshedAt_ < kRefreshMs) return !(dialog_ && dialog_->wasCanceled());
  refreshedAt_ = now;
  if (!dialog_) {
    if (now < kQuietMs) return true;
    // Application-modal: while the work goes on, nothing else on the window can be clicked.
    dialog_ = std::make_unique<QProgressDialog>(describe_(done), QStringLiteral("Отмена"), 0, 0, window_);
    dialog_->setWindowTitle(QStringLiteral("Вычисление"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMaximum(int(total_));  // 0: a busy indicator
    // As wide as its widest text from the start: a dialog that grows while it counts looks restless.
    dialog_->setLabelText(describe_(total_ > 0 ? total_ : done));
    dialog_->setFixedWidth(dialog_->sizeHint().width());
    dialog_->show();
  }
  dialog_->setLabelText(describe_(done));
  if (total_ > 0) dialog_->setValue(int(done));
  QCoreApplication::processEvents();
  return !dialog_->wasCanceled();
}

}  // namespace laplace::ui
