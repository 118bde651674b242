// The tick-limit shim that the screenshots rely on, preloaded into the real
// morvane: the window must end up showing the model after exactly the
// asked number of ticks from the last restart, whatever the machine's
// speed, so that the pictures in docs/ come back byte for byte.
// GoogleTest comes first: Xlib defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "grid_matchers.h"
#include "key_effects.h"
#include "shown_v.h"
#include "simulation.h"
#include "x11_harness.h"

namespace {

constexpr double kWaitSeconds = 60.0;

struct Case {
  const char* name;
  std::string keys;  // typed once the first frame shows
  long restarts;     // presses of i the count waits for
  long ticks;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << "keys '" << c.keys << "', count after restart " << c.restarts << ", " << c.ticks << " ticks";
}

// What the keys do to a fresh Simulation, as the README's key table has
// it: the same single-precision additions to the rates, and the restart.
void applyKeys(Simulation& simulation, const std::string& keys) {
  for (const char key : keys) {
    const auto code = static_cast<unsigned char>(key);
    if (code == kRestartKey) {
      simulation.reset();
    } else if (const KeyEffect* effect = keyEffectOf(code)) {
      simulation.*effect->rate += effect->step;
    }
  }
}

// Each cell is drawn as 3 × 3 pixels, and the middle one samples the
// texture at the cell's centre, where linear filtering gives the cell's own
// value, shown as the window shows it. Counts the field pixels of the
// interior cells whose red is further than one level (the 8-bit rounding)
// from the model's; the overlay's pixels are left out.
int cellsApart(const Image& image, const Simulation& simulation) {
  int apart = 0;
  for (int i = 1; i < kGridSize - 1; ++i) {
    for (int j = 1; j < kGridSize - 1; ++j) {
      const std::uint32_t pixel = image.at(3 * i + 1, 3 * j + 1);
      if (greenOf(pixel) != 0 || blueOf(pixel) != 0) {
        continue;
      }
      apart += std::abs(redOf(pixel) - redLevel(shownV(simulation.v[i][j]))) > 1 ? 1 : 0;
    }
  }
  return apart;
}

class TickLimit : public MorvaneOnItsOwnScreen, public testing::WithParamInterface<Case> {
 protected:
  TickLimit() : MorvaneOnItsOwnScreen(800, 800, nativeLauncher()) {}

  void TearDown() override {
    MorvaneOnItsOwnScreen::TearDown();
    std::remove(reportPath.c_str());
    std::remove(fieldPath.c_str());
  }

  // Starts morvane with the shim, types the keys once the field shows, and
  // waits for the shim to report the last tick's frame.
  void runUntilShown(const Case& c) {
    // The shim is built for the program's architecture: an arm64 program
    // under qemu takes an arm64 build of it (tests/roots/arm64_check.sh).
    ASSERT_NO_FATAL_FAILURE(
        launch({"MORVANE_TICK_LIMIT=" + std::to_string(c.ticks), "MORVANE_TICK_RESTARTS=" + std::to_string(c.restarts),
                "MORVANE_TICK_REPORT=" + reportPath, "MORVANE_TICK_FIELD=" + fieldPath},
               {}, pathFromEnvironmentOr("MORVANE_E2E_TICK_LIMIT_SHIM", MORVANE_TICK_LIMIT_SHIM)));
    ASSERT_TRUE(waitFor([&] { return (window = findWindowByTitle(display, "Morvane")) != 0; }, kWaitSeconds))
        << "no window; morvane said:\n"
        << readFile(stderrPath);
    ASSERT_TRUE(waitFor(
        [&] {
          const std::optional<Image> image = captureWindow(display, window);
          return image && std::any_of(image->pixels.begin(), image->pixels.end(),
                                      [](std::uint32_t pixel) { return redOf(pixel) > 0 && greenOf(pixel) == 0; });
        },
        kWaitSeconds));
    focusWindow(display, window);
    for (const char key : c.keys) {
      ASSERT_TRUE(typeKey(display, std::string(1, key)));
    }
    const std::string shown = "shown " + std::to_string(c.ticks) + "\n";
    ASSERT_TRUE(waitFor([&] { return readFile(reportPath).find(shown) != std::string::npos; }, kWaitSeconds))
        << "the shim reported:\n"
        << readFile(reportPath) << "morvane said:\n"
        << readFile(stderrPath);
  }

  std::string reportPath = fileForThisTest(".report");
  std::string fieldPath = fileForThisTest(".field");
};

TEST_P(TickLimit, WindowShowsTheModelAfterExactlyTheTicksFromTheLastRestart) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(runUntilShown(c));

  // The counted ticks are reported one by one, from 1, and the frame once.
  std::string expected;
  for (long n = 1; n <= c.ticks; ++n) {
    expected += "tick " + std::to_string(n) + "\n";
  }
  expected += "shown " + std::to_string(c.ticks) + "\n";
  EXPECT_EQ(readFile(reportPath), expected);

  // The frame stays: the model does not move on after the count.
  std::optional<Image> image = captureWindow(display, window);
  ASSERT_HAS_VALUE(image);
  usleep(300000);
  const std::optional<Image> later = captureWindow(display, window);
  ASSERT_HAS_VALUE(later);
  EXPECT_TRUE(image->pixels == later->pixels) << "the window changed after the last tick";

  Simulation model;
  applyKeys(model, c.keys);
  model.advanceTicks(c.ticks - 1);
  const int apartOneEarly = cellsApart(*image, model);
  model.advanceTicks(1);
  EXPECT_EQ(cellsApart(*image, model), 0) << c;
  // The field the program drew, as it uploaded it, is the core's own, bit
  // for bit; the picture alone could not tell a difference in the last
  // bits of v.
  const std::string field = readFile(fieldPath);
  std::vector<float> cells(static_cast<std::size_t>(kGridSize) * kGridSize);
  ASSERT_EQ(field.size(), sizeof(float) * cells.size()) << "the shim wrote no whole field";
  std::memcpy(cells.data(), field.data(), field.size());
  std::vector<float*> rows;
  rows.reserve(kGridSize);
  for (std::size_t i = 0; i < kGridSize; ++i) {
    rows.push_back(cells.data() + i * kGridSize);
  }
  EXPECT_TRUE(gridMatches(model, rows.data(), [&](int i, int j) { return model.v[i][j]; })) << c;
  model.advanceTicks(1);
  const int apartOneLate = cellsApart(*image, model);
  // The ticks are few enough for one tick more or less to show, so the
  // comparison above tells the exact count from its neighbours.
  EXPECT_GT(apartOneEarly, 0) << c;
  EXPECT_GT(apartOneLate, 0) << c;

  requestClose(display, window);
  const std::optional<int> status = morvane->waitForExit(kWaitSeconds);
  ASSERT_HAS_VALUE(status);
  EXPECT_EQ(*status, 0) << readFile(stderrPath);
}

INSTANTIATE_TEST_SUITE_P(Counts, TickLimit,
                         testing::Values(Case{"FromTheStartWithoutKeys", "", 0, 40},
                                         // The ticks before the restart run at new rates and are
                                         // then wiped out by it.
                                         Case{"FromTheRestartAfterRateKeys", "222qqi", 1, 25},
                                         // A restart that is not the awaited one does not start
                                         // the count; the second does.
                                         Case{"FromTheSecondRestart", "1i2wi", 2, 1}),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
