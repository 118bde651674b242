#include "key_bindings.h"

#include <algorithm>

constexpr std::array<RateKeys, 4> kRateKeys = {{
    {&Simulation::f, "f", '1', '2', kReactionKeyStep},
    {&Simulation::k, "k", 'q', 'w', kReactionKeyStep},
    {&Simulation::ru, "ru", 'a', 's', kDiffusionKeyStep},
    {&Simulation::rv, "rv", 'z', 'x', kDiffusionKeyStep},
}};

constexpr unsigned char kResetKey = 'i';

// Every rate of a Simulation is in the table, so the search always ends on
// an entry.
const RateKeys& rateKeysOf(float Simulation::*rate) { return *std::ranges::find(kRateKeys, rate, &RateKeys::rate); }

std::string legendPair(const RateKeys& keys) {
  return std::string{static_cast<char>(keys.raise)} + "< >" + static_cast<char>(keys.lower);
}
