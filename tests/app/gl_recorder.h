// A recording stand-in for the GL and GLUT functions the window code calls,
// linked into the test binary in place of libGL and libglut. Every call is
// logged as one readable line, e.g.
//   glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, 200, 200, 0, GL_RED, GL_FLOAT, v)
// Enumerants are written by name, floats in their shortest exact form, the
// app's callbacks and the v grid by name. Consecutive glutBitmapCharacter
// calls with one font are logged as one line with the characters as a
// string, so an overlay line reads glutBitmapCharacter(HELVETICA_18, "reset: i").
#pragma once

#include <string>
#include <vector>

struct GlRecorder {
  // What glGetString(GL_VERSION) answers.
  std::string version = "4.5 (Compatibility Profile) Mesa 22.3.6";
  // What glutGet answers for the screen's size, and glGetIntegerv for
  // GL_MAX_VIEWPORT_DIMS (both sides).
  int screenWidth = 1400;
  int screenHeight = 1400;
  int largestViewport = 16384;

  // Forgets the calls logged so far.
  void clear();
  // The calls logged since the last clear, in order.
  std::vector<std::string> calls();
  // Only the characters drawn, one string per run of glutBitmapCharacter.
  std::vector<std::string> texts();

  // Used by the stand-in functions.
  void log(std::string call);
  void logCharacter(const void* font, int character);

 private:
  void flushText();
  std::vector<std::string> entries;
  std::vector<std::string> drawnTexts;
  std::string pendingText;
  const void* pendingFont = nullptr;
};

extern GlRecorder glRecorder;
