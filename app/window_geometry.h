// The window's size and place from a -geometry option that the program
// reads itself (geometry.h) and glutInit never sees: glutInit's own reading
// copies a width and height over the window size even when the geometry
// has none ("+10+10", "x100"), from variables left unset, and wraps numbers
// that do not fit. Here: refusals of sizes the window system or OpenGL
// cannot give, and the GLUT calls that apply the rest.
#pragma once

#include "geometry.h"

// The window system's limits on a window's side, and the words that name
// them in the refusals.
#ifdef _WIN32
// Windows reports the pointer's place in a window as signed 16-bit
// coordinates (WM_MOUSEMOVE), so beyond that a drag could not reach.
constexpr unsigned int kLargestWindowSide = 32767;
constexpr const char* kWindowSideLimit = "Windows windows have 1 to 32767 pixels a side";
constexpr const char* kOffsetLimit = "Windows places windows from -32768 to 32767 pixels";
#else
constexpr unsigned int kLargestWindowSide = 65535;  // X carries a side in 16 bits
constexpr const char* kWindowSideLimit = "X windows have 1 to 65535 pixels a side";
constexpr const char* kOffsetLimit = "X places windows from -32768 to 32767 pixels";
#endif

// Stops with one line on stderr and status 1 when the option asks for a
// number that does not fit (an offset beyond the window system's places
// among them), for a side beyond the window system's limit, or for a size
// with a side of 0. Needs no display, so it runs before
// glutInit.
void requireGeometryFits(const GeometryOption& option);

// After glutInit: sizes the window as asked, or 600 × 600 when the option
// gives no width and height both, and places it at the offsets, measuring
// those from the right or bottom edge with that size; stops with one line
// and status 1 when that puts an edge beyond the window system's places.
void applyGeometry(const GeometryOption& option);

// Once the window and its context exist: stops with one line and status 1
// when the size asked for is beyond the largest viewport, grows a window
// asked larger than the screen to its size, and moves the window to a
// place with a negative coordinate, which applyGeometry could not ask GLUT
// for. On X, a place counted from a far edge is asked for again with the
// frame a window manager put around the window, so that the frame, not the
// window inside it, is flush with that edge.
void settleCreatedWindow(const GeometryOption& option);
