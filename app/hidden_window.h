// The program's window taken off the screen before a refusal of the
// context's shows its message box on Windows.
#pragma once

// Hides the window of the current GL context. freeglut shows the window as
// soon as it creates it and destroys it only at exit, and its own
// glutHideWindow acts only from its main loop, which a refusal never
// reaches: without this the box would stand over an empty black window.
void hideTheWindowOfTheContext();
