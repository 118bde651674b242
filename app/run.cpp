#include <GL/freeglut.h>

#include <cstdlib>

#include "app.h"
#include "failure.h"
#include "glut_messages.h"
#include "simulation.h"
#include "window_geometry.h"
#ifndef _WIN32
#include "x11_window.h"
#endif

namespace {

constexpr const char* kWhatHelpsOpenGl =
    "install or update the driver of the computer's graphics card, then start Morvane again";

// The texture needs an internal format of GL_RED, which fixed-function
// contexts accept from OpenGL 3.0 on. An older context would show a blank
// window, so say why and what helps, in a user's words, and stop instead.
// A driver may answer with no string or an empty one (Mesa's indirect GLX
// does).
void requireRedTextures() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr || *version == '\0') {
    stopWith(
        "morvane: needs OpenGL 3.0 or later, but this computer's graphics driver does not say which OpenGL it "
        "offers; %s",
        kWhatHelpsOpenGl);
  }
  if (std::strtol(version, nullptr, 10) < 3) {
    stopWith("morvane: needs OpenGL 3.0 or later, but this computer's graphics driver offers only OpenGL %s; %s",
             version, kWhatHelpsOpenGl);
  }
}

}  // namespace

int runMorvane(int argc, char** argv) {
  // Window geometry first, so that a -geometry can override it.
  glutInitWindowPosition(kWindowX, kWindowY);
  glutInitWindowSize(kWindowSize, kWindowSize);
  // The command line goes to GLUT but for its -geometry, which the program
  // reads and applies itself (window_geometry.h says why).
  const GeometryOption geometry = takeGeometryOption(argc, argv);
  requireGeometryFits(geometry);
  // freeglut's errors (an option with no value) come from glutInit.
  routeGlutMessages();
#ifndef _WIN32
  // Before glutInit connects: from then on a lost X server ends the
  // process at once (x11_window.h says why).
  endAtOnceOnALostServer();
#endif
  glutInit(&argc, argv);
  applyGeometry(geometry);
  // Double buffered, so a frame shows only once it is drawn whole; nothing
  // is drawn in depth, so no depth buffer.
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutCreateWindow("Morvane");
  requireRedTextures();
#ifndef _WIN32
  nameAndIconTheWindow();
#endif
  settleCreatedWindow(geometry);

  // Four callbacks; the default reshape keeps the viewport on the whole window.
  glutDisplayFunc(onDisplay);
  glutTimerFunc(kTickIntervalMs, onTimer, 0);
  glutMotionFunc(onMotion);
  glutKeyboardFunc(onKeyboard);

  // The clear colour and the field's texture, bound for the whole run.
  GLuint fieldTexture = setUpFieldTexture();

  // Closing the window ends the process from inside the loop (GLUT's default).
  glutMainLoop();

  glDeleteTextures(1, &fieldTexture);
  return 0;
}
