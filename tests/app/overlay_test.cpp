#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app.h"
#include "global_simulation.h"

namespace {

struct OverlayCase {
  std::string name;
  std::string keys;  // typed from the start, in order
  std::vector<std::string> lines;
};

void PrintTo(const OverlayCase& c, std::ostream* out) {
  *out << c.keys.size() << " keys \"" << c.keys.substr(0, 40) << "\"";
}

std::string repeated(char key, int times) { return std::string(static_cast<std::size_t>(times), key); }

class Overlay : public GlobalSimulation, public testing::WithParamInterface<OverlayCase> {};

// The texts the overlay really draws, as the glyph calls spell them.
TEST_P(Overlay, DrawsTheLegendAndTheRates) {
  const OverlayCase& c = GetParam();
  for (const char key : c.keys) {
    onKeyboard(static_cast<unsigned char>(key), 0, 0);
  }

  drawOverlay();

  EXPECT_EQ(glRecorder.texts(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Overlay,
    testing::Values(
        OverlayCase{"AtStart", "", {"reset: i", "1< >2 f: 0.029", "q< >w k: 0.056", "a< >s ru:0.09", "z< >x rv:0.056"}},
        OverlayCase{
            "OnePressOfOne", "1", {"reset: i", "1< >2 f: 0.03", "q< >w k: 0.056", "a< >s ru:0.09", "z< >x rv:0.056"}},
        // The float steps miss zero: six significant digits, then exponent notation.
        OverlayCase{"TwentyEightPressesOfTwo",
                    repeated('2', 28),
                    {"reset: i", "1< >2 f: 0.000999995", "q< >w k: 0.056", "a< >s ru:0.09", "z< >x rv:0.056"}},
        OverlayCase{"TwentyNinePressesOfTwo",
                    repeated('2', 29),
                    {"reset: i", "1< >2 f: -5.3551e-09", "q< >w k: 0.056", "a< >s ru:0.09", "z< >x rv:0.056"}},
        // Sums of many float steps drift from the decimal sums; the six
        // significant digits show it.
        OverlayCase{"EveryRateMoved",
                    "qqaaazx" + repeated('x', 30),
                    {"reset: i", "1< >2 f: 0.029", "q< >w k: 0.058", "a< >s ru:0.096", "z< >x rv:-0.00400001"}},
        OverlayCase{"DiffusionFarAboveItsDefault",
                    repeated('a', 500),
                    {"reset: i", "1< >2 f: 0.029", "q< >w k: 0.056", "a< >s ru:1.08999", "z< >x rv:0.056"}}),
    [](const testing::TestParamInfo<OverlayCase>& row) { return row.param.name; });

}  // namespace
