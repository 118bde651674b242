// How the program tells its user why it cannot go on. The core stops
// through it when its grids cannot be had, the program for its refusals.
#pragma once

// Shows one line, formatted as printf does, where the user will see it,
// and ends the program with status 1.
[[noreturn]] [[gnu::format(printf, 1, 2)]] void stopWith(const char* format, ...);

// Tells the user one line that does not stop the program: at once where the
// user reads standard error; where nobody does (a Windows program started
// from the Start Menu), it is kept and shown with the line of a stopWith
// that follows, since a box for each would interrupt a program that works.
[[gnu::format(printf, 1, 2)]] void warnWith(const char* format, ...);
