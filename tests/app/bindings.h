// The nine bound keys as the user sees them, and a fixture that puts the
// program's global simulation back to its state at start.
#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "global.h"

// Which rate a key moves, and by how much.
struct RateKey {
  float Simulation::*rate;
  float step;  // added to the rate in single precision
  unsigned char key;
};

inline constexpr RateKey kRateKeys[] = {
    {&Simulation::f, 0.001F, '1'},  {&Simulation::f, -0.001F, '2'},  {&Simulation::k, 0.001F, 'q'},
    {&Simulation::k, -0.001F, 'w'}, {&Simulation::ru, 0.002F, 'a'},  {&Simulation::ru, -0.002F, 's'},
    {&Simulation::rv, 0.002F, 'z'}, {&Simulation::rv, -0.002F, 'x'},
};
inline constexpr unsigned char kResetKey = 'i';

// The rate a key moves, or null for the reset key and every unbound key.
inline const RateKey* rateKeyFor(unsigned char key) {
  for (const RateKey& rateKey : kRateKeys) {
    if (rateKey.key == key) {
      return &rateKey;
    }
  }
  return nullptr;
}

class GlobalSimulation : public testing::Test {
 protected:
  void SetUp() override {
    simulation.f = kDefaultF;
    simulation.k = kDefaultK;
    simulation.ru = kDefaultRu;
    simulation.rv = kDefaultRv;
    simulation.reset();
    glRecorder.clear();
  }
};
