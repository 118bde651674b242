#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "failure.h"

namespace {

bool hasStandardError() {
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// The program is built for the GUI subsystem, so the Start Menu opens no
// console window beside it; but then it has no console to write to either.
// Started from a console (cmd, PowerShell), the line goes to that console,
// where a console program's message would go and where scripts can catch
// it; with its standard error redirected, to that file. Started from the
// Start Menu or Explorer, there is nobody at a console, so the line shows
// in a message box.
void stopWith(const char* format, ...) {
  char line[512];
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  const bool atAConsole = hasStandardError() || (AttachConsole(ATTACH_PARENT_PROCESS) != 0 &&
                                                 std::freopen("CONOUT$", "w", stderr) != nullptr);
  if (atAConsole) {
    std::fprintf(stderr, "%s\n", line);
  } else {
    MessageBoxA(nullptr, line, "Morvane", MB_OK | MB_ICONERROR);
  }
  std::exit(EXIT_FAILURE);
}
