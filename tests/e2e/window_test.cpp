// The real morvane binary in a virtual X server of its own, driven with
// synthetic keys and pointer events and checked by the pixels it shows.
// There is no window manager in the virtual server, so the tests send what
// one would: the close request, the resize, the focus.
// GoogleTest comes first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "x11_harness.h"

namespace {

// Generous, for a loaded two-core machine running a sanitized binary.
constexpr double kStartSeconds = 60.0;
constexpr double kChangeSeconds = 30.0;

// The overlay's text colour (0.7, 0.8, 0.8) in 8 bits, give or take the
// rounding of 0.7 * 255.
bool isOverlayPixel(std::uint32_t pixel) {
  return std::abs(redOf(pixel) - 178) <= 1 && std::abs(greenOf(pixel) - 204) <= 1 && std::abs(blueOf(pixel) - 204) <= 1;
}
// The field shows v in the red channel only.
bool isFieldPixel(std::uint32_t pixel) { return greenOf(pixel) == 0 && blueOf(pixel) == 0; }
bool isPatternPixel(std::uint32_t pixel) { return isFieldPixel(pixel) && redOf(pixel) > 0; }

// The smallest rectangle holding every pixel that passes, bounds inclusive.
struct Box {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool empty() const { return right < left; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "[" << box.left << ", " << box.right << "] x [" << box.top << ", " << box.bottom << "]";
}

template <typename Pass>
Box boxOf(const Image& image, Pass pass, int left = 0, int top = 0, int right = -1, int bottom = -1) {
  right = right < 0 ? image.width - 1 : right;
  bottom = bottom < 0 ? image.height - 1 : bottom;
  Box box{image.width, image.height, -1, -1};
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (pass(image.at(x, y))) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
      }
    }
  }
  return box;
}

// Pixels neither of the field nor of the overlay, such as the blue clear
// colour showing where the quad does not cover the window.
int strayPixels(const Image& image) {
  return static_cast<int>(std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint32_t pixel) {
    return !isFieldPixel(pixel) && !isOverlayPixel(pixel);
  }));
}

double meanRed(const Image& image, int left, int top, int right, int bottom) {
  double sum = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      sum += redOf(image.at(x, y));
    }
  }
  return sum / ((right - left + 1) * (bottom - top + 1));
}

// The overlay's pixels in the rows of one of its five lines (1 to 5), as a
// string of 0s and 1s, for comparing a line before and after a key.
std::string overlayLine(const Image& image, int line) {
  const double y = 0.9 - 0.08 * (line - 1);
  const int baseline = static_cast<int>((1.0 - y) / 2.0 * image.height);
  std::string mask;
  for (int row = std::max(baseline - 16, 0); row <= baseline + 5; ++row) {
    for (int x = 0; x < std::min(image.width, 400); ++x) {
      mask += isOverlayPixel(image.at(x, row)) ? '1' : '0';
    }
  }
  return mask;
}

class MorvaneWindow : public MorvaneOnItsOwnScreen {
 protected:
  // Room for the window at (100, 100) grown to 1200 × 1200.
  MorvaneWindow() : MorvaneOnItsOwnScreen(1400, 1400) {}

  // Starts morvane and waits for its window and its first frame.
  void launchAndWaitForTheField(const std::vector<std::string>& arguments = {}) {
    ASSERT_NO_FATAL_FAILURE(launch({}, arguments));
    ASSERT_TRUE(waitFor([&] { return (window = findWindowByTitle(display, "Morvane")) != 0 || !morvane->running(); },
                        kStartSeconds) &&
                window != 0)
        << "no window titled Morvane appeared; morvane said:\n"
        << readFile(stderrPath);
    // The first frame is drawn once the first display has run.
    ASSERT_TRUE(
        waitFor([&] { return frameWith([](const Image& image) { return !boxOf(image, isPatternPixel).empty(); }); },
                kStartSeconds))
        << "the field never showed";
  }

  // Captures frames until one passes or kChangeSeconds have passed; the
  // last frame captured stays in frame.
  template <typename Pass>
  bool frameWith(Pass pass) {
    std::optional<Image> image = captureWindow(display, window);
    if (!image) {
      return false;
    }
    frame = std::move(*image);
    return pass(frame);
  }
  template <typename Pass>
  bool waitForFrame(Pass pass, double seconds = kChangeSeconds) {
    return waitFor([&] { return frameWith(pass); }, seconds);
  }

  void type(const std::string& keysym, bool shifted = false) {
    focusWindow(display, window);
    ASSERT_TRUE(typeKey(display, keysym, shifted)) << "no key for " << keysym;
  }

  // Closes the window as a window manager would, and checks that the
  // program ended with status 0 and no sanitizer report.
  void closeAndExpectCleanExit() {
    requestClose(display, window);
    const std::optional<int> status = morvane->waitForExit(kChangeSeconds);
    ASSERT_HAS_VALUE(status) << "still running after the close request";
    const std::string said = readFile(stderrPath);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status << "; said:\n" << said;
    for (const char* report : {"Sanitizer", "runtime error"}) {
      EXPECT_EQ(said.find(report), std::string::npos) << said;
    }
  }

  Image frame;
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

// The drag sweeps along row 300 of the window, which maps to grid column
// 100 and erases columns 94 to 105, rows 282 to 317 of the window. The
// pattern grows back into the band from its edges, so the sweep goes on
// while frames are read, and the middle rows of the band are compared with
// rows of the pattern above and below it.
TEST_F(MorvaneWindow, DragClearsABandOfThePattern) {
  ASSERT_NO_FATAL_FAILURE(launchAndWaitForTheField());
  const auto patternAcrossTheMiddle = [](const Image& image) {
    return meanRed(image, 30, 240, 569, 275) > 15.0 && meanRed(image, 30, 325, 569, 360) > 15.0 &&
           meanRed(image, 30, 282, 569, 317) > 15.0;
  };
  ASSERT_TRUE(waitForFrame(patternAcrossTheMiddle, kStartSeconds)) << "the pattern never filled the window";

  const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
  ASSERT_HAS_VALUE(geometry);
  focusWindow(display, window);
  movePointer(display, geometry->x + 20, geometry->y + 300);
  setButton(display, true);
  double band = 0;
  double around = 0;
  const bool cleared = waitFor(
      [&] {
        for (int x = 20; x <= 580; x += 4) {
          movePointer(display, geometry->x + x, geometry->y + 300);
        }
        for (int x = 580; x >= 20; x -= 4) {
          movePointer(display, geometry->x + x, geometry->y + 300);
        }
        if (!frameWith([](const Image&) { return true; })) {
          return false;
        }
        band = meanRed(frame, 30, 294, 569, 305);
        around = (meanRed(frame, 30, 240, 569, 275) + meanRed(frame, 30, 325, 569, 360)) / 2.0;
        return band < 0.2 * around;
      },
      kChangeSeconds);
  setButton(display, false);
  EXPECT_TRUE(cleared) << "mean red in the band " << band << ", around it " << around;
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
// stray size shows only now and then.
struct GeometryCase {
  std::string label;
  std::string geometry;
  int runs;
  std::optional<WindowGeometry> opens;  // where and how large, on the 1400 × 1400 screen
  std::string refusal;                  // otherwise, what the one line on stderr says
};

void PrintTo(const GeometryCase& c, std::ostream* out) { *out << "-geometry " << c.geometry; }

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
      EXPECT_EQ(said.find("morvane: -geometry " + c.geometry + " asks for a window of "), 0U) << said;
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
                    GeometryCase{"BeyondX", "99999x99999", 1, std::nullopt, "X windows have 1 to 65535 pixels a side"},
                    GeometryCase{"Empty", "0x0", 1, std::nullopt, "X windows have 1 to 65535 pixels a side"},
                    GeometryCase{"BeyondTheViewport", "32767x32767", 1, std::nullopt, "OpenGL here draws at most"}),
    [](const testing::TestParamInfo<GeometryCase>& row) { return row.param.label; });

// Mesa can be told to offer an older context than the driver has.
TEST_F(MorvaneWindow, ContextOlderThanOpenGlThreeStopsWithOneLineAndStatusOne) {
  ASSERT_NO_FATAL_FAILURE(launch({"MESA_GL_VERSION_OVERRIDE=2.1"}));
  const std::optional<int> status = morvane->waitForExit(kStartSeconds);
  ASSERT_HAS_VALUE(status) << "still running with an OpenGL 2.1 context";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "wait status " << *status;
  EXPECT_EQ(readFile(stderrPath).find("morvane: needs OpenGL 3.0 or later for GL_RED textures, got 2.1"), 0U)
      << readFile(stderrPath);
}

}  // namespace
