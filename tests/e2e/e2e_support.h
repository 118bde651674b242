// What the end-to-end tests share: the base fixture that gives each test
// its own virtual X server and starts the program under test in it through
// a launcher (natively, under Wine, or in a Debian root under qemu), and
// reading back what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e_pixels.h"
#include "x11_harness.h"

// A file of its own in the test's temporary folder for the running test,
// parameterized ones included (their names hold a slash), ending in suffix.
inline std::string fileForThisTest(const std::string& suffix) {
  std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '-');
  return testing::TempDir() + "morvane-" + std::to_string(getpid()) + "-" + name + suffix;
}

// ASSERT_TRUE(optional.has_value()) in a form that clang-tidy's check of
// optional access can follow: ASSERT_TRUE hides the condition inside an
// AssertionResult, so every later *optional would be reported as
// unchecked. A message may follow with <<, as after ASSERT_TRUE.
#define ASSERT_HAS_VALUE(optional) \
  switch (0)                       \
  case 0:                          \
  default:                         \
    if ((optional).has_value()) {  \
    } else                         \
      FAIL() << #optional " holds no value. "

inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

// A path the environment variable name gives, or else the build's own.
inline std::string pathFromEnvironmentOr(const char* name, const char* built) {
  const char* path = std::getenv(name);
  return path != nullptr && *path != '\0' ? path : built;
}

// Whether the test's own X server is there to start morvane in.
inline testing::AssertionResult screenStarted(const VirtualDisplay& screen) {
  if (screen.connection() != nullptr) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the virtual X server did not start: Xvfb (Debian package xvfb) with XTest "
                                        "is needed; scripts/install-deps.sh test installs it";
}

// The environment morvane runs with on that screen, with the libraries
// given preloaded. In the sanitized build the sanitizer's runtime and Mesa's
// driver come first (tests/CMakeLists.txt says why), and the sanitizers
// leave out only the third-party findings the suppressions file names, and
// say nothing of them, so that stderr holds only what the program said.
inline std::vector<std::string> morvaneEnvironment(const VirtualDisplay& screen, const std::string& preload = "") {
#ifdef MORVANE_SANITIZER_PRELOAD
  const std::string preloaded = preload.empty() ? MORVANE_SANITIZER_PRELOAD : MORVANE_SANITIZER_PRELOAD " " + preload;
#else
  const std::string& preloaded = preload;
#endif
  std::vector<std::string> variables = {"DISPLAY=" + screen.name(),
                                        "LSAN_OPTIONS=print_suppressions=0:suppressions=" MORVANE_LSAN_SUPPRESSIONS};
  if (!preloaded.empty()) {
    variables.push_back("LD_PRELOAD=" + preloaded);
  }
  return variables;
}

// How a test starts the program under test, and how to read what it said.
// Natively: this build's morvane, or the program MORVANE_E2E_BINARY names,
// such as an installed copy (tests/install) or a command that runs the
// arm64 package's program in a Debian root under qemu (tests/roots). Under
// Wine: a morvane.exe through wine, whose standard error has Windows' line
// ends (CR LF) and a few lines of Wine's own.
struct Launcher {
  std::vector<std::string> command;      // what comes before the program's arguments
  std::vector<std::string> environment;  // added to the test's own
  bool underWine = false;
  double startSeconds = 60.0;   // for the window and its first frame, on a loaded two-core machine
  double changeSeconds = 30.0;  // for a change asked for, or an exit
};

inline Launcher wineLauncher(const std::string& exe) {
  // Wine starts slowly on a loaded machine, and waits 2 s on each close
  // without a window manager.
  return Launcher{{"/usr/bin/env", "wine", exe}, {"WINEDEBUG=-all"}, true, 90.0, 30.0};
}

// What the program said, its Windows line ends (CR LF) read as plain ones,
// without what is Wine's and not the program's: freeglut for Windows reads
// DISPLAY, which Wine sets for itself, as the name of a display device,
// fails to open it and says so in two lines.
inline std::string withoutWineNoise(const std::string& said) {
  std::string kept;
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const bool noise = (line.rfind("freeglut (", 0) == 0 && line.find("CreateDC failed") != std::string::npos) ||
                       line == "This is quite likely caused by a bad '-display' parameter";
    if (!noise) {
      kept += line + "\n";
    }
  }
  return kept;
}

#ifdef MORVANE_BINARY
// The program under test: this build's, or the one MORVANE_E2E_BINARY names.
inline std::string morvaneBinary() { return pathFromEnvironmentOr("MORVANE_E2E_BINARY", MORVANE_BINARY); }
inline Launcher nativeLauncher() { return Launcher{{morvaneBinary()}, {}}; }
#endif  // MORVANE_BINARY

// The base of every end-to-end fixture: a virtual X server of its own of the
// given size and a connection to it, the program started there by the
// launcher given, and its stderr in a file of the test's own, kept only when
// the test failed, to read it then.
class MorvaneOnItsOwnScreen : public testing::Test {
 protected:
  MorvaneOnItsOwnScreen(int width, int height, Launcher how) : screen(width, height), launcher(std::move(how)) {}

  void SetUp() override {
    ASSERT_TRUE(screenStarted(screen));
    display = screen.connection();
  }

  void TearDown() override {
    morvane.reset();
    if (!HasFailure()) {
      std::remove(stderrPath.c_str());
    }
  }

  // Starts the program with the given additions to its environment,
  // arguments and libraries to preload.
  void launch(const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {},
              const std::string& preload = "") {
    std::vector<std::string> variables;
    if (launcher.underWine) {
      variables = {"DISPLAY=" + screen.name()};
    } else {
      variables = morvaneEnvironment(screen, preload);
    }
    variables.insert(variables.end(), launcher.environment.begin(), launcher.environment.end());
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<std::string> command = launcher.command;
    command.insert(command.end(), arguments.begin(), arguments.end());
    morvane = std::make_unique<ChildProcess>(command, variables, stderrPath);
    ASSERT_TRUE(morvane->started());
  }

  // What the program has said on stderr so far.
  std::string said() const {
    const std::string text = readFile(stderrPath);
    return launcher.underWine ? withoutWineNoise(text) : text;
  }

  // Starts the program and waits for its window and its first frame.
  void launchAndWaitForTheField(const std::vector<std::string>& arguments = {}) {
    ASSERT_NO_FATAL_FAILURE(launch({}, arguments));
    ASSERT_TRUE(waitFor([&] { return (window = findWindowByTitle(display, "Morvane")) != 0 || !morvane->running(); },
                        launcher.startSeconds) &&
                window != 0)
        << "no window titled Morvane appeared; the program said:\n"
        << said();
    // The first frame is drawn once the first display has run.
    ASSERT_TRUE(
        waitForFrame([](const Image& image) { return !boxOf(image, isPatternPixel).empty(); }, launcher.startSeconds))
        << "the field never showed";
  }

  // Captures a frame of the window into frame; whether it passes.
  template <typename Pass>
  bool frameWith(Pass pass) {
    std::optional<Image> image = captureWindow(display, window);
    if (!image) {
      return false;
    }
    frame = std::move(*image);
    return pass(frame);
  }
  // Captures frames until one passes or the time given (by default, the
  // launcher's for a change) has passed; the last frame captured stays in
  // frame.
  template <typename Pass>
  bool waitForFrame(Pass pass, double seconds = 0.0) {
    return waitFor([&] { return frameWith(pass); }, seconds > 0.0 ? seconds : launcher.changeSeconds);
  }

  // Checks that the program ends within the launcher's time for a change
  // with the status expected.
  void expectExit(int expected) {
    const std::optional<int> status = morvane->waitForExit(launcher.changeSeconds);
    ASSERT_HAS_VALUE(status) << "still running";
    if (launcher.underWine && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) {
      // wineserver kills a process with SIGKILL when all its Windows
      // threads have ended but its Unix side has not exited within about
      // half a second, as on a loaded machine while the host's GL library
      // tears down: the program did end, with a status Wine then keeps to
      // itself (docs/known-issues.md). Nothing else here sends SIGKILL
      // before this wait is over.
      std::cerr << "note: ended by wineserver's SIGKILL once its threads had ended; its exit status is not known\n";
      return;
    }
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == expected) << "wait status " << *status << "; said:\n"
                                                                        << said();
  }

  VirtualDisplay screen;
  Launcher launcher;
  Display* display = nullptr;
  std::string stderrPath = fileForThisTest(".stderr");
  std::unique_ptr<ChildProcess> morvane;
  Window window = 0;
  Image frame;
};
