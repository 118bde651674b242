// How the program tells its user why it cannot go on.
#pragma once

// Shows one line, formatted as printf does, where the user will see it,
// and ends the program with status 1.
[[noreturn]] [[gnu::format(printf, 1, 2)]] void stopWith(const char* format, ...);
