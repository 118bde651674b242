#include "pattern_map.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "simulation.h"

namespace {

// cairo and fontconfig keep their font caches until told to let go; doing
// so at exit lets the leak checker see only what the map itself leaves.
class FontCaches : public testing::Environment {
 public:
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

testing::Environment* const fontCaches = testing::AddGlobalTestEnvironment(new FontCaches);

// The red, green and blue bytes of pixel (x, y) of an RGB24 image.
struct Rgb {
  int red;
  int green;
  int blue;
};

Rgb pixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto pixel = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride)[x];
  return {static_cast<int>((pixel >> 16U) & 0xFFU), static_cast<int>((pixel >> 8U) & 0xFFU),
          static_cast<int>(pixel & 0xFFU)};
}

// The window after pressing the rate keys and letting ticks pass, computed
// here on a Simulation of the test's own: v per cell, red 0 at v = 0 and
// 255 from v = 1 up.
std::vector<int> windowRed(int fPresses, int kPresses, int ticks) {
  Simulation simulation;
  for (int n = 0; n < std::abs(fPresses); ++n) {
    simulation.f += fPresses > 0 ? 0.001F : -0.001F;
  }
  for (int n = 0; n < std::abs(kPresses); ++n) {
    simulation.k += kPresses > 0 ? 0.001F : -0.001F;
  }
  for (int n = 0; n < ticks * kSubstepsPerTick; ++n) {
    simulation.step();
  }
  std::vector<int> red;
  for (int j = 0; j < kGridSize; ++j) {
    for (int i = 0; i < kGridSize; ++i) {
      const float v = std::fmin(std::fmax(simulation.v[i][j], 0.0F), 1.0F);
      red.push_back(static_cast<int>(std::lround(v * 255.0F)));
    }
  }
  return red;
}

// Two columns of f and three rows of k, spaced unevenly so that a swapped
// or mirrored axis puts a tile where another (f, k) belongs. After one
// tick the seed block is still in place, and its v, which falls faster the
// larger f + k is, differs clearly between the tiles.
// One cell per pixel, so each tile can be checked cell by cell.
constexpr MapSettings kSmallMap{
    .fPresses = {.first = -10, .last = 0, .step = 10},
    .kPresses = {.first = 0, .last = 8, .step = 4},
    .ticks = 1,
    .cellsPerPixel = 1,
    .threads = 2,
};

TEST(PatternMap, ImageHoldsEveryTileInsideItsMargins) {
  const Surface map = renderPatternMap(kSmallMap);
  const MapLayout layout = mapLayout(kSmallMap);
  ASSERT_EQ(cairo_surface_status(map.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(map.get()), layout.width);
  EXPECT_EQ(cairo_image_surface_get_height(map.get()), layout.height);
  EXPECT_EQ(layout.columns, 2);
  EXPECT_EQ(layout.rows, 3);
  EXPECT_EQ(layout.tileEdge, kGridSize);
  // Room for labels on every side of the tiles, and nothing cut off.
  EXPECT_GT(layout.tileLeft(0), 0);
  EXPECT_GT(layout.tileTop(layout.rows - 1), 0);
  EXPECT_LT(layout.tileLeft(layout.columns - 1) + layout.tileEdge, layout.width);
  EXPECT_LT(layout.tileTop(0) + layout.tileEdge, layout.height);
}

// The progress reports come one at a time from the workers, counting every
// tile once, up to the whole.
TEST(PatternMap, ReportsEachTileOnceInOrderOfCompletion) {
  std::vector<std::pair<int, int>> calls;
  const Surface map = renderPatternMap(kSmallMap, [&](int done, int total) { calls.emplace_back(done, total); });
  const std::vector<std::pair<int, int>> expected = {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}};
  EXPECT_EQ(calls, expected);
}

// Lowest f on the left, lowest k at the bottom, and each tile exactly the v
// a user sees after the presses its place stands for.
TEST(PatternMap, TilesShowTheWindowAtTheirRatesWithFToTheRightAndKUpwards) {
  const Surface map = renderPatternMap(kSmallMap);
  const MapLayout layout = mapLayout(kSmallMap);
  struct Expected {
    int column;
    int row;
    int fPresses;
    int kPresses;
  };
  const std::vector<Expected> tiles = {{0, 0, -10, 0}, {1, 0, 0, 0},   {0, 1, -10, 4},
                                       {1, 1, 0, 4},   {0, 2, -10, 8}, {1, 2, 0, 8}};
  std::vector<std::vector<int>> seen;
  for (const Expected& tile : tiles) {
    const std::vector<int> red = windowRed(tile.fPresses, tile.kPresses, kSmallMap.ticks);
    for (const std::vector<int>& other : seen) {
      ASSERT_NE(red, other) << "two tiles of the fixture look alike and could stand in for each other";
    }
    seen.push_back(red);
    int mismatches = 0;
    // The default tile carries an outline; the cells under it are not compared.
    for (int y = 3; y < layout.tileEdge - 3; ++y) {
      for (int x = 3; x < layout.tileEdge - 3; ++x) {
        const Rgb pixel = pixelAt(map.get(), layout.tileLeft(tile.column) + x, layout.tileTop(tile.row) + y);
        const int expected = red[static_cast<std::size_t>(y) * std::size_t{kGridSize} + static_cast<std::size_t>(x)];
        if (pixel.red != expected || pixel.green != 0 || pixel.blue != 0) {
          ++mismatches;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "tile at column " << tile.column << ", row " << tile.row << " should show f "
                             << tile.fPresses << " and k " << tile.kPresses << " presses away from the defaults";
  }
}

// Cell (i, j) shows at horizontal i and vertical j from the top, as in the
// window: the 40 × 30 seed block lies across, not upright.
TEST(PatternMap, TileShowsTheSeedBlockLyingAcross) {
  const Surface map = renderPatternMap(kSmallMap);
  const MapLayout layout = mapLayout(kSmallMap);
  const int left = layout.tileLeft(0);
  const int top = layout.tileTop(0);
  EXPECT_GT(pixelAt(map.get(), left + 135, top + 65).red, 0);
  EXPECT_EQ(pixelAt(map.get(), left + 65, top + 135).red, 0);
}

// At f = 0.029, k = 0.070 v dies out everywhere, while the default forms a
// pattern; shown downscaled as the documentation map is.
TEST(PatternMap, TileOfADeadRegionIsBlack) {
  constexpr MapSettings kDeadAndAlive{
      .fPresses = {.first = 0, .last = 0, .step = 1},
      .kPresses = {.first = 0, .last = 14, .step = 14},
      .ticks = 50,
      .cellsPerPixel = 5,
      .threads = 0,
  };
  const Surface map = renderPatternMap(kDeadAndAlive);
  const MapLayout layout = mapLayout(kDeadAndAlive);
  ASSERT_EQ(layout.rows, 2);
  int deadLit = 0;
  int aliveLit = 0;
  for (int y = 0; y < layout.tileEdge; ++y) {
    for (int x = 0; x < layout.tileEdge; ++x) {
      const Rgb dead = pixelAt(map.get(), layout.tileLeft(0) + x, layout.tileTop(1) + y);
      deadLit += dead.red + dead.green + dead.blue > 0 ? 1 : 0;
      // Inside the default tile's outline.
      if (x >= 3 && y >= 3 && x < layout.tileEdge - 3 && y < layout.tileEdge - 3) {
        aliveLit += pixelAt(map.get(), layout.tileLeft(0) + x, layout.tileTop(0) + y).red > 0 ? 1 : 0;
      }
    }
  }
  EXPECT_EQ(deadLit, 0);
  EXPECT_GT(aliveLit, 0);
}

struct PressCase {
  std::string name;
  float start;
  int presses;
  std::string shown;
};

void PrintTo(const PressCase& pressCase, std::ostream* out) { *out << pressCase.name; }

class RateAfterPresses : public testing::TestWithParam<PressCase> {};

// The tiles' rates are the ones the overlay shows after those presses:
// single-precision steps that, counted down, miss zero.
TEST_P(RateAfterPresses, MatchesWhatTheOverlayShows) {
  std::ostringstream shown;
  shown << rateAfterPresses(GetParam().start, GetParam().presses);
  EXPECT_EQ(shown.str(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Keys, RateAfterPresses,
                         testing::Values(PressCase{"NoPressKeepsTheDefault", kDefaultF, 0, "0.029"},
                                         PressCase{"OneUp", kDefaultF, 1, "0.03"},
                                         PressCase{"TwentyEightDown", kDefaultF, -28, "0.000999995"},
                                         PressCase{"TwentyNineDownMissesZero", kDefaultF, -29, "-5.3551e-09"},
                                         PressCase{"FourteenUpInK", kDefaultK, 14, "0.07"}),
                         [](const testing::TestParamInfo<PressCase>& param) { return param.param.name; });

}  // namespace
