#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>

#include "app.h"
#include "global.h"
#include "window_geometry.h"

namespace {

// The texture needs an internal format of GL_RED, which fixed-function
// contexts accept from OpenGL 3.0 on. An older context would show a blank
// window, so say why and stop instead. A driver may answer with no string
// or an empty one (Mesa's indirect GLX does).
void requireRedTextures() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version == nullptr || *version == '\0') {
    std::fprintf(stderr, "morvane: needs OpenGL 3.0 or later for GL_RED textures, but the driver gave no version\n");
    std::exit(EXIT_FAILURE);
  }
  if (std::strtol(version, nullptr, 10) < 3) {
    std::fprintf(stderr, "morvane: needs OpenGL 3.0 or later for GL_RED textures, got %s\n", version);
    std::exit(EXIT_FAILURE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Window geometry first, so that a -geometry can override it.
  glutInitWindowPosition(kWindowX, kWindowY);
  glutInitWindowSize(kWindowSize, kWindowSize);
  // The command line goes to GLUT but for its -geometry, which the program
  // reads and applies itself (window_geometry.h says why).
  const GeometryOption geometry = takeGeometryOption(argc, argv);
  requireGeometryFits(geometry);
  glutInit(&argc, argv);
  applyGeometry(geometry);
  // Double buffered, so a frame shows only once it is drawn whole; nothing
  // is drawn in depth, so no depth buffer.
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutCreateWindow("Morvane");
  requireRedTextures();
  settleCreatedWindow(geometry);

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

void onTimer(int /*value*/) {
  for (int n = 0; n < kSubstepsPerTick; ++n) {
    simulation.step();
  }
  glutPostRedisplay();
  // Armed after the work, so a slow machine gets fewer ticks, not a backlog.
  glutTimerFunc(kTickIntervalMs, onTimer, 0);
}

void onDisplay() {
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // The whole image anew from v's block: row 0's pointer is its start.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, kGridSize, kGridSize, 0, GL_RED, GL_FLOAT, simulation.v[0]);

  // s runs along a stored row (j, top to bottom), t across rows (i, left to
  // right), so cell (i, j) shows at column i and row j from the top left.
  // The white vertex colour lets the modulated red channel through as is.
  glColor3f(1.0F, 1.0F, 1.0F);
  glBegin(GL_POLYGON);
  glTexCoord2f(0.0F, 0.0F);
  glVertex2f(-1.0F, 1.0F);
  glTexCoord2f(1.0F, 0.0F);
  glVertex2f(-1.0F, -1.0F);
  glTexCoord2f(1.0F, 1.0F);
  glVertex2f(1.0F, -1.0F);
  glTexCoord2f(0.0F, 1.0F);
  glVertex2f(1.0F, 1.0F);
  glEnd();

  drawOverlay();
  glutSwapBuffers();
}
