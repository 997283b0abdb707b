// laplace-cli: the calculator's road from input text to shown text, without a window.
//
//   laplace-cli [--separator=C] ARGUMENT PRECISION
//       prints Φ(ARGUMENT) as the result box shows it (1,5 0,0001 → 0,8664)
//   laplace-cli [--separator=C] [--threads N] --table STEP LAST PRECISION [-o FILE]
//       writes the bytes that saving that table from the window writes, computed
//       on N threads (default: one a core; 1 computes on the main thread alone)
//   laplace-cli --help | --version
//
// The decimal separator is the locale's unless --separator gives one. Every
// argument must be UTF-8. An argument is an option only when it is one of the
// names below, so "-5" or "-а5" (separator "а") are numbers; "--" ends the
// options. Errors go to standard error with exit code 1; a wrong command line
// exits with 2.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Errors.h"
#include "core/Laplace.h"
#include "core/NumberFormatting.h"
#include "core/NumberParsing.h"
#include "core/Precision.h"
#include "core/TableExport.h"
#include "core/Utf8.h"
#include "core/ValueTable.h"

namespace {

using namespace laplace;

constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kUsage =
    "usage: laplace-cli [--separator=C] ARGUMENT PRECISION\n"
    "       laplace-cli [--separator=C] [--threads N] --table STEP LAST PRECISION [-o FILE]\n"
    "       laplace-cli --help | --version\n";

// A command line that asks for nothing the driver can do; the message says why.
struct UsageError {
  std::string message;
};

struct Command {
  bool table = false;
  unsigned threads = 0;  // 0: one a core
  std::optional<std::string> output;
  bool help = false;
  bool version = false;
  std::vector<std::u16string> operands;
};

unsigned threadCountFrom(std::string_view value) {
  unsigned n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size() || n == 0) {
    throw UsageError{"число потоков должно быть целым числом от 1"};
  }
  return n;
}

char16_t separatorFrom(std::string_view value) {
  const std::u16string separator = FromUtf8(value);
  if (separator.size() != 1) throw UsageError{"разделитель должен быть одним символом"};
  // Such a separator would be read as part of a number, or never reach one.
  const char16_t c = separator[0];
  if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'E' || c == u'e' || c <= u' ' || c == 0x7F) {
    throw UsageError{"разделитель не может быть цифрой, знаком, буквой E, пробелом или управляющим символом"};
  }
  return c;
}

// The options, one a line. An option with a value takes it as NAME=VALUE or as
// the next argument.
struct Option {
  std::string_view name;
  bool takesValue;
  void (*apply)(Command&, std::string_view value);
};

constexpr Option kOptions[] = {
    {"--separator", true, [](Command&, std::string_view v) { SetDecimalSeparator(separatorFrom(v)); }},
    {"--table", false, [](Command& c, std::string_view) { c.table = true; }},
    {"--threads", true, [](Command& c, std::string_view v) { c.threads = threadCountFrom(v); }},
    {"-o", true,
     [](Command& c, std::string_view v) {
       if (v.empty()) throw UsageError{"после -o нужно имя файла"};
       c.output = std::string(v);
     }},
    {"--help", false, [](Command& c, std::string_view) { c.help = true; }},
    {"--version", false, [](Command& c, std::string_view) { c.version = true; }},
};

const Option* findOption(std::string_view arg) {
  for (const Option& option : kOptions) {
    if (arg == option.name) return &option;
    if (option.takesValue && arg.starts_with(option.name) && arg.substr(option.name.size()).starts_with('=')) {
      return &option;
    }
  }
  return nullptr;
}

Command parseCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // Ill-formed bytes would all read as U+FFFD, and so match each other.
    if (!IsWellFormedUtf8(argv[i])) throw UsageError{"аргумент " + std::to_string(i) + " не в кодировке UTF-8"};
  }
  Command command;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const Option* option = optionsEnded ? nullptr : findOption(arg);
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (option == nullptr) {
      // No number starts with "--": such an argument is a mistyped option.
      if (!optionsEnded && arg.starts_with("--")) throw UsageError{"неизвестный параметр " + Quoted(FromUtf8(arg))};
      command.operands.push_back(FromUtf8(arg));
    } else if (!option->takesValue) {
      option->apply(command, {});
    } else if (arg.size() > option->name.size()) {
      option->apply(command, arg.substr(option->name.size() + 1));
    } else if (i + 1 < argc) {
      option->apply(command, argv[++i]);
    } else {
      throw UsageError{"после " + std::string(option->name) + " нужно значение"};
    }
  }
  if (command.help || command.version) return command;
  if (command.output && !command.table) throw UsageError{"-o записывает только таблицу (--table)"};
  if (command.operands.size() != (command.table ? 3u : 2u)) {
    throw UsageError{"нужно " + std::string(command.table ? "три числа" : "два числа") + ", а дано " +
                     std::to_string(command.operands.size())};
  }
  return command;
}

// The first character of the locale's decimal point; "." when it is not one character.
char16_t localeSeparator() {
  std::setlocale(LC_ALL, "");
  const std::u16string point = FromUtf8(std::localeconv()->decimal_point);
  return point.size() == 1 ? point[0] : u'.';
}

std::u16string singleValue(std::u16string_view argument, std::u16string_view precision) {
  const double z = ParseNumber(argument);
  const double eps = ReadPrecision(precision);
  return FormatFixed(ComputeLaplace(z, eps), DigitsFromPrecision(eps));
}

[[noreturn]] void failedToWrite(const std::string& what, int error) {
  throw Exception("не удалось записать " + what + ": " + std::strerror(error));
}

std::string fileName(const std::string& path) { return "файл «" + path + "»"; }

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes.remove_prefix(std::size_t(written));
  }
  return true;
}

// A device or a pipe is written in place: it cannot be replaced, and must not be.
void writeInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0 || !writeAll(fd, bytes)) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    failedToWrite(fileName(path), error);
  }
  if (::close(fd) != 0) failedToWrite(fileName(path), errno);
}

// The whole file or nothing: the bytes go into a temporary file beside the
// target, reach the disk, and only then replace the target by a rename, so a
// write that fails midway (a full disk, a size limit) leaves an old file as it was.
void writeFile(const std::string& path, std::string_view bytes) {
  struct stat target {};
  const bool exists = ::stat(path.c_str(), &target) == 0;
  if (exists && !S_ISREG(target.st_mode)) return writeInPlace(path, bytes);

  std::string temporary = path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) failedToWrite(fileName(path), errno);
  // The permissions an existing file has, or those a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = exists ? target.st_mode & 07777 : 0666 & ~mask;
  const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
  const int error = errno;
  if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int reason = written ? errno : error;
    ::unlink(temporary.c_str());
    failedToWrite(fileName(path), reason);
  }
}

void writeStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    failedToWrite("в стандартный вывод", errno);
  }
}

// Buffered bytes that cannot be written fail only here.
void closeStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) failedToWrite("в стандартный вывод", errno);
  if (std::fclose(stdout) != 0) failedToWrite("в стандартный вывод", errno);
}

void run(const Command& command) {
  if (command.help) {
    writeStandardOutput(kUsage);
  } else if (command.version) {
    writeStandardOutput("laplace-cli " LAPLACE_VERSION "\n");
  } else if (command.table) {
    const std::vector<std::u16string>& texts = command.operands;
    const std::string bytes =
        ExportTable(BuildValueTable(ReadTableRequest(texts[0], texts[1], texts[2]), {}, command.threads));
    if (command.output) {
      writeFile(*command.output, bytes);
    } else {
      writeStandardOutput(bytes);
    }
  } else {
    writeStandardOutput(ToUtf8(singleValue(command.operands[0], command.operands[1])) + '\n');
  }
  closeStandardOutput();
}

}  // namespace

int main(int argc, char** argv) {
  SetDecimalSeparator(localeSeparator());
  try {
    run(parseCommandLine(argc, argv));
  } catch (const UsageError& e) {
    std::cerr << "laplace-cli: " << e.message << '\n' << kUsage;
    return kUsageError;
  } catch (const Exception& e) {
    std::cerr << "laplace-cli: " << e.what() << '\n';
    return kFailure;
  } catch (const std::bad_alloc&) {
    std::cerr << "laplace-cli: не хватает памяти\n";
    return kFailure;
  }
  return 0;
}
