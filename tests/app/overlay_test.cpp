#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app.h"
#include "global_simulation.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kAtStart = {"reset: i", "1< >2 f: 0.029", "q< >w k: 0.056", "a< >s ru:0.09", "z< >x rv:0.056"};

struct OverlayCase {
  std::string name;
  std::string keys;  // typed from the start, in order
  Lines lines;
};

void PrintTo(const OverlayCase& c, std::ostream* out) {
  *out << c.keys.size() << " keys \"" << c.keys.substr(0, 40) << "\"";
}

std::string repeated(char key, int times) { return std::string(static_cast<std::size_t>(times), key); }

// For each row of kRepeatedPresses: the lines at start, with the line of
// the rate the key moves showing the rate it reaches.
std::vector<OverlayCase> repeatedPressCases() {
  struct RateLine {
    RateMember rate;
    std::size_t line;
    std::string label;
  };
  const RateLine rateLines[] = {{&Simulation::f, 1, "1< >2 f: "},
                                {&Simulation::k, 2, "q< >w k: "},
                                {&Simulation::ru, 3, "a< >s ru:"},
                                {&Simulation::rv, 4, "z< >x rv:"}};
  std::vector<OverlayCase> cases;
  for (const RepeatedPresses& presses : kRepeatedPresses) {
    OverlayCase c{presses.name, repeated(static_cast<char>(presses.key), presses.count), kAtStart};
    for (const RateLine& rateLine : rateLines) {
      if (rateLine.rate == keyEffectOf(presses.key)->rate) {
        c.lines[rateLine.line] = rateLine.label + presses.shown;
      }
    }
    cases.push_back(c);
  }
  return cases;
}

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

const auto kCaseName = [](const testing::TestParamInfo<OverlayCase>& row) { return row.param.name; };

INSTANTIATE_TEST_SUITE_P(Cases, Overlay,
                         testing::Values(OverlayCase{"AtStart", "", kAtStart},
                                         // Sums of many float steps drift from the decimal sums;
                                         // the six significant digits show it.
                                         OverlayCase{"EveryRateMoved",
                                                     "qqaaazx" + repeated('x', 30),
                                                     {"reset: i", "1< >2 f: 0.029", "q< >w k: 0.058", "a< >s ru:0.096",
                                                      "z< >x rv:-0.00400001"}}),
                         kCaseName);

// One key pressed again and again: six significant digits, then exponent
// notation once f steps past zero.
INSTANTIATE_TEST_SUITE_P(RepeatedPresses, Overlay, testing::ValuesIn(repeatedPressCases()), kCaseName);

}  // namespace
