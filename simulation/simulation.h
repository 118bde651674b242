// The Gray–Scott model on a square grid: state, initial pattern, sub-step
// and eraser. Knows nothing of windows; the app reads and nudges it.
#pragma once

#include <array>

// Grid edge in cells; also the texture edge in texels and the numerator of
// the pointer-to-cell scale.
constexpr int kGridSize = 200;
// Window edge in pixels; the denominator of the pointer-to-cell scale.
constexpr int kWindowSize = 600;

// Forward Euler time step of one sub-step.
constexpr float kTimeStep = 2.0F;
// Sub-steps made by one timer tick.
constexpr int kSubstepsPerTick = 20;
// Reach of the eraser: an unclipped patch is 2 * kBrushReach cells a side.
constexpr int kBrushReach = 6;

// Rates at construction. Each literal rounds to the float whose bits the
// comment gives.
constexpr float kDefaultF = 0.029F;   // 0x3CED9168
constexpr float kDefaultK = 0.056F;   // 0x3D656042
constexpr float kDefaultRu = 0.09F;   // 0x3DB851EC
constexpr float kDefaultRv = 0.056F;  // 0x3D656042

// Initial pattern: kBackgroundU on the interior, and a seed block of kSeedU
// and kSeedV. The block bounds are fixed numbers, not derived from the grid
// size; the upper bounds are inclusive.
constexpr float kBackgroundU = 0.9F;  // 0x3F666666
constexpr float kSeedU = 1.0F;
constexpr float kSeedV = 0.3F;  // 0x3E99999A
constexpr int kSeedFirstI = 100;
constexpr int kSeedLastI = 139;
constexpr int kSeedFirstJ = 50;
constexpr int kSeedLastJ = 79;

// A square array of size × size floats, held as a table of row pointers
// into one contiguous row-major block: cell (i, j) is grid[i][j], and
// grid[0] is the start of the block, so the whole grid can be handed to
// OpenGL as one image. A Grid value is the pointer to its row table, so
// exchanging two grids exchanges two pointers and moves no cell data.
using Grid = float**;

struct StepVariant;

// The whole state of the model. The program has one (global.h); tests and
// benchmarks construct their own.
struct Simulation {
  int size;    // grid edge length in cells
  float f;     // feed rate
  float k;     // kill rate
  float ru;    // diffusion rate of u
  float rv;    // diffusion rate of v
  Grid u;      // current concentration of u
  Grid uNext;  // back buffer of u
  Grid v;      // current concentration of v; the one that is displayed
  Grid vNext;  // back buffer of v

  // Allocates the four grids, sets the default rates and writes the initial
  // pattern. If the storage cannot be obtained, prints one line to stderr
  // and exits with status 1: the program cannot run without it.
  Simulation();
  // Releases the storage of all four grids, whichever fields now hold it.
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;
  Simulation(Simulation&&) = delete;
  Simulation& operator=(Simulation&&) = delete;

  // Writes the initial pattern into all four grids; leaves size and rates.
  void reset();
  // Advances u and v by one sub-step of the model (forward Euler).
  void step();
  // Advances the model by ticks timer ticks of kSubstepsPerTick sub-steps
  // each, as the window does once a tick; 0 and below do nothing.
  void advanceTicks(long ticks);
  // Sets u and v to 0 on the square of cells from i - kBrushReach and
  // j - kBrushReach up to, not including, i + kBrushReach and j + kBrushReach,
  // clipped to the grid. Any int is accepted.
  void erase(int i, int j);

 private:
  // The rows in which the sub-step takes its path for tiny values of v,
  // chosen afresh every few ticks (step.cpp). They decide only the speed of
  // a sub-step, never its result.
  std::array<bool, kGridSize> guardedRows{};
  int substepsUntilRowScan = 0;

  // What step does, with the given kernel (step_kernels.h).
  friend void stepWithVariant(Simulation& simulation, const StepVariant& variant);
};

// One of the four rates of a Simulation (&Simulation::f, for instance), as
// the keys and the tools name them.
using RateMember = float Simulation::*;
