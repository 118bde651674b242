#include "pattern_map.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "key_effects.h"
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
  simulation.advanceTicks(ticks);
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

// kSmallMap, rendered once for all the tests that look at it.
class SmallMap : public testing::Test {
 protected:
  static void SetUpTestSuite() { map = new Surface(renderPatternMap(kSmallMap)); }
  static void TearDownTestSuite() {
    delete map;
    map = nullptr;
  }
  static cairo_surface_t* image() { return map->get(); }

 private:
  static inline Surface* map = nullptr;
};

TEST_F(SmallMap, ImageHoldsEveryTileInsideItsMargins) {
  const MapLayout layout = mapLayout(kSmallMap);
  ASSERT_EQ(cairo_surface_status(image()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image()), layout.width);
  EXPECT_EQ(cairo_image_surface_get_height(image()), layout.height);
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
TEST_F(SmallMap, TilesShowTheWindowAtTheirRatesWithFToTheRightAndKUpwards) {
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
        const Rgb pixel = pixelAt(image(), layout.tileLeft(tile.column) + x, layout.tileTop(tile.row) + y);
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
TEST_F(SmallMap, TileShowsTheSeedBlockLyingAcross) {
  const MapLayout layout = mapLayout(kSmallMap);
  const int left = layout.tileLeft(0);
  const int top = layout.tileTop(0);
  EXPECT_GT(pixelAt(image(), left + 135, top + 65).red, 0);
  EXPECT_EQ(pixelAt(image(), left + 65, top + 135).red, 0);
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

// Whether a rectangle of the image holds dark ink, as text leaves it.
bool inked(cairo_surface_t* surface, int left, int top, int right, int bottom) {
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const Rgb pixel = pixelAt(surface, x, y);
      if (pixel.red < 100 && pixel.green < 100 && pixel.blue < 100) {
        return true;
      }
    }
  }
  return false;
}

// The rate and the presses under each labelled column and beside each
// labelled row, and the title and captions, land in the margins where they
// belong; margin left blank stays white.
TEST_F(SmallMap, LabelsAreDrawnBesideTheirTiles) {
  const MapLayout layout = mapLayout(kSmallMap);
  const MapLabels labels = mapLabels(kSmallMap);
  const int tilesBottom = layout.tileTop(0) + layout.tileEdge;
  ASSERT_EQ(labels.fTicks.size(), 2U);
  ASSERT_EQ(labels.kTicks.size(), 3U);
  for (const AxisTick& tick : labels.fTicks) {
    const int x = layout.tileLeft(tick.tile) + layout.tileEdge / 2;
    EXPECT_TRUE(inked(image(), x - 30, tilesBottom + 8, x + 30, tilesBottom + 22)) << "rate under column " << tick.tile;
    EXPECT_TRUE(inked(image(), x - 30, tilesBottom + 24, x + 30, tilesBottom + 38))
        << "presses under column " << tick.tile;
  }
  for (const AxisTick& tick : labels.kTicks) {
    const int y = layout.tileTop(tick.tile) + layout.tileEdge / 2;
    EXPECT_TRUE(inked(image(), layout.left - 80, y - 14, layout.left - 8, y)) << "rate beside row " << tick.tile;
    EXPECT_TRUE(inked(image(), layout.left - 80, y + 2, layout.left - 8, y + 16)) << "presses beside row " << tick.tile;
    EXPECT_FALSE(inked(image(), layout.left - 80, y + 40, layout.left - 8, y + 90)) << "between rows";
  }
  const int lastTileRight = layout.tileLeft(layout.columns - 1) + layout.tileEdge;
  EXPECT_FALSE(inked(image(), lastTileRight + 10, tilesBottom + 8, layout.width, tilesBottom + 38)) << "past the tiles";
  EXPECT_TRUE(inked(image(), layout.width / 2 - 150, 14, layout.width / 2 + 150, layout.top / 2 + 4)) << "title";
  EXPECT_TRUE(inked(image(), layout.width / 2 - 150, tilesBottom + 50, layout.width / 2 + 150, tilesBottom + 66))
      << "caption of f";
  EXPECT_TRUE(inked(image(), 8, layout.height / 2 - 150, 26, layout.height / 2 + 150)) << "caption of k";
}

// Written out as the README gives them, so a wrong entry in the program's
// key table shows.
TEST(PatternMapLabels, NameTheKeysThatMoveEachAxisAndTheirStep) {
  const MapLabels labels = mapLabels(kSmallMap);
  EXPECT_EQ(labels.title, "Morvane: v after 1 ticks from the reset pattern, ru 0.09, rv 0.056");
  EXPECT_EQ(labels.fCaption, "f, feed rate: key 1 raises it, 2 lowers it, by 0.001 a press");
  EXPECT_EQ(labels.kCaption, "k, kill rate: key q raises it, w lowers it, by 0.001 a press");
}

struct TicksCase {
  std::string name;
  MapSettings settings;
  std::vector<std::string> fTicks;  // "tile: rate, presses"
  std::vector<std::string> kTicks;
};

void PrintTo(const TicksCase& ticksCase, std::ostream* out) { *out << ticksCase.name; }

std::vector<std::string> described(const std::vector<AxisTick>& ticks) {
  std::vector<std::string> lines;
  lines.reserve(ticks.size());
  for (const AxisTick& tick : ticks) {
    lines.push_back(std::to_string(tick.tile) + ": " + tick.rate + ", " + tick.presses);
  }
  return lines;
}

class AxisTicks : public testing::TestWithParam<TicksCase> {};

// Labels stand on tiles far enough apart for their text (84 pixels along f,
// 36 along k), counted from the default tile, or from the first tile when
// the range misses the default; a round number of presses is preferred.
TEST_P(AxisTicks, LabelTilesFarEnoughApartWithTheirRatesAndPresses) {
  const MapLabels labels = mapLabels(GetParam().settings);
  EXPECT_EQ(described(labels.fTicks), GetParam().fTicks);
  EXPECT_EQ(described(labels.kTicks), GetParam().kTicks);
}

INSTANTIATE_TEST_SUITE_P(Ranges, AxisTicks,
                         testing::Values(
                             // Tiles of 200 pixels: every one is labelled.
                             TicksCase{"EveryTileOfTheSmallMap",
                                       kSmallMap,
                                       {"0: 0.019, 2 \u00d710", "1: 0.029, default"},
                                       {"0: 0.056, default", "1: 0.060, q \u00d74", "2: 0.064, q \u00d78"}},
                             // Tiles of 10 pixels. Along f every ninth tile (27 presses), from
                             // the first; along k every fifth (5 presses, rounder than 4).
                             TicksCase{"ThinnedOnSmallTiles",
                                       {.fPresses = {.first = -7, .last = 47, .step = 3},
                                        .kPresses = {.first = -10, .last = 10, .step = 1},
                                        .ticks = 1,
                                        .cellsPerPixel = 20,
                                        .threads = 1},
                                       {"0: 0.022, 2 \u00d77", "9: 0.049, 1 \u00d720", "18: 0.076, 1 \u00d747"},
                                       {"0: 0.046, w \u00d710", "5: 0.051, w \u00d75", "10: 0.056, default",
                                        "15: 0.061, q \u00d75", "20: 0.066, q \u00d710"}}),
                         [](const testing::TestParamInfo<TicksCase>& row) { return row.param.name; });

struct PressCase {
  std::string name;
  RateMember rate;
  float start;
  int presses;
  std::uint32_t bits;  // of the rate reached
  std::string shown;
};

void PrintTo(const PressCase& pressCase, std::ostream* out) { *out << pressCase.name; }

// No press, and every row of kRepeatedPresses that moves f or k, the rates
// the map spans.
std::vector<PressCase> pressCases() {
  std::vector<PressCase> cases = {{"NoPressKeepsTheDefault", &Simulation::f, kDefaultF, 0, 0x3CED9168U, "0.029"}};
  for (const RepeatedPresses& presses : kRepeatedPresses) {
    const KeyEffect& effect = *keyEffectOf(presses.key);
    if (effect.rate == &Simulation::f || effect.rate == &Simulation::k) {
      cases.push_back({presses.name, effect.rate, effect.rate == &Simulation::f ? kDefaultF : kDefaultK,
                       effect.step > 0.0F ? presses.count : -presses.count, presses.bits, presses.shown});
    }
  }
  return cases;
}

class RateAfterPresses : public testing::TestWithParam<PressCase> {};

// The tiles' rates are the ones the overlay shows after those presses:
// single-precision steps that, counted down, miss zero.
TEST_P(RateAfterPresses, MatchesWhatTheOverlayShows) {
  const PressCase& c = GetParam();
  const float rate = rateAfterPresses(c.rate, c.start, c.presses);
  std::ostringstream shown;
  shown << rate;
  EXPECT_EQ(shown.str(), c.shown);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(rate), c.bits);
}

INSTANTIATE_TEST_SUITE_P(Keys, RateAfterPresses, testing::ValuesIn(pressCases()),
                         [](const testing::TestParamInfo<PressCase>& param) { return param.param.name; });

}  // namespace
