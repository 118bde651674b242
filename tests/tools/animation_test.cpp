/*
 * Checks how v becomes a red byte, how a Simulation becomes a frame of such bytes, and how
 * writeAnimation puts those frames into a GIF. The first two tests pin redIntensity and redFrame
 * to fixed values and places, and the playback test then uses redFrame as its yardstick. That test
 * writes a file, decodes it with giflib and composes the frames on one canvas while a Simulation
 * of its own is advanced in step, so canvas and model must agree after each frame.
 */
#include "animation.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "simulation.h"

namespace {

struct Level {
  const char* name;
  float v;
  int red;
};

void PrintTo(const Level& level, std::ostream* out) { *out << level.name << ": v " << level.v; }

class RedIntensity : public testing::TestWithParam<Level> {};

TEST_P(RedIntensity, ClampsLikeTheWindow) {
  EXPECT_EQ(redIntensity(GetParam().v), GetParam().red) << "v = " << GetParam().v;
}

// Halves round up: 0.5 * 255 is 127.5 and gives 128, and the seed's 0.3 * 255 is 76.5 and gives
// 77. NaN fails every ordered comparison, so it needs a case of its own beside the infinities.
INSTANTIATE_TEST_SUITE_P(Values, RedIntensity,
                         testing::Values(Level{"Zero", 0.0F, 0}, Level{"Negative", -0.25F, 0},
                                         Level{"MinusInfinity", -std::numeric_limits<float>::infinity(), 0},
                                         Level{"Subnormal", std::numeric_limits<float>::denorm_min(), 0},
                                         Level{"HalfRoundsUp", 0.5F, 128}, Level{"Seed", kSeedV, 77},
                                         Level{"One", 1.0F, 255}, Level{"AboveOne", 3.0F, 255},
                                         Level{"Infinity", std::numeric_limits<float>::infinity(), 255},
                                         Level{"NaN", std::numeric_limits<float>::quiet_NaN(), 0}),
                         [](const testing::TestParamInfo<Level>& row) { return std::string(row.param.name); });

// Cell (i, j) shows at x = i and y = j from the top left, as in the window:
// the seed block lies across, wider than tall, in the upper half.
TEST(RedFrame, ShowsTheSeedBlockWhereTheWindowDoes) {
  const Simulation simulation;
  const std::vector<std::uint8_t> frame = redFrame(simulation);
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(kGridSize * kGridSize));
  int lit = 0;
  for (int y = 0; y < kGridSize; ++y) {
    for (int x = 0; x < kGridSize; ++x) {
      const bool inSeed = x >= kSeedFirstI && x <= kSeedLastI && y >= kSeedFirstJ && y <= kSeedLastJ;
      const int red = frame[static_cast<std::size_t>(y) * kGridSize + static_cast<std::size_t>(x)];
      ASSERT_EQ(red, inSeed ? redIntensity(kSeedV) : 0) << "x " << x << ", y " << y;
      lit += red > 0 ? 1 : 0;
    }
  }
  // 1200 cells. The count holds the seed constants to literal sizes, and would also fail if
  // redIntensity(kSeedV) were 0, which the comparison in the loop could not notice.
  EXPECT_EQ(lit, 40 * 30);
}

using GifReader = std::unique_ptr<GifFileType, void (*)(GifFileType*)>;

// Opens the file for decoding; the deleter closes it and frees what DGifSlurp loaded. A failed
// open gives a null pointer, for which unique_ptr does not call the deleter.
GifReader readGif(const std::string& path) {
  int error = 0;
  return {DGifOpenFileName(path.c_str(), &error), [](GifFileType* gif) {
            int ignored = 0;
            DGifCloseFile(gif, &ignored);
          }};
}

struct Run {
  const char* name;
  AnimationSettings settings;
};

void PrintTo(const Run& run, std::ostream* out) { *out << run.name; }

class WrittenAnimation : public testing::TestWithParam<Run> {
 protected:
  // Runs after a failed ASSERT too, so a failing run also removes its file.
  void TearDown() override { std::remove(path.c_str()); }

  // The process id and the run's name keep tests running side by side from sharing a file.
  std::string path = testing::TempDir() + "animation-" + std::to_string(getpid()) + "-" + GetParam().name + ".gif";
};

// Decoded as a viewer plays it, each frame drawn over the one before with
// its transparent pixels left alone, every frame is the model's v after its
// ticks, cell for cell, and the file loops forever with the asked delays.
TEST_P(WrittenAnimation, PlaysBackTheModelFrameByFrame) {
  const AnimationSettings& settings = GetParam().settings;
  std::vector<int> reported;
  ASSERT_EQ(writeAnimation(path, settings, [&](int done) { reported.push_back(done); }), "");
  std::vector<int> expectedReports;
  for (int n = 1; n <= settings.frames; ++n) {
    expectedReports.push_back(n);
  }
  EXPECT_EQ(reported, expectedReports);

  const GifReader gif = readGif(path);
  ASSERT_NE(gif, nullptr);
  ASSERT_EQ(DGifSlurp(gif.get()), GIF_OK);
  ASSERT_EQ(gif->SWidth, kGridSize);
  ASSERT_EQ(gif->SHeight, kGridSize);
  ASSERT_EQ(gif->ImageCount, settings.frames);
  const ColorMapObject* palette = gif->SColorMap;
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(palette->ColorCount, 256);

  // The loop: NETSCAPE2.0 with a count of 0, ahead of the first frame.
  const SavedImage& first = gif->SavedImages[0];
  bool loops = false;
  // giflib keeps each sub-block as its own ExtensionBlock: the 11-byte name comes first, then
  // three bytes, a 1 followed by the count in little-endian order. Neighbours are read in pairs,
  // hence the bound on n + 1.
  for (int n = 0; n + 1 < first.ExtensionBlockCount; ++n) {
    const ExtensionBlock& block = first.ExtensionBlocks[n];
    const ExtensionBlock& next = first.ExtensionBlocks[n + 1];
    loops = loops || (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                      std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
                      next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0);
  }
  EXPECT_TRUE(loops);

  // Advanced apart from the writer, so the file is held to the model and not to itself. The rates
  // go in before the first tick.
  Simulation model;
  model.f = settings.f;
  model.k = settings.k;
  // -1 matches no red byte, so a cell that the first frame fails to draw counts as wrong.
  std::vector<int> canvas(static_cast<std::size_t>(kGridSize * kGridSize), -1);
  for (int frame = 0; frame < settings.frames; ++frame) {
    // Frame 0 is the reset pattern; with 2 ticks per frame, frame 3 would show the model after 6.
    if (frame > 0) {
      model.advanceTicks(settings.ticksPerFrame);
    }
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif.get(), frame, &control), GIF_OK);
    EXPECT_EQ(control.DelayTime, frame == settings.frames - 1 ? settings.lastDelayCs : settings.delayCs);
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    const SavedImage& image = gif->SavedImages[frame];
    const GifImageDesc& place = image.ImageDesc;
    ASSERT_EQ(place.ColorMap, nullptr);
    // Checked before drawing: a frame may cover just part of the canvas, and the writes below rely
    // on it lying inside.
    ASSERT_TRUE(place.Left >= 0 && place.Top >= 0 && place.Left + place.Width <= kGridSize &&
                place.Top + place.Height <= kGridSize);
    for (int y = 0; y < place.Height; ++y) {
      for (int x = 0; x < place.Width; ++x) {
        const int index = image.RasterBits[y * place.Width + x];
        // A transparent pixel keeps what earlier frames drew. Without a transparent colour the
        // field is -1, which no byte index equals.
        if (index != control.TransparentColor) {
          const GifColorType colour = palette->Colors[index];
          ASSERT_EQ(colour.Green, 0);
          ASSERT_EQ(colour.Blue, 0);
          canvas[static_cast<std::size_t>(place.Top + y) * kGridSize + static_cast<std::size_t>(place.Left + x)] =
              colour.Red;
        }
      }
    }
    const std::vector<std::uint8_t> expected = redFrame(model);
    int wrong = 0;
    for (std::size_t n = 0; n < expected.size(); ++n) {
      wrong += canvas[n] == expected[n] ? 0 : 1;
    }
    ASSERT_EQ(wrong, 0) << "frame " << frame << " (" << frame * settings.ticksPerFrame << " ticks)";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, WrittenAnimation,
                         testing::Values(
                             // The seed starts to grow: every frame changes, only in part.
                             Run{"GrowingSeed", {kDefaultF, kDefaultK, 5, 2, 5, 300}},
                             // k 0.062 (q ×6 from the start): v dies out, so the last
                             // frames change nothing at all.
                             Run{"PatternDyingOut", {kDefaultF, 0.062F, 4, 150, 7, 50}}),
                         [](const testing::TestParamInfo<Run>& row) { return std::string(row.param.name); });

}  // namespace
