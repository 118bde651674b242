// The window: GLUT callbacks that drive, show and steer the global
// simulation, and the rate overlay drawn over the field.
#pragma once

#include <string>

// Where the window opens, in screen pixels from the top-left corner.
constexpr int kWindowX = 100;
constexpr int kWindowY = 100;
// Delay from the end of one timer tick's work to the next tick.
constexpr unsigned int kTickIntervalMs = 16;

// The program's set-up and run: initialises GLUT with the command line,
// opens the window, registers the callbacks and enters GLUT's loop, which
// ends the process when the window closes. main calls it alone; the tests
// call it against the recording stand-in for GL and GLUT.
int runMorvane(int argc, char** argv);

// The GL state the display relies on, set once before the main loop: the
// clear colour, texturing on, and the one texture of the field, made and
// bound for the whole run. Returns that texture, for deleting after the loop.
unsigned int setUpFieldTexture();

// Display callback: shows v as a red texture over the whole window, then
// the overlay, then swaps buffers.
void onDisplay();
// Timer callback: advances the model by one tick of sub-steps, asks for a
// redisplay and re-arms itself. The value is ignored.
void onTimer(int value);
// Motion callback (pointer moved with a button held): erases the patch at
// the grid cell under the pointer.
void onMotion(int x, int y);
// Keyboard callback: nudges one rate or restarts the pattern; every other
// key is ignored. The pointer position is ignored.
void onKeyboard(unsigned char key, int x, int y);

// Draws the key legend and the current rates in the upper-left corner.
void drawOverlay();
// Draws one line of text at normalized device height y, untextured.
void drawOverlayLine(float y, std::string text);
