// What the end-to-end tests share: starting morvane in their virtual X
// server the same way, and reading back what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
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
