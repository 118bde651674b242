// The fixture of the tests of morvane.exe under Wine (wine_window_test.cpp,
// the build's exe; wine_installer_test.cpp, the installed one and its
// installer): each test in a virtual X server of its own, driven and read
// back like the Linux program, on the same fixture with Wine's launcher
// (tests/e2e/e2e_support.h). Wine places a window's frame, not its client
// area, where the program asks, as Windows does: the client area's offset
// from the frame is measured once from a plain start.
// The Windows checks (tests/windows) build the exe, boot a Wine prefix and run
// these with MORVANE_WINDOWS_EXE and WINEPREFIX set.
#pragma once

// GoogleTest comes first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "x11_harness.h"

inline std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// The exe under test.
inline std::string windowsExe() { return environmentValue("MORVANE_WINDOWS_EXE"); }

// A program of the real core whose grids can never be allocated, from the
// Windows build of the core's tests.
inline std::string gridsNeverAllocatedExe() { return environmentValue("MORVANE_WINDOWS_GRIDS_NEVER_ALLOCATED_EXE"); }

// A top-level window whose name passes the test, given with its size;
// 0 when none does. Wine maps each of its windows as a child of the root.
inline Window findTopLevel(Display* display,
                           const std::function<bool(const std::string&, const WindowGeometry&)>& pass) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  Window found = 0;
  for (unsigned int n = 0; n < count && found == 0; ++n) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[n], &name) != 0 && name != nullptr &&
        XGetWindowAttributes(display, children[n], &attributes) != 0 && attributes.map_state == IsViewable &&
        pass(name, WindowGeometry{attributes.x, attributes.y, attributes.width, attributes.height})) {
      found = children[n];
    }
    if (name != nullptr) {
      XFree(name);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

// A message box titled Morvane: smaller than the program's own window of
// that title.
inline bool isMorvanesBox(const std::string& name, const WindowGeometry& size) {
  return name == "Morvane" && size.width < 600 && size.height < 400;
}

class WineWindow : public MorvaneOnItsOwnScreen {
 protected:
  WineWindow() : MorvaneOnItsOwnScreen(1400, 1400, wineLauncher(windowsExe())) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MorvaneOnItsOwnScreen::SetUp());
    ASSERT_FALSE(windowsExe().empty() || environmentValue("WINEPREFIX").empty())
        << "set MORVANE_WINDOWS_EXE and WINEPREFIX; ctest -L windows runs this test";
  }

  // What any Windows program the test starts runs with: the test's own
  // screen and Wine's quiet.
  std::vector<std::string> wineEnvironment() const {
    std::vector<std::string> variables = {"DISPLAY=" + screen.name()};
    variables.insert(variables.end(), launcher.environment.begin(), launcher.environment.end());
    return variables;
  }

  // Started as Explorer and the Start Menu start a program: by the shell
  // (ShellExecuteEx, through Wine's start, which waits and hands on the
  // status), with no console or standard error of its own to write to.
  void launchFromTheShell(const std::vector<std::string>& environment, const std::vector<std::string>& arguments,
                          const std::string& exe = windowsExe()) {
    std::vector<std::string> command = {"/usr/bin/env", "wine", "start", "/wait", "/unix", exe};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = wineEnvironment();
    variables.insert(variables.end(), environment.begin(), environment.end());
    morvane = std::make_unique<ChildProcess>(command, variables, stderrPath);
    ASSERT_TRUE(morvane->started());
  }

  WindowGeometry geometry() {
    const std::optional<WindowGeometry> found = windowGeometry(display, window);
    EXPECT_TRUE(found.has_value());
    return found.value_or(WindowGeometry{0, 0, 0, 0});
  }

  void closeAndExpectStatus(int expected) {
    requestClose(display, window);
    expectExit(expected);
  }

  // Where the client area lies from the frame's top-left corner: measured
  // once, from the window at its own place (100, 100).
  WindowGeometry clientOffset() {
    static std::optional<WindowGeometry> offset;
    if (!offset) {
      launchAndWaitForTheField();
      const WindowGeometry client = geometry();
      offset = WindowGeometry{client.x - 100, client.y - 100, client.width, client.height};
      closeAndExpectStatus(0);
      morvane.reset();
    }
    return *offset;
  }
};
