// Draws the program's icon from the model at the sizes desktops look for,
// as a hicolor icon theme tree:
//   morvane_icon DIRECTORY NAME [TICKS LEFT TOP CELLS]
// writes DIRECTORY/<size>x<size>/apps/NAME.png for each size. The optional
// numbers try another moment and square of the field in place of the
// icon's own.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "icon.h"
#include "simulation.h"

namespace {

bool parseNumber(const char* text, int low, int high, int& number) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) {
    return false;
  }
  number = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int ticks = kIconTicks;
  IconView view = kIconView;
  if (argc == 7) {
    if (!parseNumber(argv[3], 0, 1000000, ticks) || !parseNumber(argv[4], 0, kGridSize - 1, view.left) ||
        !parseNumber(argv[5], 0, kGridSize - 1, view.top) ||
        !parseNumber(argv[6], 1, kGridSize - std::max(view.left, view.top), view.cells)) {
      std::fputs("morvane_icon: TICKS from 0 to 1000000, and a square LEFT TOP CELLS inside the grid\n", stderr);
      return 2;
    }
  } else if (argc != 3) {
    std::fputs("usage: morvane_icon DIRECTORY NAME [TICKS LEFT TOP CELLS]\n", stderr);
    return 2;
  }

  Simulation simulation;
  simulation.advanceTicks(ticks);

  for (const int size : kIconSizes) {
    const std::filesystem::path folder =
        std::filesystem::path(argv[1]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = (folder / (std::string(argv[2]) + ".png")).string();
    if (error || !writeIconPng(renderIcon(simulation, view, size), path.c_str())) {
      std::fprintf(stderr, "morvane_icon: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
  }
  return 0;
}
