#include "icon.h"

#include <algorithm>
#include <cmath>

#include "shown_v.h"
#include "simulation.h"

namespace {

// Radius of the tile's corners, as a share of its edge.
constexpr double kCornerShare = 0.125;
// At least this many samples a pixel along each axis, so that the rounded
// corners are smooth where a pixel covers less than a cell.
constexpr int kMinSamples = 4;

// v at a point given in cells, clamped to [0, 1] like the window's colour.
// Cell (i, j) has its centre at (i + 0.5, j + 0.5); between centres v is
// interpolated linearly, and beyond the outermost centres it is held.
double fieldAt(const Simulation& simulation, double across, double down) {
  const double last = simulation.size - 1;
  const double i = std::clamp(across - 0.5, 0.0, last);
  const double j = std::clamp(down - 0.5, 0.0, last);
  const int i0 = std::min(static_cast<int>(i), simulation.size - 2);
  const int j0 = std::min(static_cast<int>(j), simulation.size - 2);
  const double di = i - i0;
  const double dj = j - j0;
  const Grid v = simulation.v;
  const double top = v[i0][j0] * (1.0 - di) + v[i0 + 1][j0] * di;
  const double bottom = v[i0][j0 + 1] * (1.0 - di) + v[i0 + 1][j0 + 1] * di;
  const double value = top * (1.0 - dj) + bottom * dj;
  return shownV(value);
}

// Whether a point of the unit square lies on the tile.
bool insideTile(double x, double y) {
  const double cornerX = std::clamp(x, kCornerShare, 1.0 - kCornerShare);
  const double cornerY = std::clamp(y, kCornerShare, 1.0 - kCornerShare);
  return std::hypot(x - cornerX, y - cornerY) <= kCornerShare;
}

std::uint8_t toByte(double share) { return static_cast<std::uint8_t>(std::lround(share * 255.0)); }

}  // namespace

IconImage renderIcon(const Simulation& simulation, const IconView& view, int edge) {
  const int samples = std::max(kMinSamples, (2 * view.cells + edge - 1) / edge);
  const double cellsPerPixel = static_cast<double>(view.cells) / edge;
  IconImage image{edge, {}};
  image.rgba.reserve(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge) * 4U);
  for (int y = 0; y < edge; ++y) {
    for (int x = 0; x < edge; ++x) {
      double red = 0.0;
      int inside = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double px = x + (sx + 0.5) / samples;
          const double py = y + (sy + 0.5) / samples;
          if (insideTile(px / edge, py / edge)) {
            red += fieldAt(simulation, view.left + px * cellsPerPixel, view.top + py * cellsPerPixel);
            ++inside;
          }
        }
      }
      image.rgba.push_back(inside == 0 ? 0 : redLevel(red / inside));
      image.rgba.push_back(0);
      image.rgba.push_back(0);
      image.rgba.push_back(toByte(static_cast<double>(inside) / (samples * samples)));
    }
  }
  return image;
}

std::vector<IconImage> renderIconSizes() {
  Simulation simulation;
  simulation.advanceTicks(kIconTicks);
  std::vector<IconImage> images;
  for (const int size : kIconSizes) {
    images.push_back(renderIcon(simulation, kIconView, size));
  }
  return images;
}
