#include <windows.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "failure.h"

namespace {

bool hasStandardError() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The program is built for the GUI subsystem, so the Start Menu opens no
// console window beside it; but then it has no console to write to either.
// Started from a console (cmd, PowerShell), lines go to that console, where
// a console program's message would go and where scripts can catch them;
// with its standard error redirected, to that file. Asked once: attaching
// to the parent's console is done once for the whole run.
bool atAConsole() {
  static const bool answer = hasStandardError() || (AttachConsole(ATTACH_PARENT_PROCESS) != 0 &&
                                                    std::freopen("CONOUT$", "w", stderr) != nullptr);
  return answer;
}

std::string formatted(const char* format, std::va_list arguments) {
  std::va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length <= 0) {
    return {};
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  return text;
}

// Warnings told to nobody yet, for the box of a failure that follows; the
// first few only, so a warning repeated through a long run cannot grow it.
constexpr std::size_t kKeptWarningsBytes = 2048;
std::string& keptWarnings() {
  static std::string kept;
  return kept;
}

}  // namespace

// Started from the Start Menu or Explorer, there is nobody at a console,
// so the line shows in a message box, with what was warned before it.
void stopWith(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const std::string line = formatted(format, arguments);
  va_end(arguments);
  if (atAConsole()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  } else {
    std::string text = line;
    if (!keptWarnings().empty()) {
      text += "\n\nWarned before:\n" + keptWarnings();
    }
    MessageBoxA(nullptr, text.c_str(), "Morvane", MB_OK | MB_ICONERROR);
  }
  std::exit(EXIT_FAILURE);
}

void warnWith(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const std::string line = formatted(format, arguments);
  va_end(arguments);
  if (atAConsole()) {
    std::fprintf(stderr, "%s\n", line.c_str());
  } else if (keptWarnings().size() < kKeptWarningsBytes) {
    keptWarnings() += line + "\n";
  }
}
