// How the program tells its user why it cannot go on.
#pragma once

// Shows one line, formatted as printf does, where the user will see it,
// and ends the program with status 1.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
[[noreturn]] void stopWith(const char* format, ...);
