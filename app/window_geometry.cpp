#include "window_geometry.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app.h"
#include "failure.h"
#include "simulation.h"
#ifndef _WIN32
#include "x11_window.h"
#endif

namespace {

std::string typed(std::string_view text) { return std::string(text); }

[[noreturn]] void stop(const GeometryOption& option, const std::string& request, const char* limit) {
  stopWith("morvane: -geometry %s asks for %s; %s", option.text, request.c_str(), limit);
}

// The window the option asks for, in the words of a refusal, with the
// sides as they were typed.
std::string requestedWindow(const GeometryOption& option) {
  if (option.hasSize()) {
    return "a window of " + typed(option.widthText) + " x " + typed(option.heightText) + " pixels";
  }
  return option.hasWidth ? "a window " + typed(option.widthText) + " pixels wide"
                         : "a window " + typed(option.heightText) + " pixels high";
}

bool unfitSize(const GeometryOption& option) {
  const bool unfitSide = !option.unfit.empty() && (option.unfit.data() == option.widthText.data() ||
                                                   option.unfit.data() == option.heightText.data());
  return unfitSide || (option.hasWidth && option.width > kLargestWindowSide) ||
         (option.hasHeight && option.height > kLargestWindowSide);
}

// Where the window's edge goes along one axis: the offset from the near
// edge, or from the far one measured with the window's side.
std::int64_t place(bool hasOffset, bool fromFarEdge, int offset, int screen, int side, int otherwise) {
  if (fromFarEdge) {
    return std::int64_t{screen} - side + offset;
  }
  return hasOffset ? offset : otherwise;
}

bool fitsPlace(std::int64_t value) { return value >= kSmallestOffset && value <= kLargestOffset; }

}  // namespace

void requireGeometryFits(const GeometryOption& option) {
  if (unfitSize(option)) {
    stop(option, requestedWindow(option), kWindowSideLimit);
  }
  if (!option.unfit.empty()) {
    stop(option, "an offset of " + typed(option.unfit) + " pixels", kOffsetLimit);
  }
  if (option.hasSize() && (option.width == 0 || option.height == 0)) {
    stop(option, requestedWindow(option), kWindowSideLimit);
  }
}

namespace {

struct Place {
  int x;
  int y;
};

// Where the option puts the window's top-left corner, if it gives an
// offset at all; stops when the corner lies beyond the window system's
// places.
std::optional<Place> requestedPlace(const GeometryOption& option) {
  if (!option.hasX && !option.hasY) {
    return std::nullopt;
  }
  const int width = option.hasSize() ? static_cast<int>(option.width) : kWindowSize;
  const int height = option.hasSize() ? static_cast<int>(option.height) : kWindowSize;
  const std::int64_t x = place(option.hasX, option.xFromRight, option.x, glutGet(GLUT_SCREEN_WIDTH), width, kWindowX);
  const std::int64_t y =
      place(option.hasY, option.yFromBottom, option.y, glutGet(GLUT_SCREEN_HEIGHT), height, kWindowY);
  // An offset that fits can still put the window beyond them, when it
  // counts from the far edge: the refusal names the place it comes to.
  if (!fitsPlace(x)) {
    stop(option, "the window's left edge at " + std::to_string(x), kOffsetLimit);
  }
  if (!fitsPlace(y)) {
    stop(option, "the window's top edge at " + std::to_string(y), kOffsetLimit);
  }
  return Place{static_cast<int>(x), static_cast<int>(y)};
}

bool offTheTopOrLeft(const Place& place) { return place.x < 0 || place.y < 0; }

// OpenGL draws into at most the largest viewport, so the field could not
// cover a window beyond it, and Mesa's software renderer crashes drawing
// some of them (32767 × 32767). Only a -geometry can ask for one here.
void requireViewportFor(const GeometryOption& option) {
  if (!option.hasSize()) {
    return;
  }
  GLint largest[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
  if (option.width > static_cast<unsigned int>(largest[0]) || option.height > static_cast<unsigned int>(largest[1])) {
    char limit[64];
    std::snprintf(limit, sizeof limit, "OpenGL here draws at most %d x %d", largest[0], largest[1]);
    stop(option, requestedWindow(option), limit);
  }
}

}  // namespace

// glutInit never sees the option (takeGeometryOption), so the window keeps
// main's 600 × 600 unless the option has a width and a height both: GLUT
// would otherwise take the side left out from whatever the parser left in
// its variables.
void applyGeometry(const GeometryOption& option) {
  if (option.text == nullptr) {
    return;
  }
  // A window larger than the screen opens at most as large as the screen,
  // and grows to the size asked for once its context has said it can draw
  // that: every context draws at least as large as the screen (OpenGL's
  // largest viewport is no smaller), so only a larger window can be
  // refused, and GLUT makes a context only with a window that it shows.
  if (option.hasSize()) {
    glutInitWindowSize(std::min(static_cast<int>(option.width), glutGet(GLUT_SCREEN_WIDTH)),
                       std::min(static_cast<int>(option.height), glutGet(GLUT_SCREEN_HEIGHT)));
  }
  // GLUT takes a position before the window exists only when neither
  // coordinate is negative; settleCreatedWindow moves it there otherwise.
  const std::optional<Place> place = requestedPlace(option);
  if (place && !offTheTopOrLeft(*place)) {
    glutInitWindowPosition(place->x, place->y);
  }
}

void settleCreatedWindow(const GeometryOption& option) {
  if (option.text == nullptr) {
    return;
  }
  requireViewportFor(option);
  if (option.hasSize() && (static_cast<int>(option.width) > glutGet(GLUT_SCREEN_WIDTH) ||
                           static_cast<int>(option.height) > glutGet(GLUT_SCREEN_HEIGHT))) {
    glutReshapeWindow(static_cast<int>(option.width), static_cast<int>(option.height));
  }
  const std::optional<Place> place = requestedPlace(option);
  if (!place) {
    return;
  }
  Place corner = *place;
  bool placeAgain = offTheTopOrLeft(corner);
#ifndef _WIN32
  // X's convention counts an offset from a far edge to the frame's edge,
  // which GLUT knows nothing of: a window manager put the frame's top-left
  // corner where the window's was to go, so the frame reached past the far
  // edges. Asked again with the frame the manager reports, it goes flush
  // with them. (The gravity in the size hints would say the same, but it
  // counts only when the window is mapped, which glutCreateWindow has done,
  // and openbox does not re-place a window whose gravity changes later.)
  // Without a manager there is no frame, and the window stays where it is.
  const bool fromRight = option.hasX && option.xFromRight;
  const bool fromBottom = option.hasY && option.yFromBottom;
  if (fromRight || fromBottom) {
    const FrameExtents frame = frameExtents();
    corner.x -= fromRight ? frame.left + frame.right : 0;
    corner.y -= fromBottom ? frame.top + frame.bottom : 0;
    placeAgain = true;
  }
#endif
  if (placeAgain) {
    glutPositionWindow(corner.x, corner.y);
  }
}
