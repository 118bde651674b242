// What each bound key must do, as the README's key table tells the user.
// Written down here apart from the program's own key table, so the tests
// hold the program to it.
#pragma once

#include "simulation.h"

// Which rate a key moves, and by how much.
struct KeyEffect {
  unsigned char key;
  float Simulation::*rate;
  float step;  // added to the rate in single precision
};

inline constexpr KeyEffect kKeyEffects[] = {
    {'1', &Simulation::f, 0.001F},  {'2', &Simulation::f, -0.001F},  {'q', &Simulation::k, 0.001F},
    {'w', &Simulation::k, -0.001F}, {'a', &Simulation::ru, 0.002F},  {'s', &Simulation::ru, -0.002F},
    {'z', &Simulation::rv, 0.002F}, {'x', &Simulation::rv, -0.002F},
};
// Restarts the pattern and leaves the rates.
inline constexpr unsigned char kRestartKey = 'i';

// The effect of a rate key, or null for the restart key and every unbound key.
constexpr const KeyEffect* keyEffectOf(unsigned char key) {
  for (const KeyEffect& effect : kKeyEffects) {
    if (effect.key == key) {
      return &effect;
    }
  }
  return nullptr;
}
