// The Windows morvane.exe under Wine, in one virtual X server for the whole
// run, driven and read back like the Linux program (tests/e2e). Wine places
// a window's frame, not its client area, where the program asks, as
// Windows does: the client area's offset from the frame is measured once
// from a plain start, and the -geometry cases are checked with it.
// scripts/test-windows.sh builds the exe, boots the Wine prefix and runs
// this with MORVANE_WINDOWS_EXE and WINEPREFIX set.
// GoogleTest comes first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_pixels.h"
#include "e2e_support.h"
#include "x11_harness.h"

namespace {

// Wine starts slowly on a loaded machine, and waits 2 s on each close
// without a window manager.
constexpr double kStartSeconds = 90.0;
constexpr double kChangeSeconds = 30.0;

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// What the program said, its Windows line ends (CR LF) read as plain ones,
// without what is Wine's and not the program's: freeglut for Windows reads
// DISPLAY, which Wine sets for itself, as the name of a display device,
// fails to open it and says so in two lines.
std::string withoutWineNoise(const std::string& said) {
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

// A top-level window whose name passes the test, given with its size;
// 0 when none does. Wine maps each of its windows as a child of the root.
Window findTopLevel(Display* display, const std::function<bool(const std::string&, const WindowGeometry&)>& pass) {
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
bool isMorvanesBox(const std::string& name, const WindowGeometry& size) {
  return name == "Morvane" && size.width < 600 && size.height < 400;
}

class WineWindow : public testing::Test {
 protected:
  static void SetUpTestSuite() { screen = std::make_unique<VirtualDisplay>(1400, 1400); }
  static void TearDownTestSuite() { screen.reset(); }

  void SetUp() override {
    ASSERT_TRUE(screenStarted(*screen));
    ASSERT_FALSE(exe.empty() || environmentValue("WINEPREFIX").empty())
        << "set MORVANE_WINDOWS_EXE and WINEPREFIX; scripts/test-windows.sh runs this test";
    display = screen->connection();
  }

  void TearDown() override {
    morvane.reset();
    if (!HasFailure()) {
      std::remove(stderrPath.c_str());
    }
  }

  void launch(const std::vector<std::string>& environment = {}, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> variables = {"DISPLAY=" + screen->name(), "WINEDEBUG=-all"};
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<std::string> command = {"/usr/bin/env", "wine", exe};
    command.insert(command.end(), arguments.begin(), arguments.end());
    morvane = std::make_unique<ChildProcess>(command, variables, stderrPath);
    ASSERT_TRUE(morvane->started());
  }

  // Started as Explorer and the Start Menu start a program: by the shell
  // (ShellExecuteEx, through Wine's start, which waits and hands on the
  // status), with no console or standard error of its own to write to.
  void launchFromTheShell(const std::vector<std::string>& environment, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"/usr/bin/env", "wine", "start", "/wait", "/unix", exe};
    command.insert(command.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = {"DISPLAY=" + screen->name(), "WINEDEBUG=-all"};
    variables.insert(variables.end(), environment.begin(), environment.end());
    morvane = std::make_unique<ChildProcess>(command, variables, stderrPath);
    ASSERT_TRUE(morvane->started());
  }

  std::string said() { return withoutWineNoise(readFile(stderrPath)); }

  void launchAndWaitForTheField(const std::vector<std::string>& arguments = {}) {
    ASSERT_NO_FATAL_FAILURE(launch({}, arguments));
    ASSERT_TRUE(waitFor([&] { return (window = findWindowByTitle(display, "Morvane")) != 0 || !morvane->running(); },
                        kStartSeconds) &&
                window != 0)
        << "no window titled Morvane appeared; morvane.exe said:\n"
        << said();
    ASSERT_TRUE(
        waitFor([&] { return frameWith([](const Image& image) { return !boxOf(image, isPatternPixel).empty(); }); },
                kStartSeconds))
        << "the field never showed";
  }

  template <typename Pass>
  bool frameWith(Pass pass) {
    std::optional<Image> image = captureWindow(display, window);
    if (!image) {
      return false;
    }
    frame = std::move(*image);
    return pass(frame);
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
  void expectExit(int expected) {
    const std::optional<int> status = morvane->waitForExit(kChangeSeconds);
    ASSERT_HAS_VALUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == expected) << "wait status " << *status << "; said:\n"
                                                                        << said();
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

  static std::unique_ptr<VirtualDisplay> screen;
  std::string exe = environmentValue("MORVANE_WINDOWS_EXE");
  Display* display = nullptr;
  std::string stderrPath = fileForThisTest(".stderr");
  std::unique_ptr<ChildProcess> morvane;
  Window window = 0;
  Image frame;
};

std::unique_ptr<VirtualDisplay> WineWindow::screen;

// 600 × 600 inside a frame of Windows' own (left border, title bar) whose
// corner is at (100, 100); the seed in red, the overlay upper left.
TEST_F(WineWindow, OpensItsFrameAtItsPlaceWithTheFieldAndTheOverlay) {
  const WindowGeometry offset = clientOffset();
  EXPECT_EQ(offset.width, 600);
  EXPECT_EQ(offset.height, 600);
  EXPECT_GE(offset.x, 0);
  EXPECT_LT(offset.x, 40);
  EXPECT_GT(offset.y, offset.x) << "no title bar above the client area";
  EXPECT_LT(offset.y, 80);

  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  EXPECT_EQ(strayPixels(frame), 0);
  const Box pattern = boxOf(frame, isPatternPixel);
  EXPECT_NEAR((pattern.left + pattern.right) / 2.0, 359.5, 12.0) << pattern;
  EXPECT_NEAR((pattern.top + pattern.bottom) / 2.0, 194.5, 12.0) << pattern;
  const Box overlay = boxOf(frame, isOverlayPixel);
  EXPECT_NEAR(overlay.left, 30, 3) << overlay;
  EXPECT_NEAR(overlay.bottom, 126, 4) << overlay;
  // The window manager's close ends the program with status 0.
  closeAndExpectStatus(0);
  EXPECT_EQ(said(), "");
}

// A bound key changes its rate's line of the overlay and no other; an
// unbound one changes nothing.
TEST_F(WineWindow, KeysChangeTheirRateInTheOverlay) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  std::vector<std::string> before;
  for (int line = 1; line <= 5; ++line) {
    before.push_back(overlayLine(frame, line));
  }
  focusWindow(display, window);
  ASSERT_TRUE(typeKey(display, "p"));
  ASSERT_TRUE(typeKey(display, "1"));
  EXPECT_TRUE(waitFor([&] { return frameWith([&](const Image& image) { return overlayLine(image, 2) != before[1]; }); },
                      kChangeSeconds))
      << "the f line did not change after the key 1";
  for (const int line : {1, 3, 4, 5}) {
    EXPECT_EQ(overlayLine(frame, line), before[static_cast<std::size_t>(line - 1)]) << "line " << line;
  }
  closeAndExpectStatus(0);
}

// The drag along row 300 (e2e_pixels.h) clears a band of the pattern.
TEST_F(WineWindow, DragClearsABandOfThePattern) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  ASSERT_TRUE(waitFor([&] { return frameWith(patternAcrossTheMiddle); }, kStartSeconds))
      << "the pattern never filled the window";
  const BandDrag drag = dragAcrossTheMiddle(display, window, kChangeSeconds);
  EXPECT_TRUE(drag.cleared) << "mean red in the band " << drag.band << ", around it " << drag.around;
  closeAndExpectStatus(0);
}

// Mesa can be told to offer an older context than the driver has, as
// Windows' own OpenGL 1.1 renderer would.
TEST_F(WineWindow, ContextOlderThanOpenGlThreeStopsWithOneLineAndStatusOne) {
  ASSERT_NO_FATAL_FAILURE(launch({"MESA_GL_VERSION_OVERRIDE=2.1"}));
  ASSERT_NO_FATAL_FAILURE(expectExit(1));
  const std::string line = said();
  EXPECT_EQ(line.find("morvane: needs OpenGL 3.0 or later, but this computer's graphics driver offers only OpenGL 2.1"),
            0U)
      << line;
  EXPECT_NE(line.find("; install or update the driver of the computer's graphics card"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}

// freeglut's own refusals (an option with no value) are the program's at a
// console too: one line in its words, and status 1.
TEST_F(WineWindow, FreeglutsRefusalIsOneLineOfTheProgramsAndStatusOne) {
  ASSERT_NO_FATAL_FAILURE(launch({}, {"-display"}));
  ASSERT_NO_FATAL_FAILURE(expectExit(1));
  EXPECT_EQ(said(), "morvane: -display parameter must be followed by display name\n");
}

// Started from the Start Menu, where nobody reads standard error, every
// kind of refusal shows in a message box: freeglut's, the program's own,
// OpenGL's. Closing the box ends the program with status 1.
struct StartMenuCase {
  std::string label;
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
};

void PrintTo(const StartMenuCase& c, std::ostream* out) { *out << c.label; }

class WineStartMenu : public WineWindow, public testing::WithParamInterface<StartMenuCase> {};

TEST_P(WineStartMenu, RefusalShowsInABoxAndClosingItEndsWithStatusOne) {
  ASSERT_NO_FATAL_FAILURE(launchFromTheShell(GetParam().environment, GetParam().arguments));
  Window box = 0;
  ASSERT_TRUE(waitFor([&] { return (box = findTopLevel(display, isMorvanesBox)) != 0 || !morvane->running(); },
                      kStartSeconds) &&
              box != 0)
      << "no message box appeared; the start said:\n"
      << said();
  requestClose(display, box);
  ASSERT_NO_FATAL_FAILURE(expectExit(1));
  EXPECT_EQ(said(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, WineStartMenu,
                         testing::Values(StartMenuCase{"FreeglutDisplayWithNoValue", {}, {"-display"}},
                                         StartMenuCase{"FreeglutGeometryWithNoValue", {}, {"-geometry"}},
                                         StartMenuCase{"GeometryBeyondWindows", {}, {"-geometry", "40000x100"}},
                                         StartMenuCase{"OpenGlOlderThanThree", {"MESA_GL_VERSION_OVERRIDE=2.1"}, {}}),
                         [](const testing::TestParamInfo<StartMenuCase>& row) { return row.param.label; });

// The installed program, from the silent install that
// scripts/test-windows.sh makes (MORVANE_WINDOWS_EXE is then the installed
// exe, MORVANE_WINDOWS_INSTALLER the installer), and the installer again.
struct RefusalCase {
  std::string label;
  bool uninstaller;  // otherwise the installer
  bool silent;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class WineInstaller : public WineWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WineWindow::SetUp());
    ASSERT_FALSE(installer.empty()) << "set MORVANE_WINDOWS_INSTALLER; scripts/test-windows.sh runs this test";
    const std::string driveC = environmentValue("WINEPREFIX") + "/drive_c/";
    ASSERT_EQ(exe.rfind(driveC, 0), 0U) << exe << " is not installed in the prefix's C:";
    folder = exe.substr(0, exe.rfind('/'));
    windowsFolder = "C:\\" + folder.substr(driveC.size());
    for (char& letter : windowsFolder) {
      letter = letter == '/' ? '\\' : letter;
    }
  }

  // What the refusal command runs: the installer itself; the uninstaller
  // in its folder (_?=), so that it does not run on from a copy of itself
  // and its status is its own, through a batch file, since Windows takes
  // that option only unquoted and the folder's name has a space.
  std::vector<std::string> refusalCommand(const RefusalCase& c) {
    const std::string quiet = c.silent ? " /S" : "";
    if (!c.uninstaller) {
      std::vector<std::string> command = {"/usr/bin/env", "wine", installer};
      if (c.silent) {
        command.emplace_back("/S");
      }
      return command;
    }
    std::FILE* file = std::fopen(batch.c_str(), "w");
    EXPECT_NE(file, nullptr) << batch;
    if (file != nullptr) {
      std::fprintf(file, "@\"%s\\Uninstall.exe\"%s _?=%s\r\n@exit /b %%ERRORLEVEL%%\r\n", windowsFolder.c_str(),
                   quiet.c_str(), windowsFolder.c_str());
      std::fclose(file);
    }
    std::string windowsBatch = "Z:" + batch;
    for (char& letter : windowsBatch) {
      letter = letter == '/' ? '\\' : letter;
    }
    return {"/usr/bin/env", "wine", "cmd", "/c", windowsBatch};
  }

  void TearDown() override {
    if (!HasFailure()) {
      std::remove(batch.c_str());
      std::remove(setupStderrPath.c_str());
    }
    WineWindow::TearDown();
  }

  bool addRemoveEntryListed() {
    ChildProcess query({"/usr/bin/env", "wine", "reg", "query",
                        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvane"},
                       {"WINEDEBUG=-all"}, "/dev/null");
    const std::optional<int> status = query.waitForExit(kChangeSeconds);
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  }

  std::string installer = environmentValue("MORVANE_WINDOWS_INSTALLER");
  std::string batch = fileForThisTest(".bat");
  std::string setupStderrPath = fileForThisTest(".refusal.stderr");
  std::string folder;         // where the exe is installed
  std::string windowsFolder;  // the same as Windows names it
};

bool isAFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Installing again by hand, answering each step with its default button
// (Enter): the offer to remove the installed copy first, the welcome, the
// licence, the folder, the Start Menu folder, and the finish page, whose
// "Run Morvane" is ticked and starts the program.
TEST_F(WineInstaller, EnterAtEachStepEndsWithMorvaneStartedByTheFinishPage) {
  ChildProcess setup({"/usr/bin/env", "wine", installer}, {"DISPLAY=" + screen->name(), "WINEDEBUG=-all"},
                     setupStderrPath);
  ASSERT_TRUE(setup.started());
  const auto isMorvanesWindow = [](const std::string& name, const WindowGeometry& size) {
    return name == "Morvane" && size.width == 600 && size.height == 600;
  };
  int steps = 0;
  ASSERT_TRUE(waitFor(
      [&] {
        if ((window = findTopLevel(display, isMorvanesWindow)) != 0) {
          return true;
        }
        const Window step = findTopLevel(display, [](const std::string& name, const WindowGeometry& /*size*/) {
          return name.rfind("Morvane ", 0) == 0;
        });
        if (step != 0) {
          focusWindow(display, step);
          steps += typeKey(display, "Return") ? 1 : 0;
        }
        return false;
      },
      3 * kStartSeconds, 1.0))
      << "Morvane did not start after " << steps << " times Enter";
  const std::optional<int> status = setup.waitForExit(kChangeSeconds);
  ASSERT_HAS_VALUE(status) << "the installer is still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  EXPECT_TRUE(addRemoveEntryListed());
  // Closed, and gone before the uninstall that follows.
  requestClose(display, window);
  EXPECT_TRUE(waitFor([&] { return findTopLevel(display, isMorvanesWindow) == 0; }, kChangeSeconds));
}

// While Morvane runs, the uninstaller and the installer refuse, silently
// with status 2, otherwise with a message box that closing answers, and
// leave it installed.
class WineInstalled : public WineInstaller, public testing::WithParamInterface<RefusalCase> {};

TEST_P(WineInstalled, RefusesWhileMorvaneRunsAndLeavesItInstalled) {
  const RefusalCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  ChildProcess refusal(refusalCommand(c), {"DISPLAY=" + screen->name(), "WINEDEBUG=-all"}, setupStderrPath);
  ASSERT_TRUE(refusal.started());
  if (!c.silent) {
    // The box is the first window either shows: "Morvane Setup" or
    // "Morvane Uninstall", not the program's own "Morvane".
    Window box = 0;
    ASSERT_TRUE(waitFor(
                    [&] {
                      box = findTopLevel(display, [](const std::string& name, const WindowGeometry& /*size*/) {
                        return name.rfind("Morvane ", 0) == 0;
                      });
                      return box != 0 || !refusal.running();
                    },
                    kStartSeconds) &&
                box != 0)
        << "no message appeared";
    requestClose(display, box);
  }
  const std::optional<int> status = refusal.waitForExit(kStartSeconds);
  ASSERT_HAS_VALUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << "wait status " << *status;
  EXPECT_TRUE(isAFile(exe)) << exe;
  EXPECT_TRUE(isAFile(folder + "/Uninstall.exe")) << folder;
  EXPECT_TRUE(addRemoveEntryListed());
  closeAndExpectStatus(0);
}

INSTANTIATE_TEST_SUITE_P(Table, WineInstalled,
                         testing::Values(RefusalCase{"UninstallerSilently", true, true},
                                         RefusalCase{"UninstallerWithAMessage", true, false},
                                         RefusalCase{"InstallerSilently", false, true},
                                         RefusalCase{"InstallerWithAMessage", false, false}),
                         [](const testing::TestParamInfo<RefusalCase>& row) { return row.param.label; });

// The program's own -geometry rules, the same as on X, with Windows'
// limit on a side; the position given is the frame's.
struct GeometryCase {
  std::string label;
  std::string geometry;
  std::optional<WindowGeometry> opens;  // the frame's corner and the client area's size
  std::string refusal;                  // otherwise, the end of the one line on stderr
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << "-geometry " << c.geometry; }

class WineGeometry : public WineWindow, public testing::WithParamInterface<GeometryCase> {};

TEST_P(WineGeometry, OpensAsAskedOrStopsWithOneLineAndStatusOne) {
  const GeometryCase& c = GetParam();
  if (c.opens) {
    const WindowGeometry offset = clientOffset();
    ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField({"-geometry", c.geometry}));
    const WindowGeometry client = geometry();
    EXPECT_EQ(client.x - offset.x, c.opens->x);
    EXPECT_EQ(client.y - offset.y, c.opens->y);
    EXPECT_EQ(client.width, c.opens->width);
    EXPECT_EQ(client.height, c.opens->height);
    closeAndExpectStatus(0);
  } else {
    ASSERT_NO_FATAL_FAILURE(launch({}, {"-geometry", c.geometry}));
    ASSERT_NO_FATAL_FAILURE(expectExit(1));
    const std::string line = said();
    EXPECT_EQ(line.find("morvane: -geometry " + c.geometry + " asks for a window of "), 0U) << line;
    EXPECT_NE(line.find("; " + c.refusal), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WineGeometry,
    testing::Values(GeometryCase{"PositionOnly", "+10+10", WindowGeometry{10, 10, 600, 600}, ""},
                    GeometryCase{"HeightOnly", "x100", WindowGeometry{100, 100, 600, 600}, ""},
                    GeometryCase{"Unparsable", "garbage", WindowGeometry{100, 100, 600, 600}, ""},
                    GeometryCase{"Full", "300x200+5+7", WindowGeometry{5, 7, 300, 200}, ""},
                    GeometryCase{"BeyondWindows", "40000x100", std::nullopt,
                                 "Windows windows have 1 to 32767 pixels a side"},
                    GeometryCase{"Empty", "0x0", std::nullopt, "Windows windows have 1 to 32767 pixels a side"},
                    GeometryCase{"BeyondTheViewport", "32767x32767", std::nullopt, "OpenGL here draws at most"}),
    [](const testing::TestParamInfo<GeometryCase>& row) { return row.param.label; });

}  // namespace
