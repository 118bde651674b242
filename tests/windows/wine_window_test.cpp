// The Windows morvane.exe of the build under Wine (wine_window.h): its
// window, keys, drag and close, its refusals at a console and started as the
// Start Menu starts it, and the -geometry cases, checked with the client
// area's offset from the frame.
#include "wine_window.h"

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e_pixels.h"
#include "x11_harness.h"

namespace {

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
                      launcher.changeSeconds))
      << "the f line did not change after the key 1";
  for (const int line : {1, 3, 4, 5}) {
    EXPECT_EQ(overlayLine(frame, line), before[static_cast<std::size_t>(line - 1)]) << "line " << line;
  }
  closeAndExpectStatus(0);
}

// The drag along row 300 (e2e_pixels.h) clears a band of the pattern, each
// part of it in turn: under Wine, as on Windows, a program is told only of
// the latest of the pointer moves waiting for it.
TEST_F(WineWindow, DragClearsABandOfThePattern) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  ASSERT_TRUE(waitFor([&] { return frameWith(patternAcrossTheMiddle); }, launcher.startSeconds))
      << "the pattern never filled the window";
  const BandDrag drag = dragAcrossTheMiddle(display, window, launcher.changeSeconds, BandCleared::EachPartInTurn);
  EXPECT_TRUE(drag.cleared) << "mean red in the part of the band cleared least " << drag.band << ", around it "
                            << drag.around;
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

// The core's own refusal, when the global Simulation cannot have its grids
// before main, at a console: its one line, and status 1.
TEST_F(WineWindow, GridsNotAllocatedStopWithOneLineAndStatusOne) {
  ASSERT_FALSE(gridsNeverAllocatedExe().empty()) << "set MORVANE_WINDOWS_GRIDS_NEVER_ALLOCATED_EXE";
  launcher = wineLauncher(gridsNeverAllocatedExe());
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NO_FATAL_FAILURE(expectExit(1));
  EXPECT_EQ(said(), "morvane: cannot allocate the simulation grids\n");
}

// Started from the Start Menu, where nobody reads standard error, every
// kind of refusal shows in a message box: freeglut's, the program's own,
// OpenGL's, the core's. Closing the box ends the program with status 1.
struct StartMenuCase {
  std::string label;
  std::vector<std::string> environment;
  std::vector<std::string> arguments;
  std::string (*exe)() = windowsExe;
};

void PrintTo(const StartMenuCase& c, std::ostream* out) { *out << c.label; }

class WineStartMenu : public WineWindow, public testing::WithParamInterface<StartMenuCase> {};

TEST_P(WineStartMenu, RefusalShowsInABoxAndClosingItEndsWithStatusOne) {
  const std::string exe = GetParam().exe();
  ASSERT_FALSE(exe.empty()) << "the exe's variable is not set; ctest -L windows runs this test";
  ASSERT_NO_FATAL_FAILURE(launchFromTheShell(GetParam().environment, GetParam().arguments, exe));
  Window box = 0;
  ASSERT_TRUE(waitFor([&] { return (box = findTopLevel(display, isMorvanesBox)) != 0 || !morvane->running(); },
                      launcher.startSeconds) &&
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
                                         StartMenuCase{"OpenGlOlderThanThree", {"MESA_GL_VERSION_OVERRIDE=2.1"}, {}},
                                         StartMenuCase{"GridsNotAllocated", {}, {}, gridsNeverAllocatedExe}),
                         [](const testing::TestParamInfo<StartMenuCase>& row) { return row.param.label; });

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
