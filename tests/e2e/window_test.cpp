// The real morvane binary in a virtual X server of its own, driven with
// synthetic keys and pointer events and checked by the pixels it shows.
// There is no window manager in the virtual server, so the tests send what
// one would: the close request, the resize, the focus.
// GoogleTest comes first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_pixels.h"
#include "e2e_support.h"
#include "x11_harness.h"

namespace {

// Generous, for a loaded two-core machine running a sanitized binary.
constexpr double kStartSeconds = 60.0;
constexpr double kChangeSeconds = 30.0;

class MorvaneWindow : public MorvaneOnItsOwnScreen {
 protected:
  // Room for the window at (100, 100) grown to 1200 × 1200.
  MorvaneWindow() : MorvaneOnItsOwnScreen(1400, 1400, nativeLauncher()) {}

  void type(const std::string& keysym, bool shifted = false) {
    focusWindow(display, window);
    ASSERT_TRUE(typeKey(display, keysym, shifted)) << "no key for " << keysym;
  }

  // Closes the window as a window manager would, and checks that the
  // program ended with status 0 and no sanitizer report.
  void closeAndExpectCleanExit() {
    requestClose(display, window);
    expectCleanExit();
  }

  // Checks that the program ends, after a close asked for somehow, with
  // status 0 and no sanitizer report.
  void expectCleanExit() {
    const std::optional<int> status = morvane->waitForExit(kChangeSeconds);
    ASSERT_HAS_VALUE(status) << "still running after the close request";
    const std::string said = readFile(stderrPath);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status << "; said:\n" << said;
    for (const char* report : {"Sanitizer", "runtime error"}) {
      EXPECT_EQ(said.find(report), std::string::npos) << said;
    }
  }
};

TEST_F(MorvaneWindow, OpensTitledAtItsPlaceAndSize) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
  ASSERT_HAS_VALUE(geometry);
  EXPECT_EQ(geometry->x, 100);
  EXPECT_EQ(geometry->y, 100);
  EXPECT_EQ(geometry->width, 600);
  EXPECT_EQ(geometry->height, 600);
  closeAndExpectCleanExit();
}

// The pattern grows from the seed block, evenly on all sides at first, so
// in the early frames it is centred where the block is: columns 300 to 419
// and rows 150 to 239 of the window. A transposed or flipped image would
// put it elsewhere.
TEST_F(MorvaneWindow, ShowsTheSeedInRedWithTheOverlayUpperLeftAndNoBlue) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  EXPECT_EQ(strayPixels(frame), 0);
  const Box pattern = boxOf(frame, isPatternPixel);
  EXPECT_NEAR((pattern.left + pattern.right) / 2.0, 359.5, 12.0) << pattern;
  EXPECT_NEAR((pattern.top + pattern.bottom) / 2.0, 194.5, 12.0) << pattern;
  EXPECT_GT(pattern.top, 0) << pattern;
  EXPECT_LT(pattern.bottom, 599) << pattern;

  // Five lines of 18-pixel text from (30, 30), the raster position of the
  // first baseline, down to the last baseline at row 126.
  const Box overlay = boxOf(frame, isOverlayPixel);
  EXPECT_NEAR(overlay.left, 30, 3) << overlay;
  EXPECT_NEAR(overlay.top, 30 - 13, 4) << overlay;
  EXPECT_NEAR(overlay.bottom, 126, 4) << overlay;
  EXPECT_LT(overlay.right, 250) << overlay;
  closeAndExpectCleanExit();
}

// Escape, upper-case letters and other unbound keys change nothing and
// quit nothing; the bound key typed after them shows that all were handled.
TEST_F(MorvaneWindow, OverlayFollowsTheBoundKeysOnly) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  std::vector<std::string> before;
  for (int line = 1; line <= 5; ++line) {
    before.push_back(overlayLine(frame, line));
  }

  for (const auto& [keysym, shifted] : std::vector<std::pair<std::string, bool>>{
           {"Escape", false}, {"q", true}, {"w", true}, {"p", false}, {"space", false}, {"1", true}, {"F1", false}}) {
    ASSERT_NO_FATAL_FAILURE(type(keysym, shifted));
  }
  ASSERT_NO_FATAL_FAILURE(type("1"));

  EXPECT_TRUE(waitForFrame([&](const Image& image) { return overlayLine(image, 2) != before[1]; }))
      << "the f line did not change after the key 1";
  for (const int line : {1, 3, 4, 5}) {
    EXPECT_EQ(overlayLine(frame, line), before[static_cast<std::size_t>(line - 1)]) << "line " << line;
  }
  EXPECT_TRUE(morvane->running());
  closeAndExpectCleanExit();
}

// The drag along row 300 (e2e_pixels.h) clears a band of the pattern.
TEST_F(MorvaneWindow, DragClearsABandOfThePattern) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  ASSERT_TRUE(waitForFrame(patternAcrossTheMiddle, kStartSeconds)) << "the pattern never filled the window";
  const BandDrag drag = dragAcrossTheMiddle(display, window, kChangeSeconds);
  EXPECT_TRUE(drag.cleared) << "mean red in the band " << drag.band << ", around it " << drag.around;
  closeAndExpectCleanExit();
}

// With a button held, each pass out of the window and back in makes two
// crossing events, and the drag goes on outside (the eraser ignores the
// cells off the grid). Every edge is crossed a few times, and the program
// must still draw and then end cleanly: the sanitized build fails here if
// a crossing leaks or writes out of bounds.
TEST_F(MorvaneWindow, DragAcrossEveryEdgeAndBackEndsCleanly) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
  ASSERT_HAS_VALUE(geometry);
  const int left = geometry->x;
  const int top = geometry->y;
  const int right = geometry->x + geometry->width - 1;
  const int bottom = geometry->y + geometry->height - 1;
  const int middleX = (left + right) / 2;
  const int middleY = (top + bottom) / 2;
  // From 7 pixels inside each edge to 1 and then 40 pixels beyond it.
  const std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> edges = {
      {"left", {{left + 7, middleY}, {left - 1, middleY}, {left - 40, middleY}}},
      {"right", {{right - 7, middleY}, {right + 1, middleY}, {right + 40, middleY}}},
      {"top", {{middleX, top + 7}, {middleX, top - 1}, {middleX, top - 40}}},
      {"bottom", {{middleX, bottom - 7}, {middleX, bottom + 1}, {middleX, bottom + 40}}},
      {"top-left corner", {{left + 7, top + 7}, {left - 1, top - 1}, {left - 40, top - 40}}},
  };
  focusWindow(display, window);
  movePointer(display, middleX, middleY);
  setButton(display, true);
  for (const auto& [edge, path] : edges) {
    for (int pass = 0; pass < 3; ++pass) {
      for (const auto& [x, y] : path) {
        movePointer(display, x, y);
      }
      for (auto point = path.rbegin(); point != path.rend(); ++point) {
        movePointer(display, point->first, point->second);
      }
    }
    ASSERT_TRUE(morvane->running()) << "ended after crossing the " << edge << " edge; said:\n" << readFile(stderrPath);
  }
  movePointer(display, middleX, middleY);
  setButton(display, false);

  // Frames keep coming after the crossings: the seed block grows on.
  ASSERT_TRUE(frameWith([](const Image&) { return true; }));
  const Image before = frame;
  EXPECT_TRUE(waitForFrame([&](const Image& image) { return image.pixels != before.pixels; }))
      << "the window stopped changing after the crossings";
  closeAndExpectCleanExit();
}

// After a resize to 1200 × 1200 the field fills the window at twice the
// scale, and the overlay keeps its place relative to the upper-left corner
// (the glyphs keep their size). The reset key brings back the seed block,
// which is then centred at twice its old place.
TEST_F(MorvaneWindow, ResizeStretchesTheFieldAndKeepsTheOverlayUpperLeft) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  XResizeWindow(display, window, 1200, 1200);
  XSync(display, False);
  ASSERT_TRUE(waitFor(
      [&] {
        const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
        return geometry && geometry->width == 1200 && geometry->height == 1200;
      },
      kChangeSeconds));

  // A frame drawn at the new size has the overlay's first line at (60, 60).
  Box pattern;
  Box overlay;
  bool seen = false;
  for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
    ASSERT_NO_FATAL_FAILURE(type("i"));
    seen = waitForFrame(
        [&](const Image& image) {
          pattern = boxOf(image, isPatternPixel);
          overlay = boxOf(image, isOverlayPixel);
          return overlay.left > 45 && !pattern.empty() && pattern.width() < 480 && pattern.height() < 400;
        },
        10.0);
  }
  ASSERT_TRUE(seen) << "no frame of the reset pattern at the new size; last pattern " << pattern << ", overlay "
                    << overlay;
  EXPECT_EQ(strayPixels(frame), 0);
  EXPECT_NEAR((pattern.left + pattern.right) / 2.0, 719.5, 24.0) << pattern;
  EXPECT_NEAR((pattern.top + pattern.bottom) / 2.0, 389.5, 24.0) << pattern;
  EXPECT_GE(pattern.width(), 240) << pattern;

  EXPECT_NEAR(overlay.left, 60, 3) << overlay;
  EXPECT_NEAR(overlay.top, 60 - 13, 4) << overlay;
  EXPECT_NEAR(overlay.bottom, 252, 4) << overlay;
  closeAndExpectCleanExit();
}

TEST_F(MorvaneWindow, WindowManagerCloseEndsTheProgramWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  ASSERT_TRUE(morvane->running());
  closeAndExpectCleanExit();
}

// GLUT's -geometry, read back from the real window. glutInit used to take
// a width and height from a geometry that has none, so the window got
// whatever size was on the stack; "+10+10" runs several times because a
// stray size shows only now and then. X's parser wraps numbers that do not
// fit: a refusal quotes them as typed, and none opens a window.
struct GeometryCase {
  std::string label;
  std::string geometry;
  int runs;
  std::optional<WindowGeometry> opens;  // where and how large, on the 1400 × 1400 screen
  std::string refusal;                  // otherwise, what the one line on stderr says
  std::string asks = "a window of ";    // and how it starts after "asks for "
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << "-geometry " << c.geometry; }

// X carries a window's place in 16 signed bits, and wraps what lies beyond.
const std::string kXPlaces = "X places windows from -32768 to 32767 pixels";

class MorvaneGeometry : public MorvaneWindow, public testing::WithParamInterface<GeometryCase> {};

TEST_P(MorvaneGeometry, OpensAsAskedOrStopsWithOneLineAndStatusOne) {
  const GeometryCase& c = GetParam();
  for (int run = 1; run <= c.runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " of -geometry " + c.geometry);
    if (c.opens) {
      ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField({"-geometry", c.geometry}));
      const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
      ASSERT_HAS_VALUE(geometry);
      EXPECT_EQ(geometry->x, c.opens->x);
      EXPECT_EQ(geometry->y, c.opens->y);
      EXPECT_EQ(geometry->width, c.opens->width);
      EXPECT_EQ(geometry->height, c.opens->height);
      ASSERT_NO_FATAL_FAILURE(closeAndExpectCleanExit());
      window = 0;
    } else {
      ASSERT_NO_FATAL_FAILURE(launch({}, {"-geometry", c.geometry}));
      const std::optional<int> status = morvane->waitForExit(kStartSeconds);
      ASSERT_HAS_VALUE(status) << "still running";
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
      const std::string said = readFile(stderrPath);
      EXPECT_EQ(said.find("morvane: -geometry " + c.geometry + " asks for " + c.asks), 0U) << said;
      EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_EQ(said.back(), '\n') << said;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MorvaneGeometry,
    testing::Values(GeometryCase{"PositionOnly", "+10+10", 5, WindowGeometry{10, 10, 600, 600}, ""},
                    GeometryCase{"FromTheFarEdgesOnly", "-10-10", 1, WindowGeometry{790, 790, 600, 600}, ""},
                    GeometryCase{"Unparsable", "garbage", 1, WindowGeometry{100, 100, 600, 600}, ""},
                    GeometryCase{"WidthWithoutHeight", "100x", 1, WindowGeometry{100, 100, 600, 600}, ""},
                    GeometryCase{"HeightOnly", "x100", 1, WindowGeometry{100, 100, 600, 600}, ""},
                    GeometryCase{"Full", "300x200+5+7", 1, WindowGeometry{5, 7, 300, 200}, ""},
                    GeometryCase{"FullFromTheFarEdges", "300x200-5-7", 1, WindowGeometry{1095, 1193, 300, 200}, ""},
                    GeometryCase{"CornerWithoutAWindowManager", "300x300-0-0", 1, WindowGeometry{1100, 1100, 300, 300},
                                 ""},
                    GeometryCase{"BeyondX", "99999x99999", 1, std::nullopt, "X windows have 1 to 65535 pixels a side"},
                    GeometryCase{"Empty", "0x0", 1, std::nullopt, "X windows have 1 to 65535 pixels a side"},
                    GeometryCase{"BeyondTheViewport", "32767x32767", 1, std::nullopt, "OpenGL here draws at most"},
                    GeometryCase{"PastAnyInteger", "99999999999999999999x600", 1, std::nullopt,
                                 "a window of 99999999999999999999 x 600 pixels; X windows have 1 to 65535"},
                    GeometryCase{"WrapsToZero", "4294967296x100", 1, std::nullopt, "of 4294967296 x 100 pixels"},
                    GeometryCase{"WrapsToTheDefault", "4294967896x600", 1, std::nullopt, "of 4294967896 x 600 pixels"},
                    GeometryCase{"OneSideBeyondX", "x99999", 1, std::nullopt,
                                 "a window 99999 pixels high; X windows have 1 to 65535", "a window "},
                    GeometryCase{"OffsetPastTheInteger", "600x600+99999999999-0", 1, std::nullopt,
                                 "an offset of +99999999999 pixels; " + kXPlaces, "an offset "},
                    GeometryCase{"OffsetThatXWouldWrap", "600x600+65636+100", 1, std::nullopt,
                                 "an offset of +65636 pixels; " + kXPlaces, "an offset "},
                    GeometryCase{"OffsetOnePastX", "+0+32768", 1, std::nullopt,
                                 "an offset of +32768 pixels; " + kXPlaces, "an offset "},
                    GeometryCase{"FarEdgeOffsetPastX", "600x600--32767+0", 1, std::nullopt,
                                 "the window's left edge at 33567; " + kXPlaces, "the window's "}),
    [](const testing::TestParamInfo<GeometryCase>& row) { return row.param.label; });

// Mesa can be told to offer an older context than the driver has.
TEST_F(MorvaneWindow, ContextOlderThanOpenGlThreeStopsWithOneLineAndStatusOne) {
  ASSERT_NO_FATAL_FAILURE(launch({"MESA_GL_VERSION_OVERRIDE=2.1"}));
  const std::optional<int> status = morvane->waitForExit(kStartSeconds);
  ASSERT_HAS_VALUE(status) << "still running with an OpenGL 2.1 context";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
  const std::string said = readFile(stderrPath);
  EXPECT_EQ(said.find("morvane: needs OpenGL 3.0 or later, but this computer's graphics driver offers only OpenGL 2.1"),
            0U)
      << said;
  EXPECT_NE(said.find("; install or update the driver of the computer's graphics card"), std::string::npos) << said;
}

// The X server dies under the running program (it crashed, or the session
// ended): the program says so in one line and ends with status 1, so it
// neither spins nor dumps core, and none of freeglut's or Mesa's exit
// handlers runs on the lost connection (app/x11_window.h says why). Three
// runs, as the exit path used to differ from run to run.
class MorvaneLosingItsServer : public MorvaneWindow, public testing::WithParamInterface<int> {};

std::string lostServerLine(const std::string& display) {
  return "morvane: lost the connection to the X server " + display + "\n";
}

// It must end by itself: a hang (a lock taken twice on the way out) fails
// the wait, with no bound on time tighter than that, which a loaded machine
// would break.
TEST_P(MorvaneLosingItsServer, EndsWithStatusOneAndOneLine) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  const std::string name = screen.name();
  ASSERT_TRUE(screen.killServer()) << "the name " << name << " was not held";
  display = nullptr;
  const std::optional<int> status = morvane->waitForExit(kChangeSeconds);
  ASSERT_HAS_VALUE(status) << "still running after its X server died";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
  EXPECT_EQ(readFile(stderrPath), lostServerLine(name));
}

INSTANTIATE_TEST_SUITE_P(Runs, MorvaneLosingItsServer, testing::Range(1, 4));

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// How a run that lost its X server during start-up ended, if that is an
// end the program may have: its own line and status 1; one line of
// freeglut's and status 1, as when the server was gone before glutInit
// connected ("failed to open display") or the context's request found no
// reply ("Unable to create OpenGL 1.0 context"), perhaps with the
// program's line after it; the program's line after Mesa's GLX says it
// could not set up its software renderer's screen (Mesa 25, when the
// server went away during that set-up inside glutInit); or the one fault
// below it that is known (docs/known-issues.md): Mesa's GLX reads the
// server's extension string from a reply that never came, a SIGSEGV in
// libGLX_mesa.so.0 under glutInit, as the preloaded crash_stack_shim shows
// it.
testing::AssertionResult endedAsBelowUsOrOurOwn(int status, const std::string& said, const std::string& display) {
  // freeglut's line ends the process through exit(), whose handlers may
  // then meet the lost connection: the program's own line follows.
  std::string freeglut = said;
  if (freeglut != lostServerLine(display) && endsWith(freeglut, lostServerLine(display))) {
    freeglut.resize(freeglut.size() - lostServerLine(display).size());
  }
  // Any of freeglut's fatal errors may be the one whose request met the
  // lost server first; two have been seen.
  const bool freeglutsLine = freeglut.rfind("freeglut (", 0) == 0 &&
                             std::count(freeglut.begin(), freeglut.end(), '\n') == 1 && endsWith(freeglut, "\n");
  const bool afterMesasScreen = said == "glx: failed to create drisw screen\n" + lostServerLine(display);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
      (said == lostServerLine(display) || freeglutsLine || afterMesasScreen)) {
    return testing::AssertionSuccess();
  }
  const std::string report = "crash_stack_shim: signal SEGV\n";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV && said.rfind(report, 0) == 0) {
    // The fault is the first frame past the shim's handler and the
    // signal's return through libc (and, in the sanitized build, the
    // sanitizer's own backtrace).
    std::istringstream frames(said.substr(report.size()));
    std::string frame;
    while (std::getline(frames, frame) &&
           (frame.find("crash_stack_shim") != std::string::npos || frame.find("libasan") != std::string::npos ||
            frame.find("libc.so") != std::string::npos)) {
    }
    if (frame.find("libGLX_mesa.so.0") != std::string::npos && said.find("(glutInit+") != std::string::npos) {
      return testing::AssertionSuccess();
    }
  }
  return testing::AssertionFailure() << "wait status " << status << ", said:\n" << said;
}

// The X server dies while morvane starts: killed at times spread over the
// start-up, from before glutInit connects to the first frames. Every run
// ends within the time, never hangs (a hung run is killed), and only as
// endedAsBelowUsOrOurOwn allows.
class MorvaneLosingItsServerAtStartUp : public MorvaneWindow, public testing::WithParamInterface<int> {};

TEST_P(MorvaneLosingItsServerAtStartUp, EndsWithItsOwnLineOrTheKnownFaultBelowIt) {
  const std::string name = screen.name();
  ASSERT_NO_FATAL_FAILURE(
      launch({}, {}, pathFromEnvironmentOr("MORVANE_E2E_CRASH_STACK_SHIM", MORVANE_CRASH_STACK_SHIM)));
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  ASSERT_TRUE(screen.killServer()) << "the name " << name << " was not held";
  display = nullptr;
  const std::optional<int> status = morvane->waitForExit(kChangeSeconds);
  ASSERT_HAS_VALUE(status) << "hung after its X server died " << GetParam() << " ms into the start; said:\n"
                           << readFile(stderrPath);
  EXPECT_TRUE(endedAsBelowUsOrOurOwn(*status, readFile(stderrPath), name));
}

INSTANTIATE_TEST_SUITE_P(Delays, MorvaneLosingItsServerAtStartUp,
                         testing::Values(0, 5, 10, 15, 20, 30, 40, 50, 60, 80, 100, 130, 160, 200, 300, 500),
                         [](const testing::TestParamInfo<int>& row) { return std::to_string(row.param) + "ms"; });

// A killed server's display name stays taken while its test runs: the next
// server started (another test's, on a busy machine) gets another, and a
// client that comes late to the killed one is refused rather than let into
// that other server, where the tests above once found the program.
TEST(KilledServer, KeepsItsDisplayNameFromTheNextServer) {
  VirtualDisplay killed(64, 64);
  ASSERT_NE(killed.connection(), nullptr);
  ASSERT_TRUE(killed.killServer());
  const VirtualDisplay next(64, 64);
  ASSERT_NE(next.connection(), nullptr);
  EXPECT_NE(next.name(), killed.name());
  Display* late = XOpenDisplay(killed.name().c_str());
  EXPECT_EQ(late, nullptr) << "a client reached a server at " << killed.name();
  if (late != nullptr) {
    XCloseDisplay(late);
  }
}

// A connection the server had not accepted when it was killed ends as the
// accepted ones do, rather than waiting for ever on the address the
// harness holds.
TEST(KilledServer, EndsTheConnectionsItHadNotAccepted) {
  VirtualDisplay killed(64, 64);
  ASSERT_NE(killed.connection(), nullptr);
  // Stopped, the server accepts nothing: a connection made now waits.
  ASSERT_EQ(kill(killed.serverProcess(), SIGSTOP), 0);
  const std::string path = "/tmp/.X11-unix/X" + killed.name().substr(1);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, path.data(), path.size());
  const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(client, 0);
  ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address),
                    static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size())),
            0);
  ASSERT_TRUE(killed.killServer());
  pollfd ended{client, POLLIN, 0};
  const int ready = poll(&ended, 1, 10000);
  char byte = 0;
  EXPECT_TRUE(ready == 1 && read(client, &byte, 1) == 0) << "the connection was left waiting";
  close(client);
}

// A size beyond the largest viewport is refused before a window of that
// size is ever made: the window opens no larger than the screen, and the
// program stops once the context has said what it draws. The root window's
// notifications show every window made and every size it took.
TEST_F(MorvaneWindow, RefusedGiantSizeNeverShowsAWindowLargerThanTheScreen) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  ASSERT_NO_FATAL_FAILURE(launch({}, {"-geometry", "20000x20000"}));
  const std::optional<int> status = morvane->waitForExit(kStartSeconds);
  ASSERT_HAS_VALUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
  EXPECT_NE(readFile(stderrPath).find("asks for a window of 20000 x 20000 pixels; OpenGL here draws at most"),
            std::string::npos)
      << readFile(stderrPath);
  XSync(display, False);
  int made = 0;
  int widest = 0;
  int highest = 0;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == CreateNotify) {
      ++made;
      widest = std::max(widest, event.xcreatewindow.width);
      highest = std::max(highest, event.xcreatewindow.height);
    } else if (event.type == ConfigureNotify) {
      widest = std::max(widest, event.xconfigure.width);
      highest = std::max(highest, event.xconfigure.height);
    }
  }
  EXPECT_GE(made, 1) << "no window was made, so nothing was watched";
  EXPECT_LE(widest, 1400);
  EXPECT_LE(highest, 1400);
}

// A size larger than the screen that the context can draw is the window's
// once the context has said so. (Its pixels cannot be read back: X gives
// none of a window that reaches past the screen.)
TEST_F(MorvaneWindow, LargerThanTheScreenGrowsToItsSize) {
  ASSERT_NO_FATAL_FAILURE(launch({}, {"-geometry", "2000x1500+0+0"}));
  ASSERT_TRUE(waitFor([&] { return (window = findWindowByTitle(display, "Morvane")) != 0 || !morvane->running(); },
                      kStartSeconds) &&
              window != 0)
      << readFile(stderrPath);
  std::optional<WindowGeometry> geometry;
  EXPECT_TRUE(waitFor(
      [&] {
        geometry = windowGeometry(display, window);
        return geometry && geometry->x == 0 && geometry->y == 0 && geometry->width == 2000 && geometry->height == 1500;
      },
      kChangeSeconds))
      << "the window is " << (geometry ? geometry->width : 0) << " x " << (geometry ? geometry->height : 0);
  closeAndExpectCleanExit();
}

// Under openbox, a light window manager from Debian, in the test's own
// server: it puts the window in a frame with a title bar and acts on what
// users ask of it through that frame, the keyboard and tools like wmctrl.
class MorvaneUnderWindowManager : public MorvaneWindow {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MorvaneWindow::SetUp());
    ASSERT_TRUE(std::filesystem::exists(kOpenbox) && std::filesystem::exists(kWmctrl))
        << "openbox and wmctrl are needed (Debian packages openbox, wmctrl); scripts/install-deps.sh test installs "
           "them";
    // A home of its own, so that no user's openbox settings take part.
    std::filesystem::create_directories(home);
    windowManager = std::make_unique<ChildProcess>(
        std::vector<std::string>{kOpenbox, "--sm-disable"},
        std::vector<std::string>{"DISPLAY=" + screen.name(), "HOME=" + home, "XDG_CONFIG_HOME=" + home},
        home + "/openbox.stderr");
    ASSERT_TRUE(waitFor([&] { return managed() || !windowManager->running(); }, kStartSeconds) && managed())
        << "openbox did not take over the screen; it said:\n"
        << readFile(home + "/openbox.stderr");
  }

  void TearDown() override {
    MorvaneWindow::TearDown();
    windowManager.reset();
    std::filesystem::remove_all(home);
  }

  // Whether a window manager has announced itself on the root window.
  bool managed() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data != nullptr) {
      XFree(data);
    }
    return found;
  }

  // Runs wmctrl on the window with the given arguments after its name.
  void wmctrl(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {kWmctrl};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess tool(command, {"DISPLAY=" + screen.name()}, "");
    const std::optional<int> status = tool.waitForExit(kChangeSeconds);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wmctrl failed";
  }

  bool windowIs(int width, int height) {
    const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
    return geometry && geometry->width == width && geometry->height == height;
  }

  // Checks that the field fills the window at its current size: after the
  // reset key, the seed block shows where it shows in the 600 × 600 window,
  // scaled, and no pixel is the blue clear colour or other than the field's
  // and the overlay's.
  void expectTheFieldToFill() {
    const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
    ASSERT_HAS_VALUE(geometry);
    const double width = geometry->width;
    const double height = geometry->height;
    Box pattern;
    int strays = 0;
    const auto filled = [&](const Image& image) {
      pattern = boxOf(image, isPatternPixel);
      strays = strayPixels(image);
      return image.width == geometry->width && image.height == geometry->height && strays == 0 && !pattern.empty() &&
             pattern.width() < width * 0.4 &&
             std::abs((pattern.left + pattern.right) / 2.0 - kSeedX * width) < width * 0.02 &&
             std::abs((pattern.top + pattern.bottom) / 2.0 - kSeedY * height) < height * 0.02;
    };
    bool seen = false;
    for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
      ASSERT_NO_FATAL_FAILURE(type("i"));
      seen = waitForFrame(filled, 10.0);
    }
    EXPECT_TRUE(seen) << "no frame of the field filling the " << geometry->width << " x " << geometry->height
                      << " window; last pattern " << pattern << ", " << strays << " stray pixels";
  }

  // The seed block's centre, as a fraction of the window's width and height.
  static constexpr double kSeedX = 359.75 / 600;
  static constexpr double kSeedY = 194.75 / 600;
  static constexpr const char* kOpenbox = "/usr/bin/openbox";
  static constexpr const char* kWmctrl = "/usr/bin/wmctrl";
  std::string home = fileForThisTest(".home");
  std::unique_ptr<ChildProcess> windowManager;
};

// Offsets from the far edges put the frame, not the window inside it,
// flush with those edges, as X's convention asks: the window manager is
// told the gravity. The frame is the manager's window around morvane's, a
// child of the root; each edge given is where the frame's edge must be on
// the 1400 × 1400 screen (right and bottom just past the frame).
struct FrameCase {
  std::string label;
  std::string geometry;
  std::optional<int> left;
  std::optional<int> top;
  std::optional<int> right;
  std::optional<int> bottom;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << "-geometry " << c.geometry; }

class MorvaneFramedAtTheFarEdges : public MorvaneUnderWindowManager, public testing::WithParamInterface<FrameCase> {
 protected:
  std::optional<WindowGeometry> frame() {
    Window at = window;
    for (;;) {
      Window root = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (XQueryTree(display, at, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
      }
      if (children != nullptr) {
        XFree(children);
      }
      if (parent == root) {
        break;
      }
      at = parent;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, at, &attributes) == 0) {
      return std::nullopt;
    }
    const int border = 2 * attributes.border_width;
    return WindowGeometry{attributes.x, attributes.y, attributes.width + border, attributes.height + border};
  }
};

TEST_P(MorvaneFramedAtTheFarEdges, PutsTheFrameFlushWithThem) {
  const FrameCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField({"-geometry", c.geometry}));
  std::optional<WindowGeometry> outer;
  const auto flush = [&] {
    outer = frame();
    return outer && (!c.left || outer->x == *c.left) && (!c.top || outer->y == *c.top) &&
           (!c.right || outer->x + outer->width == *c.right) && (!c.bottom || outer->y + outer->height == *c.bottom);
  };
  EXPECT_TRUE(waitFor(flush, kChangeSeconds))
      << "frame at " << (outer ? outer->x : -1) << ", " << (outer ? outer->y : -1) << ", "
      << (outer ? outer->width : -1) << " x " << (outer ? outer->height : -1);
  EXPECT_TRUE(windowIs(300, 300));
  closeAndExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(
    Corners, MorvaneFramedAtTheFarEdges,
    testing::Values(FrameCase{"BottomRight", "300x300-0-0", std::nullopt, std::nullopt, 1400, 1400},
                    FrameCase{"BottomLeft", "300x300+0-0", 0, std::nullopt, std::nullopt, 1400},
                    FrameCase{"TopRight", "300x300-0+0", std::nullopt, 0, 1400, std::nullopt},
                    FrameCase{"AwayFromBottomRight", "300x300-20-30", std::nullopt, std::nullopt, 1380, 1370}),
    [](const testing::TestParamInfo<FrameCase>& row) { return row.param.label; });

// What a task bar or window switcher reads of the window, through xprop as
// one would look: the class the menu entry's StartupWMClass names, and the
// icon at every size the menu entry has. The icon's pixels, read through
// Xlib, are those of the menu entry's PNGs.
std::string commandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return output;
  }
  char buffer[4096];
  for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, got);
  }
  pclose(pipe);
  return output;
}

// The menu entry's icon at one size as 0xAARRGGBB, row by row.
std::vector<unsigned long> menuEntryIcon(int size) {
  const std::string side = std::to_string(size);
  const std::string path = std::string(MORVANE_ICONS) + "/" + side + "x" + side + "/apps/io.github.morvane.Morvane.png";
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  std::vector<unsigned char> rgba;
  if (png_image_begin_read_from_file(&png, path.c_str()) != 0) {
    png.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) == 0) {
      rgba.clear();
    }
  }
  std::vector<unsigned long> pixels;
  for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
    pixels.push_back(static_cast<unsigned long>(rgba[at + 3]) << 24U | static_cast<unsigned long>(rgba[at]) << 16U |
                     static_cast<unsigned long>(rgba[at + 1]) << 8U | rgba[at + 2]);
  }
  return pixels;
}

TEST_F(MorvaneUnderWindowManager, WindowHasTheMenuEntrysClassAndIcon) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  const std::string entry = readFile(MORVANE_DESKTOP_ENTRY);
  const std::string key = "\nStartupWMClass=";
  const std::size_t found = entry.find(key);
  ASSERT_NE(found, std::string::npos) << "the menu entry names no StartupWMClass";
  const std::string wmClass = entry.substr(found + key.size(), entry.find('\n', found + 1) - found - key.size());

  // xprop shows no more than some 100 KB of a property unless told.
  const std::string id = std::to_string(window);
  const std::string shown =
      commandOutput("DISPLAY=" + screen.name() + " xprop -len 1000000 -id " + id + " WM_CLASS _NET_WM_ICON");
  EXPECT_NE(shown.find("WM_CLASS(STRING) = \"morvane\", \"" + wmClass + "\"\n"), std::string::npos) << shown;
  std::vector<std::string> sizes;
  for (std::size_t at = shown.find("Icon ("); at != std::string::npos; at = shown.find("Icon (", at + 1)) {
    sizes.push_back(shown.substr(at, shown.find(')', at) - at + 1));
  }
  const std::vector<std::string> expected = {"Icon (16 x 16)", "Icon (24 x 24)",   "Icon (32 x 32)",  "Icon (48 x 48)",
                                             "Icon (64 x 64)", "Icon (128 x 128)", "Icon (256 x 256)"};
  EXPECT_EQ(sizes, expected) << "xprop is needed (Debian package x11-utils); scripts/install-deps.sh test installs it";

  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 20, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  // Xlib hands 32-bit items over as longs, sign-extended.
  std::vector<unsigned long> property(reinterpret_cast<unsigned long*>(data),
                                      reinterpret_cast<unsigned long*>(data) + count);
  for (unsigned long& item : property) {
    item &= 0xFFFFFFFFUL;
  }
  XFree(data);
  std::size_t at = 0;
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    ASSERT_LE(at + 2, property.size()) << "no icon of " << size;
    ASSERT_EQ(property[at], static_cast<unsigned long>(size));
    ASSERT_EQ(property[at + 1], static_cast<unsigned long>(size));
    const std::vector<unsigned long> pixels(
        property.begin() + static_cast<std::ptrdiff_t>(at + 2),
        property.begin() +
            static_cast<std::ptrdiff_t>(std::min(property.size(), at + 2 + static_cast<std::size_t>(size * size))));
    EXPECT_EQ(pixels, menuEntryIcon(size)) << "the icon of " << size << " differs from the menu entry's";
    at += 2 + static_cast<std::size_t>(size * size);
  }
  EXPECT_EQ(at, property.size());
  closeAndExpectCleanExit();
}

// Every way of closing through the window manager ends the program with
// status 0: a click on the title bar's close button, the request a task
// bar sends (_NET_CLOSE_WINDOW, on which the window manager sends the
// window WM_DELETE_WINDOW) and wmctrl -c.
enum class Close : std::uint8_t { button, netCloseWindow, wmctrl };

std::string closeName(Close way) {
  constexpr const char* kNames[] = {"CloseButton", "NetCloseWindow", "Wmctrl"};
  return kNames[static_cast<int>(way)];
}
void PrintTo(Close way, std::ostream* out) { *out << closeName(way); }

class MorvaneClosedThroughTheWindowManager : public MorvaneUnderWindowManager,
                                             public testing::WithParamInterface<Close> {};

TEST_P(MorvaneClosedThroughTheWindowManager, EndsWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
  ASSERT_HAS_VALUE(geometry);
  ASSERT_GT(geometry->y, 100) << "the window has no title bar above it";
  switch (GetParam()) {
    case Close::button:
      // Openbox's default theme puts the close button rightmost in the
      // title bar, 12 pixels square, its centre 10 pixels left of the
      // window's right edge and 10 above its top.
      movePointer(display, geometry->x + geometry->width - 10, geometry->y - 10);
      setButton(display, true);
      setButton(display, false);
      break;
    case Close::netCloseWindow: {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = CurrentTime;
      event.xclient.data.l[1] = 2;  // from a pager or task bar
      XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
      XSync(display, False);
      break;
    }
    case Close::wmctrl:
      ASSERT_NO_FATAL_FAILURE(wmctrl({"-c", "Morvane"}));
      break;
  }
  expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Ways, MorvaneClosedThroughTheWindowManager,
                         testing::Values(Close::button, Close::netCloseWindow, Close::wmctrl),
                         [](const testing::TestParamInfo<Close>& row) { return closeName(row.param); });

// Fullscreen and maximised, through wmctrl as a user's shortcut would ask:
// the field fills the larger window, and restored, the window is 600 × 600
// again with the field filling it.
struct StateCase {
  std::string label;
  std::string states;  // the _NET_WM_STATE names wmctrl adds and removes
  bool fullscreen;     // whether the window covers the whole screen, title bar and all
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.label; }

class MorvaneInAWindowManagerState : public MorvaneUnderWindowManager, public testing::WithParamInterface<StateCase> {};

TEST_P(MorvaneInAWindowManagerState, FillsTheWindowWithTheFieldAndRestoresTo600) {
  const StateCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  ASSERT_NO_FATAL_FAILURE(wmctrl({"-r", "Morvane", "-b", "add," + c.states}));
  ASSERT_TRUE(waitFor(
      [&] {
        const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
        return geometry && geometry->width == 1400 &&
               (c.fullscreen ? geometry->height == 1400 : geometry->height > 1300 && geometry->height < 1400);
      },
      kChangeSeconds))
      << "the window did not take the screen";
  ASSERT_NO_FATAL_FAILURE(expectTheFieldToFill());

  ASSERT_NO_FATAL_FAILURE(wmctrl({"-r", "Morvane", "-b", "remove," + c.states}));
  ASSERT_TRUE(waitFor([&] { return windowIs(600, 600); }, kChangeSeconds)) << "not restored to 600 x 600";
  ASSERT_NO_FATAL_FAILURE(expectTheFieldToFill());
  closeAndExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(States, MorvaneInAWindowManagerState,
                         testing::Values(StateCase{"Fullscreen", "fullscreen", true},
                                         StateCase{"Maximised", "maximized_vert,maximized_horz", false}),
                         [](const testing::TestParamInfo<StateCase>& row) { return row.param.label; });

}  // namespace
