// What the end-to-end tests share: the base fixture that gives each test
// its own virtual X server and starts morvane in it the same way, and
// reading back what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

// What follows starts the Linux morvane (MORVANE_BINARY, this build's); the
// Windows tests start morvane.exe under Wine and use only what comes above.
#ifdef MORVANE_BINARY
// The program under test: this build's, or the one MORVANE_E2E_BINARY
// names, such as an installed copy (tests/install) or a command
// that runs the arm64 package's program under qemu (tests/roots).
inline std::string morvaneBinary() { return pathFromEnvironmentOr("MORVANE_E2E_BINARY", MORVANE_BINARY); }

// The base of every end-to-end fixture: a virtual X server of its own of the
// given size and a connection to it, and morvane's stderr in a file of the
// test's own, kept only when the test failed, to read it then.
class MorvaneOnItsOwnScreen : public testing::Test {
 protected:
  MorvaneOnItsOwnScreen(int width, int height) : screen(width, height) {}

  void SetUp() override {
    ASSERT_TRUE(screenStarted(screen));
    display = screen.connection();
  }

  void TearDown() override {
    if (!HasFailure()) {
      std::remove(stderrPath.c_str());
    }
  }

  // Starts morvane with the given additions to its environment, arguments
  // and libraries to preload.
  void launch(const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {},
              const std::string& preload = "") {
    std::vector<std::string> variables = morvaneEnvironment(screen, preload);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<std::string> command = {morvaneBinary()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    morvane = std::make_unique<ChildProcess>(command, variables, stderrPath);
    ASSERT_TRUE(morvane->started());
  }

  VirtualDisplay screen;
  Display* display = nullptr;
  std::string stderrPath = fileForThisTest(".stderr");
  std::unique_ptr<ChildProcess> morvane;
  Window window = 0;
};
#endif  // MORVANE_BINARY
