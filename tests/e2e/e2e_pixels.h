// What the end-to-end tests read in a window's pixels: the field, the
// overlay and the boxes they fill, and the drag that clears a band.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "x11_harness.h"

// The overlay's text colour (0.7, 0.8, 0.8) in 8 bits, give or take the
// rounding of 0.7 * 255.
inline bool isOverlayPixel(std::uint32_t pixel) {
  return std::abs(redOf(pixel) - 178) <= 1 && std::abs(greenOf(pixel) - 204) <= 1 && std::abs(blueOf(pixel) - 204) <= 1;
}
// The field shows v in the red channel only.
inline bool isFieldPixel(std::uint32_t pixel) { return greenOf(pixel) == 0 && blueOf(pixel) == 0; }
inline bool isPatternPixel(std::uint32_t pixel) { return isFieldPixel(pixel) && redOf(pixel) > 0; }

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

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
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
inline int strayPixels(const Image& image) {
  return static_cast<int>(std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint32_t pixel) {
    return !isFieldPixel(pixel) && !isOverlayPixel(pixel);
  }));
}

inline double meanRed(const Image& image, int left, int top, int right, int bottom) {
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
inline std::string overlayLine(const Image& image, int line) {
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

// The drag sweeps along row 300 of the window, which maps to grid column
// 100 and erases columns 94 to 105, rows 282 to 317 of the window. The
// pattern grows back into the band from its edges, so the sweep goes on
// while frames are read, and the middle rows of the band are compared with
// rows of the pattern above and below it.
inline bool patternAcrossTheMiddle(const Image& image) {
  return meanRed(image, 30, 240, 569, 275) > 15.0 && meanRed(image, 30, 325, 569, 360) > 15.0 &&
         meanRed(image, 30, 282, 569, 317) > 15.0;
}

struct BandDrag {
  bool cleared = false;
  double band = 0;    // mean red in the middle rows of the band
  double around = 0;  // and in the rows of the pattern above and below it
};

// What a drag must show: the whole band dark in one frame, or each part of
// it (a patch wide) dark in some frame. The second is what a Windows
// program can be held to on a loaded machine: Windows merges the pointer
// moves waiting for a program into the latest one, and the program reads
// them once a tick, so a quick drag there clears a few patches a sweep,
// into which v grows back over the next ticks.
enum class BandCleared : std::uint8_t { AllAtOnce, EachPartInTurn };

// Drags with button 1 held along row 300, back and forth, until the band
// shows cleared as asked or the seconds have passed. For EachPartInTurn,
// band is the highest, over the parts, of the lowest mean red each showed.
inline BandDrag dragAcrossTheMiddle(Display* display, Window window, double seconds,
                                    BandCleared asked = BandCleared::AllAtOnce) {
  BandDrag drag;
  const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
  if (!geometry) {
    return drag;
  }
  // The band's 540 columns in parts of 36 pixels, a patch of 12 cells.
  constexpr int kLeft = 30;
  constexpr int kPart = 36;
  constexpr std::size_t kParts = 15;
  std::array<double, kParts> darkest{};
  darkest.fill(255.0);
  focusWindow(display, window);
  movePointer(display, geometry->x + 20, geometry->y + 300);
  setButton(display, true);
  drag.cleared = waitFor(
      [&] {
        for (int x = 20; x <= 580; x += 4) {
          movePointer(display, geometry->x + x, geometry->y + 300);
        }
        for (int x = 580; x >= 20; x -= 4) {
          movePointer(display, geometry->x + x, geometry->y + 300);
        }
        const std::optional<Image> frame = captureWindow(display, window);
        if (!frame) {
          return false;
        }
        drag.around = (meanRed(*frame, 30, 240, 569, 275) + meanRed(*frame, 30, 325, 569, 360)) / 2.0;
        if (asked == BandCleared::AllAtOnce) {
          drag.band = meanRed(*frame, kLeft, 294, kLeft + static_cast<int>(kParts) * kPart - 1, 305);
        } else {
          for (std::size_t part = 0; part < kParts; ++part) {
            const int left = kLeft + static_cast<int>(part) * kPart;
            darkest.at(part) = std::min(darkest.at(part), meanRed(*frame, left, 294, left + kPart - 1, 305));
          }
          drag.band = *std::max_element(darkest.begin(), darkest.end());
        }
        return drag.band < 0.2 * drag.around;
      },
      seconds);
  setButton(display, false);
  return drag;
}
