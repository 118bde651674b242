#include "failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// On X the program is started from a terminal or a desktop entry, and
// either way its standard error is where such lines are read.
void stopWith(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
  std::exit(EXIT_FAILURE);
}

void warnWith(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vfprintf(stderr, format, arguments);
  va_end(arguments);
  std::fputc('\n', stderr);
}
