#include "key_bindings.h"

#include <algorithm>

// Every rate of a Simulation is in the table, so the search always ends on
// an entry.
const RateKeys& rateKeysOf(RateMember rate) {
  return *std::find_if(kRateKeys.begin(), kRateKeys.end(), [rate](const RateKeys& keys) { return keys.rate == rate; });
}

std::string legendPair(const RateKeys& keys) {
  return std::string{static_cast<char>(keys.raise)} + "< >" + static_cast<char>(keys.lower);
}
