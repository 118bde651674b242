// Takes a picture of the running simulator for the documentation: starts a
// virtual X server and the program in it, types some keys, lets the model
// run an exact number of ticks, and writes the window's pixels to a PNG.
//   morvane_screenshot PROGRAM OUTPUT.png KEYS TICKS
// KEYS are typed one by one as the keys of those characters ("" for none).
// The ticks are counted from the last i of KEYS (the restart), or from the
// start when KEYS is empty, by the tick-limit shim preloaded into the
// program, which then stops the model: the picture is the same on every run.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "key_bindings.h"
#include "progress.h"
#include "x11_harness.h"

namespace {

// Without a new tick for this long, the program is taken to be stuck.
constexpr double kStallSeconds = 60.0;

int fail(const std::string& message) {
  std::fprintf(stderr, "morvane_screenshot: %s\n", message.c_str());
  return EXIT_FAILURE;
}

// Reads the shim's report as it grows: whole lines only, each once.
class ReportReader {
 public:
  explicit ReportReader(std::string reportPath) : path(std::move(reportPath)) {}

  // The whole lines written since the last call.
  std::vector<std::string> newLines() {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(consumed));
    std::vector<std::string> lines;
    std::string line;
    // A last line without its newline is still being written.
    while (std::getline(in, line) && !in.eof()) {
      consumed += line.size() + 1;
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::string path;
  std::size_t consumed = 0;
};

// A new empty file of this process's own in the temporary directory
// ($TMPDIR or /tmp) for the shim's report; empty when none can be made, so
// that nothing is written under a name another user could have planted.
std::string temporaryPath() {
  std::string name = std::filesystem::temp_directory_path() / "morvane-screenshot-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    return {};
  }
  close(fd);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    return fail("usage: morvane_screenshot PROGRAM OUTPUT.png KEYS TICKS");
  }
  const std::string program = argv[1];
  const std::string output = argv[2];
  const std::string keys = argv[3];
  char* end = nullptr;
  const long ticks = std::strtol(argv[4], &end, 10);
  if (end == argv[4] || *end != '\0' || ticks < 1) {
    return fail(std::string("TICKS must be a whole number from 1, not '") + argv[4] + "'");
  }
  // A key after the last restart would land after a varying number of
  // ticks, and so would any key at all without a restart.
  if (!keys.empty() && static_cast<unsigned char>(keys.back()) != kResetKey) {
    return fail(std::string("KEYS must end with ") + static_cast<char>(kResetKey) +
                " (the restart), so that the ticks count from a known state: '" + keys + "'");
  }
  const auto restarts = std::count(keys.begin(), keys.end(), static_cast<char>(kResetKey));

  const VirtualDisplay screen(800, 800);
  Display* display = screen.connection();
  if (display == nullptr) {
    return fail("the virtual X server (Xvfb) did not start");
  }
  const std::string reportPath = temporaryPath();
  if (reportPath.empty()) {
    return fail(std::string("cannot make a temporary file: ") + std::strerror(errno));
  }
  ChildProcess morvane({program},
                       {"DISPLAY=" + screen.name(), std::string("LD_PRELOAD=") + MORVANE_TICK_LIMIT_SHIM,
                        "MORVANE_TICK_LIMIT=" + std::to_string(ticks),
                        "MORVANE_TICK_RESTARTS=" + std::to_string(restarts), "MORVANE_TICK_REPORT=" + reportPath},
                       "/dev/stderr");
  const int status = [&] {
    Window window = 0;
    if (!waitFor([&] { return (window = findWindowByTitle(display, "Morvane")) != 0 || !morvane.running(); }, 30.0) ||
        window == 0) {
      return fail("no window titled Morvane appeared");
    }
    // Keys typed before the window is viewable would be lost, so wait for
    // the first drawn frame: the reset pattern's seed shows in red.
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

    const std::size_t slash = output.find_last_of('/');
    Progress progress("screenshot " + output.substr(slash == std::string::npos ? 0 : slash + 1), "ticks", ticks);
    ReportReader report(reportPath);
    bool shown = false;
    const auto advanced = [&] {
      const std::vector<std::string> lines = report.newLines();
      for (const std::string& line : lines) {
        std::istringstream fields(line);
        std::string what;
        long count = 0;
        fields >> what >> count;
        if (what == "tick") {
          progress.update(count);
        }
        shown = shown || what == "shown";
      }
      return !lines.empty() || !morvane.running();
    };
    while (!shown) {
      if (!waitFor(advanced, kStallSeconds) || !morvane.running()) {
        return fail("the program stopped ticking before " + std::to_string(ticks) + " ticks");
      }
    }

    // The model no longer moves, so two captures in a row agree once the
    // frame has settled in the server.
    std::optional<Image> image;
    const auto settled = [&] {
      std::optional<Image> next = captureWindow(display, window);
      const bool same = next && image && next->pixels == image->pixels;
      image = std::move(next);
      return same;
    };
    if (!waitFor(settled, 10.0, 0.05) || !writePng(*image, output)) {
      return fail("could not capture the window into " + output);
    }
    progress.finish("wrote " + output + " after " + std::to_string(ticks) + " ticks");
    requestClose(display, window);
    morvane.waitForExit(10.0);
    return EXIT_SUCCESS;
  }();
  std::remove(reportPath.c_str());
  return status;
}
