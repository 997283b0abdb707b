#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>
#include <functional>

class QLocale;
class QWidget;

namespace laplace::ui {

// The error box's text for an exception's message: a full stop is added when the
// message is not empty and does not already end in a character at or below ".".
QString ErrorBoxText(QString message);

// A locale's decimal separator as the one character that reading and writing
// numbers use; "." when the locale's is not a single UTF-16 character.
char16_t SeparatorOf(const QLocale& locale);

// Shows `message` in the error box over `window` (centred on it, blocking it): the
// application's title, a stop icon and one OK button.
void ShowErrorBox(QWidget* window, const QString& message);

// Runs an event handler of `window`; true when it ran to its end. A failure ends the
// handler here, never inside Qt's event or signal code, which does not support
// exceptions: the user's stop (EAbort) silently, any other in the error box over
// `window`, a core message led by `fieldName()` and ": " when that is not empty.
bool RunHandler(QWidget* window, const std::function<void()>& handler, const std::function<QString()>& fieldName = {});

// Words of Qt's own dialogs that its Russian translation lacks.
class MissingQtWords : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

// The calculator's application: its title, the user's decimal separator, Russian
// standard dialogs, and the Tahoma-compatible face that it carries.
class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

 protected:
  bool event(QEvent* event) override;

 private:
  QTranslator qtTranslations_;
  MissingQtWords missingWords_;
};

}  // namespace laplace::ui
