// The two callbacks that run the model and show it, once set up by
// runMorvane: the timer advances it a tick, the display draws v.
// Emscripten has GLUT only as GL/glut.h; freeglut's Windows build installs no GL/glut.h.
#ifdef __EMSCRIPTEN__
#include <GL/glut.h>
#else
#include <GL/freeglut.h>
#endif

#include "app.h"
#include "global.h"

unsigned int setUpFieldTexture() {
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
  return fieldTexture;
}

void onTimer(int /*value*/) {
  simulation.advanceTicks(1);
  glutPostRedisplay();
  // Armed after the work, so a slow machine gets fewer ticks, not a backlog.
  glutTimerFunc(kTickIntervalMs, onTimer, 0);
}

void onDisplay() {
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  // The whole image anew from v's block: row 0's pointer is its start.
  // GL clamps each value into the red channel (shown_v.h).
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
