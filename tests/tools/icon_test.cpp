/*
 * Checks the square RGBA icons that renderIcon draws from a Simulation. The place cases read one
 * pixel each from the reset pattern to fix the orientation, the view's offset, the scaling and the
 * transparent corners, and scan the whole icon for stray green or blue. The colour test fills v
 * evenly instead, so that just the conversion to red matters.
 */
#include "icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>

#include "simulation.h"

namespace {

struct Pixel {
  int red;
  int green;
  int blue;
  int alpha;
};

Pixel pixelAt(const IconImage& image, int x, int y) {
  // Rows run from the top without padding, four bytes a pixel: at edge 200, pixel (120, 65) starts
  // at byte (65 * 200 + 120) * 4 = 52480. Both x and y must lie in 0 to edge - 1.
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.edge) + static_cast<std::size_t>(x)) * 4U;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// One pixel of an icon drawn from the reset pattern, whose seed block
// (v = 0.3, red 77) covers cells 100 to 139 across and 50 to 79 down.
struct PlaceCase {
  std::string name;
  IconView view;
  int edge;
  int x;
  int y;
  int red;
  int alpha;
};

std::ostream& operator<<(std::ostream& out, const PlaceCase& c) {
  return out << c.name << ": view (" << c.view.left << ", " << c.view.top << ", " << c.view.cells << ") at " << c.edge
             << " pixels, pixel (" << c.x << ", " << c.y << ")";
}

class IconPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(IconPlace, ShowsTheCellThereInRed) {
  const PlaceCase& c = GetParam();
  const Simulation simulation;
  const IconImage image = renderIcon(simulation, c.view, c.edge);
  ASSERT_EQ(image.edge, c.edge);
  // The size must hold before pixelAt indexes the bytes.
  ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(c.edge * c.edge * 4));
  const Pixel pixel = pixelAt(image, c.x, c.y);
  EXPECT_EQ(pixel.red, c.red);
  EXPECT_EQ(pixel.alpha, c.alpha);
  for (std::size_t at = 0; at < image.rgba.size(); at += 4) {
    ASSERT_EQ(image.rgba[at + 1], 0) << "green at byte " << at;
    ASSERT_EQ(image.rgba[at + 2], 0) << "blue at byte " << at;
  }
}

constexpr IconView kWholeGrid{.left = 0, .top = 0, .cells = kGridSize};

// A view maps pixels to cells by offset and scale: {100, 50, 40} at 40 pixels puts pixel (20, 20)
// on cell (120, 70), inside the seed. Pixel 8 of 16 and pixel 128 of 256 both fall 15 cells into a
// 30-cell view, on cell (115, 65).
INSTANTIATE_TEST_SUITE_P(ResetPattern, IconPlace,
                         testing::Values(PlaceCase{"SeedAcrossAndDown", kWholeGrid, 200, 120, 65, 77, 255},
                                         PlaceCase{"TransposedPlaceIsBlack", kWholeGrid, 200, 65, 120, 0, 255},
                                         PlaceCase{"RoundedCornerIsTransparent", kWholeGrid, 200, 0, 0, 0, 0},
                                         PlaceCase{"OppositeCornerIsTransparent", kWholeGrid, 200, 199, 199, 0, 0},
                                         PlaceCase{"ViewOnTheSeed", {100, 50, 40}, 40, 20, 20, 77, 255},
                                         PlaceCase{"ViewLeftOfTheSeed", {60, 50, 40}, 40, 20, 20, 0, 255},
                                         PlaceCase{"ViewBelowTheSeed", {100, 90, 40}, 40, 20, 20, 0, 255},
                                         PlaceCase{"SmallIconOfTheSeed", {100, 50, 30}, 16, 8, 8, 77, 255},
                                         PlaceCase{"LargeIconOfTheSeed", {100, 50, 30}, 256, 128, 128, 77, 255}),
                         [](const testing::TestParamInfo<PlaceCase>& row) { return row.param.name; });

// The window shows v clamped to [0, 1], and black where it is not a number.
TEST(IconColour, ClampsVAsTheWindowDoes) {
  for (const auto& [v, red] : {std::pair{-0.5F, 0}, std::pair{2.0F, 255},
                               std::pair{std::numeric_limits<float>::quiet_NaN(), 0}, std::pair{0.5F, 128}}) {
    Simulation simulation;
    for (int i = 0; i < simulation.size; ++i) {
      for (int j = 0; j < simulation.size; ++j) {
        simulation.v[i][j] = v;
      }
    }
    // Pixel (16, 16) is in the middle of the icon, away from the transparent corners.
    EXPECT_EQ(pixelAt(renderIcon(simulation, kWholeGrid, 32), 16, 16).red, red) << "v = " << v;
  }
}

}  // namespace
