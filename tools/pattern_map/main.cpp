// Draws the pattern map the README shows and writes it as PNG.
//   pattern_map OUTPUT.png [TICKS]
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pattern_map.h"
#include "progress.h"

namespace {

// f from 0.011 to 0.053 three presses apart and k from 0.042 to 0.064 two
// presses apart, with the defaults (0.029, 0.056) among them: the band where
// patterns form, with some of the dead and of the evenly lit rates around it.
// After 1000 ticks, some 20 seconds in the window, the patterns have filled
// the grid; two cells a pixel still resolve their stripes and spots.
constexpr MapSettings kReadmeMap{
    .fPresses = {.first = -18, .last = 24, .step = 3},
    .kPresses = {.first = -14, .last = 8, .step = 2},
    .ticks = 1000,
    .cellsPerPixel = 2,
    .threads = 0,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: pattern_map OUTPUT.png [TICKS]\n", stderr);
    return 2;
  }
  MapSettings settings = kReadmeMap;
  if (argc == 3) {
    char* end = nullptr;
    const long ticks = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || ticks < 1 || ticks > 1000000) {
      std::fprintf(stderr, "pattern_map: TICKS must be a whole number from 1 to 1000000, not '%s'\n", argv[2]);
      return 2;
    }
    settings.ticks = static_cast<int>(ticks);
  }

  const auto start = std::chrono::steady_clock::now();
  const MapLayout layout = mapLayout(settings);
  Progress progress("pattern map", "tiles", static_cast<long>(layout.columns) * layout.rows);
  const Surface map = renderPatternMap(settings, [&](int done, int /*total*/) { progress.update(done); });
  const cairo_status_t status = cairo_surface_write_to_png(map.get(), argv[1]);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "pattern_map: cannot write %s: %s\n", argv[1], cairo_status_to_string(status));
    return 1;
  }
  char result[160];
  std::snprintf(result, sizeof result, "wrote %s: %d tiles of %d ticks in %.1f s, one worker per core", argv[1],
                layout.columns * layout.rows, settings.ticks, seconds.count());
  progress.finish(result);
  return 0;
}
