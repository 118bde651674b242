// A short animation of the model, the v field as the window shows it in
// red, written as a looping GIF that every README viewer plays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Simulation;

struct AnimationSettings {
  float f;            // feed rate of the run
  float k;            // kill rate of the run
  int frames;         // frame 0 is the reset pattern
  int ticksPerFrame;  // ticks of kSubstepsPerTick sub-steps between frames
  int delayCs;        // how long each frame shows, in hundredths of a second
  int lastDelayCs;    // how long the last frame shows before the loop starts again
};

// The red intensity the window shows for v: 0 black, 1 and above full red,
// in 256 levels; NaN, should v ever blow up, shows black.
std::uint8_t redIntensity(float v);

// The red intensities of the simulation's v, one pixel per cell, row-major:
// pixel (x, y) shows cell (x, y), i along x and j downwards from the top
// left, as the window does.
std::vector<std::uint8_t> redFrame(const Simulation& simulation);

// Runs a Simulation of its own from the reset pattern at the settings'
// rates and writes every frame to path. Calls onFrame with the number of
// frames written so far after each. Returns an empty string on success,
// otherwise what went wrong.
std::string writeAnimation(const std::string& path, const AnimationSettings& settings,
                           const std::function<void(int done)>& onFrame = {});
