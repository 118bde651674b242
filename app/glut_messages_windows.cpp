#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "failure.h"
#include "glut_messages.h"

namespace {

std::string formatted(const char* format, std::va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  return text;
}

// freeglut for Windows writes to a standard error that a program started
// from the Start Menu does not have, so its errors go the program's way to
// the user instead: a box there, the console or the redirect elsewhere.
// An error handler that returns would let freeglut go on, so this one
// ends the program as freeglut would, with status 1.
void onGlutError(const char* format, std::va_list arguments) {
  stopWith("morvane: %s", formatted(format, arguments).c_str());
}

// The line as freeglut writes it itself, for a console reader.
void onGlutWarning(const char* format, std::va_list arguments) {
  warnWith("freeglut (morvane): %s", formatted(format, arguments).c_str());
}

}  // namespace

void routeGlutMessages() {
  glutInitErrorFunc(onGlutError);
  glutInitWarningFunc(onGlutWarning);
}
