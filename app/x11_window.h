// What the program asks of X beyond GLUT: GLUT has no call for any of it.
// Each acts on the window GLUT made, found as the drawable of the current
// GLX context, and does nothing where there is none.
#pragma once

// Before glutInit: once the connection to the X server is lost, says so in
// one line and ends the process at once with status 1. Xlib's own handler
// calls exit(), whose handlers (freeglut's among them) then use the lost
// connection from inside the call that found it lost, and Mesa's GLX holds
// a lock there that freeglut's handler takes again: the process hung for
// ever. Nothing is left to save or close by then. A request written to a
// server already gone is such a loss too, not a SIGPIPE.
void endAtOnceOnALostServer();

// The window's class, so that a desktop matches it to the menu entry
// (whose StartupWMClass names the class), and the model's icon at every
// size the menu entry has (_NET_WM_ICON), for task bars and window
// switchers.
void nameAndIconTheWindow();

// The frame a window manager has put around the window, as the manager
// reports it (_NET_FRAME_EXTENTS): how far it reaches beyond each edge;
// all 0 without a manager, or with one that reports none.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};
FrameExtents frameExtents();
