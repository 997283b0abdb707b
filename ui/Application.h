#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

class QLocale;

namespace laplace::ui {

// The error box's text for an exception's message: a full stop is added when the
// message is not empty and does not already end in a character at or below ".".
QString ErrorBoxText(QString message);

// A locale's decimal separator as the one character that reading and writing
// numbers use; "." when the locale's is not a single UTF-16 character.
char16_t SeparatorOf(const QLocale& locale);

// The calculator's application: its title, the user's decimal separator, Russian
// standard dialogs, the Tahoma face; and the one place where an exception that
// leaves an event handler is caught and shown.
class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;

 private:
  void showError(const QString& message);

  QTranslator qtTranslations_;
};

}  // namespace laplace::ui
