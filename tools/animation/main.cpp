// Writes the animation the README shows: the seed growing into the maze at
// the default rates, as the window shows it.
//   animation OUTPUT.gif
#include <cstdio>
#include <string>

#include "animation.h"
#include "progress.h"
#include "simulation.h"

namespace {

// A frame every 3 ticks for 318 ticks: the seed splits into stripes that
// fold and branch, and by some 250 ticks the maze fills the window. 5
// hundredths of a second a frame is the window's own pace of some 59 ticks
// a second (3 ticks in 51 ms); the finished maze stays 3 seconds. Every
// frame changes nearly everywhere by a level or two of red, so each adds
// some 15 kB: 107 frames keep the file under 2 MB.
constexpr AnimationSettings kReadmeAnimation{
    .f = kDefaultF,
    .k = kDefaultK,
    .frames = 107,
    .ticksPerFrame = 3,
    .delayCs = 5,
    .lastDelayCs = 300,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: animation OUTPUT.gif\n", stderr);
    return 2;
  }
  const std::string output = argv[1];
  Progress progress("animation", "frames", kReadmeAnimation.frames);
  const std::string error = writeAnimation(output, kReadmeAnimation, [&](int done) { progress.update(done); });
  if (!error.empty()) {
    std::fprintf(stderr, "animation: %s\n", error.c_str());
    return 1;
  }
  progress.finish("wrote " + output + ": " + std::to_string(kReadmeAnimation.frames) + " frames, one every " +
                  std::to_string(kReadmeAnimation.ticksPerFrame) + " ticks");
  return 0;
}
