#include "ui/Application.h"

#include <QFile>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <exception>

#include "core/Errors.h"
#include "core/NumberParsing.h"

// Outside any namespace, as Qt's resource initialiser must be; the resources live in
// a static library, so nothing else would link them in.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace laplace::ui {

QString ErrorBoxText(QString message) {
  if (!message.isEmpty() && message.back() > u'.') message += u'.';
  return message;
}

char16_t SeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  return point.size() == 1 ? point.front().unicode() : u'.';
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  initResources();
  setApplicationName(QStringLiteral("laplace"));
  setApplicationDisplayName(QStringLiteral("Функция Лапласа"));
  setApplicationVersion(QStringLiteral(LAPLACE_VERSION));
  QIcon icon;
  for (const char* file : {":/icons/laplace-16.png", ":/icons/laplace-32.png", ":/icons/laplace-48.png"})
    icon.addFile(QString::fromLatin1(file));
  setWindowIcon(icon);

  SetDecimalSeparator(SeparatorOf(QLocale::system()));

  // The window speaks Russian whatever the system's language: so do Qt's own buttons and dialogs.
  if (qtTranslations_.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installTranslator(&qtTranslations_);

  // The layout's pixel sizes were drawn for Tahoma. Debian's Wine fonts carry a
  // compatible face in a folder that fontconfig does not search.
  for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
    if (QFile::exists(QString::fromLatin1(file))) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

bool Application::notify(QObject* receiver, QEvent* event) {
  // Handlers never catch: a failure ends the handler here, and the window goes on.
  try {
    return QApplication::notify(receiver, event);
  } catch (const EAbort&) {
    // The user stopped the work; there is nothing to tell.
  } catch (const std::exception& error) {
    showError(QString::fromUtf8(error.what()));
  }
  return true;
}

bool Application::event(QEvent* event) {
  // Before Qt passes the change on to the window, which rewrites its numbers with it.
  if (event->type() == QEvent::LocaleChange) SetDecimalSeparator(SeparatorOf(QLocale::system()));
  return QApplication::event(event);
}

void Application::showError(const QString& message) {
  QMessageBox box(QMessageBox::Critical, applicationDisplayName(), ErrorBoxText(message), QMessageBox::Ok,
                  activeWindow());
  box.setTextFormat(Qt::PlainText);  // the message quotes what the user typed
  box.exec();
}

}  // namespace laplace::ui
