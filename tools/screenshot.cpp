// Takes a picture of the running simulator for the documentation: starts a
// virtual X server and the program in it, types some keys, lets the model
// run, and writes the window's pixels to a PNG.
//   morvane_screenshot PROGRAM OUTPUT.png KEYS SECONDS
// KEYS are typed one by one as the keys of those characters ("" for none).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x11_harness.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "morvane_screenshot: %s\n", message.c_str());
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    return fail("usage: morvane_screenshot PROGRAM OUTPUT.png KEYS SECONDS");
  }
  const std::string program = argv[1];
  const std::string output = argv[2];
  const std::string keys = argv[3];
  const double seconds = std::strtod(argv[4], nullptr);

  const VirtualDisplay screen(800, 800);
  Display* display = screen.connection();
  if (display == nullptr) {
    return fail("the virtual X server (Xvfb) did not start");
  }
  ChildProcess morvane({program}, {"DISPLAY=" + screen.name()}, "/dev/stderr");
  Window window = 0;
  if (!waitFor([&] { return (window = findWindowByTitle(display, "Morvane")) != 0; }, 30.0)) {
    return fail("no window titled Morvane appeared");
  }
  // Keys typed before the window is viewable would be lost, so wait for the
  // first drawn frame: the reset pattern's seed shows in red.
  const auto drawn = [&] {
    const auto image = captureWindow(display, window);
    return image && std::any_of(image->pixels.begin(), image->pixels.end(), [](std::uint32_t pixel) {
             return redOf(pixel) > 0 && greenOf(pixel) == 0 && blueOf(pixel) == 0;
           });
  };
  if (!waitFor(drawn, 30.0)) {
    return fail("the window never showed the field");
  }
  focusWindow(display, window);
  for (const char key : keys) {
    if (!typeKey(display, std::string(1, key))) {
      return fail(std::string("no key for '") + key + "'");
    }
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const auto image = captureWindow(display, window);
  if (!image || !writePng(*image, output)) {
    return fail("could not capture the window into " + output);
  }
  requestClose(display, window);
  morvane.waitForExit(10.0);
  return EXIT_SUCCESS;
}
