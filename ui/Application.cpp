#include "ui/Application.h"

#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <exception>
#include <new>
#include <utility>

#include "core/Errors.h"
#include "core/NumberParsing.h"

// Outside any namespace, as Qt's resource initialiser must be; the resources live in
// a static library, so nothing else would link them in. The fonts' resource file is
// made by the build, which copies the faces in.
static void initResources() {
  Q_INIT_RESOURCE(resources);
  Q_INIT_RESOURCE(fonts);
}

namespace laplace::ui {

QString ErrorBoxText(QString message) {
  if (!message.isEmpty() && message.back() > u'.') message += u'.';
  return message;
}

char16_t SeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  return point.size() == 1 ? point.front().unicode() : u'.';
}

void ShowErrorBox(QWidget* window, const QString& message) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), ErrorBoxText(message),
                  QMessageBox::Ok, window);
  box.setTextFormat(Qt::PlainText);  // the message quotes what the user typed
  box.exec();
}

bool RunHandler(QWidget* window, const std::function<void()>& handler, const std::function<QString()>& fieldName) {
  QString message;
  try {
    handler();
    return true;
  } catch (const EAbort&) {
    return false;  // the user stopped the work; there is nothing to tell
  } catch (const Exception& error) {
    message = QString::fromUtf8(error.what());
    if (const QString field = fieldName ? fieldName() : QString(); !field.isEmpty())
      message = field + QStringLiteral(": ") + message;
  } catch (const std::bad_alloc&) {
    message = QStringLiteral("Недостаточно памяти: действие не выполнено");
  } catch (const std::exception& error) {
    // Not ours (a thread that cannot start, say): still no reason to end the program.
    message = QStringLiteral("Непредвиденная ошибка: ") + QString::fromLocal8Bit(error.what());
  }
  // Outside the handler: its stack is gone before the box waits for the user.
  ShowErrorBox(window, message);
  return false;
}

QString MissingQtWords::translate(const char* context, const char* sourceText, const char*, int) const {
  // The file dialog's type column: Qt 6 moved these words to a context that its
  // Russian translation does not have yet.
  static const std::pair<const char*, const char*> kWords[] = {
      {"Folder", "Папка"}, {"Drive", "Диск"}, {"Shortcut", "Ярлык"}, {"Unknown", "Неизвестно"}};
  if (qstrcmp(context, "QAbstractFileIconProvider") == 0)
    for (const auto& [english, russian] : kWords)
      if (qstrcmp(sourceText, english) == 0) return QString::fromUtf8(russian);
  return {};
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
  installTranslator(&missingWords_);

  // The layout's pixel sizes were drawn for Tahoma; the program carries a
  // metric-compatible face so that it never falls back to a wider one.
  for (const char* file : {":/fonts/tahoma.ttf", ":/fonts/tahomabd.ttf"})
    QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

bool Application::event(QEvent* event) {
  // Before Qt passes the change on to the window, which rewrites its numbers with it.
  if (event->type() == QEvent::LocaleChange) SetDecimalSeparator(SeparatorOf(QLocale::system()));
  return QApplication::event(event);
}

}  // namespace laplace::ui
