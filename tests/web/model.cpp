// The model the browser tests hold the page to: the same core and the same
// input callbacks as the page, run under node without a window. Each
// argument is one event, in order:
//   tick:N     N timer ticks (20 sub-steps each)
//   key:C      the keyboard callback with the character code C
//   motion:X,Y the motion callback at pointer position (X, Y)
// Prints the red level the window shows for each cell, 0 to 255, one line
// of 200 numbers for each j (top to bottom), i left to right.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app.h"
#include "global.h"
#include "shown_v.h"

int main(int argc, char** argv) {
  for (int n = 1; n < argc; ++n) {
    const char* event = argv[n];
    int x = 0;
    int y = 0;
    if (std::strncmp(event, "tick:", 5) == 0) {
      simulation.advanceTicks(std::atol(event + 5));
    } else if (std::strncmp(event, "key:", 4) == 0) {
      onKeyboard(static_cast<unsigned char>(std::atoi(event + 4)), 0, 0);
    } else if (std::sscanf(event, "motion:%d,%d", &x, &y) == 2) {
      onMotion(x, y);
    } else {
      std::fprintf(stderr, "model: unknown event '%s'\n", event);
      return 2;
    }
  }
  for (int j = 0; j < kGridSize; ++j) {
    for (int i = 0; i < kGridSize; ++i) {
      std::printf(i == 0 ? "%d" : " %d", redLevel(shownV(simulation.v[i][j])));
    }
    std::printf("\n");
  }
  return 0;
}
