// The program's set-up in a browser page, in place of run.cpp: the same
// steps, less what a page does not have. The page hands over no command
// line worth reading and places the canvas itself, so there is no
// -geometry; the context is WebGL 2, whose version string names OpenGL ES,
// and the page has checked for it before loading the program. Pointer and
// keyboard reach the callbacks through the page's own listeners
// (web/morvane_gl.js), since Emscripten's GLUT reports the previous pointer
// position to a motion callback and key codes, not typed characters, to a
// keyboard callback.
#include <GL/glut.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "app.h"
#include "simulation.h"

// The overlay names its font as desktop GLUT does, by the address of this
// object; web/morvane_gl.js draws the glyphs and has the one font.
void* glutBitmapHelvetica18 = nullptr;

extern "C" {
// From web/morvane_gl.js: forwards the canvas's pointer drags and typed
// characters to the two entry points below.
void morvaneWebListen();

// A typed character, as GLUT's keyboard callback takes it.
EMSCRIPTEN_KEEPALIVE void morvaneWebKey(int key) { onKeyboard(static_cast<unsigned char>(key), 0, 0); }
// The pointer's position in CSS pixels from the canvas's top-left corner,
// moved with a button held.
EMSCRIPTEN_KEEPALIVE void morvaneWebMotion(int x, int y) { onMotion(x, y); }
}

int runMorvane(int argc, char** argv) {
  // The canvas holds a device pixel for each of the screen's, so the field
  // and the text stay sharp on a high-density screen; the page keeps its
  // size at 600 CSS pixels.
  const auto pixels = static_cast<int>(std::lround(kWindowSize * emscripten_get_device_pixel_ratio()));
  glutInitWindowSize(pixels, pixels);
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
  glutCreateWindow("Morvane");

  // The display and the timer through GLUT; the input through the page.
  glutDisplayFunc(onDisplay);
  glutTimerFunc(kTickIntervalMs, onTimer, 0);
  morvaneWebListen();

  // The same GL state as on the desktop.
  GLuint fieldTexture = setUpFieldTexture();

  // Returns to the browser, which then runs the callbacks; the page lives
  // on after main.
  glutMainLoop();

  glDeleteTextures(1, &fieldTexture);
  return 0;
}
