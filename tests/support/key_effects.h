// What each bound key must do, as the README's key table tells the user.
// Written down here apart from the program's own key table, so the tests
// hold the program to it; and the rates that pressing one key again and
// again reaches from the defaults.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "simulation.h"

// Which rate a key moves, and by how much.
struct KeyEffect {
  RateMember rate;
  float step;  // added to the rate in single precision
  unsigned char key;
};

inline constexpr KeyEffect kKeyEffects[] = {
    {&Simulation::f, 0.001F, '1'},  {&Simulation::f, -0.001F, '2'},  {&Simulation::k, 0.001F, 'q'},
    {&Simulation::k, -0.001F, 'w'}, {&Simulation::ru, 0.002F, 'a'},  {&Simulation::ru, -0.002F, 's'},
    {&Simulation::rv, 0.002F, 'z'}, {&Simulation::rv, -0.002F, 'x'},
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

// One rate key pressed count times from the defaults, and the rate it
// leaves. The single-precision sums drift from the decimal ones, and the
// overlay's six significant digits show it.
struct RepeatedPresses {
  const char* name;
  unsigned char key;
  int count;
  std::uint32_t bits;  // of the rate reached
  const char* shown;   // the rate reached, as the overlay writes it
};

inline constexpr RepeatedPresses kRepeatedPresses[] = {
    {"OneOfOne", '1', 1, 0x3CF5C28FU, "0.03"},
    {"TwentyEightOfTwo", '2', 28, 0x3A831241U, "0.000999995"},
    // f steps past zero without meeting it.
    {"TwentyNineOfTwo", '2', 29, 0xB1B80000U, "-5.3551e-09"},
    {"ThirtyOfTwo", '2', 30, 0xBA83129DU, "-0.00100001"},
    {"FourteenOfQ", 'q', 14, 0x3D8F5C2AU, "0.07"},
    {"FiveHundredOfA", 'a', 500, 0x3F8B84E5U, "1.08999"},
};

inline void PrintTo(const RepeatedPresses& presses, std::ostream* out) {
  *out << presses.count << " presses of " << presses.key;
}

constexpr float rateReached(std::string_view name) {
  for (const RepeatedPresses& presses : kRepeatedPresses) {
    if (presses.name == name) {
      return std::bit_cast<float>(presses.bits);
    }
  }
  return 0.0F;
}

// 29 presses of 2 leave f just below zero, and the next press takes it to
// about -0.001.
static_assert(rateReached("TwentyNineOfTwo") < 0.0F && rateReached("TwentyNineOfTwo") > -1e-6F);
static_assert(rateReached("ThirtyOfTwo") > -0.001F - 1e-6F && rateReached("ThirtyOfTwo") < -0.001F + 1e-6F);
