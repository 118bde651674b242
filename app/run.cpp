#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "geometry.h"
#include "simulation.h"

namespace {

// The texture needs an internal format of GL_RED, which fixed-function
// contexts accept from OpenGL 3.0 on. An older context would show a blank
// window, so say why and stop instead.
void requireRedTextures() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr || std::strtol(version, nullptr, 10) < 3) {
    std::fprintf(stderr, "morvane: needs OpenGL 3.0 or later for GL_RED textures, got %s\n",
                 version == nullptr ? "no version" : version);
    std::exit(EXIT_FAILURE);
  }
}

// X carries a window's width and height in 16 bits and refuses 0.
constexpr unsigned int kLargestXWindowSide = 65535;

void stopForSize(const GeometryOption& option, const char* limit) {
  std::fprintf(stderr, "morvane: -geometry %s asks for a window of %u x %u pixels; %s\n", option.text, option.width,
               option.height, limit);
  std::exit(EXIT_FAILURE);
}

// glutInit copies the width and height X's XParseGeometry returns over the
// window size even when the geometry has none ("+10+10", "x100", a string
// it cannot parse): the parser then leaves them unset, and freeglut's
// variables for them are uninitialised, so the window would be as large as
// whatever was on the stack, which the software renderer crashes on. Such
// a geometry leaves the size to the program: put back 600 × 600, and
// measure an offset from the right or bottom edge with it, as freeglut
// does with a size it was given. A given size that X cannot carry would
// end in an X error or be cut to 16 bits: stop with a message instead.
void settleWindowGeometry(const GeometryOption& option) {
  if (option.hasSize()) {
    if (option.width == 0 || option.height == 0 || option.width > kLargestXWindowSide ||
        option.height > kLargestXWindowSide) {
      stopForSize(option, "X windows have 1 to 65535 pixels a side");
    }
    return;
  }
  glutInitWindowSize(kWindowSize, kWindowSize);
  if (option.xFromRight || option.yFromBottom) {
    const int x = option.xFromRight ? glutGet(GLUT_SCREEN_WIDTH) - kWindowSize + option.x
                  : option.hasX     ? option.x
                                    : kWindowX;
    const int y = option.yFromBottom ? glutGet(GLUT_SCREEN_HEIGHT) - kWindowSize + option.y
                  : option.hasY      ? option.y
                                     : kWindowY;
    glutInitWindowPosition(x, y);
  }
}

// OpenGL draws into at most the largest viewport, so the field could not
// cover a window beyond it, and Mesa's software renderer crashes drawing
// some of them (32767 × 32767). Only a -geometry can ask for one here.
void requireViewportFor(const GeometryOption& option) {
  GLint largest[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
  if (option.width > static_cast<unsigned int>(largest[0]) || option.height > static_cast<unsigned int>(largest[1])) {
    char limit[64];
    std::snprintf(limit, sizeof limit, "OpenGL here draws at most %d x %d", largest[0], largest[1]);
    stopForSize(option, limit);
  }
}

}  // namespace

int runMorvane(int argc, char** argv) {
  // Window geometry first, so that GLUT's own command-line options override it.
  glutInitWindowPosition(kWindowX, kWindowY);
  glutInitWindowSize(kWindowSize, kWindowSize);
  // The command line goes to GLUT unchanged; the program has no options of
  // its own, but reads GLUT's -geometry beside it (see settleWindowGeometry).
  const GeometryOption geometry = geometryOption(argc, argv);
  glutInit(&argc, argv);
  if (geometry.text != nullptr) {
    settleWindowGeometry(geometry);
  }
  // Double buffered, so a frame shows only once it is drawn whole; nothing
  // is drawn in depth, so no depth buffer.
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutCreateWindow("Morvane");
  requireRedTextures();
  if (geometry.hasSize()) {
    requireViewportFor(geometry);
  }

  // Four callbacks; the default reshape keeps the viewport on the whole window.
  glutDisplayFunc(onDisplay);
  glutTimerFunc(kTickIntervalMs, onTimer, 0);
  glutMotionFunc(onMotion);
  glutKeyboardFunc(onKeyboard);

  // Blue would show wherever the field quad failed to cover the window.
  glClearColor(0.0F, 0.0F, 1.0F, 1.0F);
  glEnable(GL_TEXTURE_2D);
  // One texture for the whole run, bound here once; onDisplay refills it.
  GLuint fieldTexture = 0;
  glGenTextures(1, &fieldTexture);
  glBindTexture(GL_TEXTURE_2D, fieldTexture);
  // One level and no mipmaps: a linear minification filter keeps it complete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

  // Closing the window ends the process from inside the loop (GLUT's default).
  glutMainLoop();

  glDeleteTextures(1, &fieldTexture);
  return 0;
}
