// The keys that steer the model. Each of the four rates has a key that
// raises it and one that lowers it by the same step, and one more key
// restarts the pattern. The window's keyboard callback, the overlay's legend
// and the pattern map's axis labels are all made from this one table, which
// needs no GL.
#pragma once

#include <array>
#include <string>

#include "simulation.h"

// What one press of a rate key adds to a rate; the key that lowers the rate
// adds the negation.
constexpr float kReactionKeyStep = 0.001F;   // 0x3A83126F, for f and k
constexpr float kDiffusionKeyStep = 0.002F;  // 0x3B03126F, for ru and rv

// One rate and the two keys that move it.
struct RateKeys {
  RateMember rate;
  const char* name;     // how the overlay and the pattern map write the rate
  unsigned char raise;  // each press adds step to the rate
  unsigned char lower;  // each press adds -step
  float step;
};

// f, k, ru and rv, in the order the overlay lists them.
inline constexpr std::array<RateKeys, 4> kRateKeys = {{
    {&Simulation::f, "f", '1', '2', kReactionKeyStep},
    {&Simulation::k, "k", 'q', 'w', kReactionKeyStep},
    {&Simulation::ru, "ru", 'a', 's', kDiffusionKeyStep},
    {&Simulation::rv, "rv", 'z', 'x', kDiffusionKeyStep},
}};
// Writes the initial pattern again; the rates keep their values.
inline constexpr unsigned char kResetKey = 'i';

// The keys of one of the four rates of a Simulation.
const RateKeys& rateKeysOf(RateMember rate);
// The two keys as the overlay's legend pairs them, e.g. "1< >2".
std::string legendPair(const RateKeys& keys);
