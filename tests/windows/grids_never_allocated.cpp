// The real core in a program where no array storage can be had: the
// non-throwing array allocation functions, plain and aligned, which the
// grids come from, always fail, so the global Simulation, built before
// main, stops the program through the core's own failure path. On Windows
// that is a message box when nobody is at a console (wine_window_test.cpp
// starts it both ways).
#include <cstddef>
#include <new>

#include "global.h"

void* operator new[](std::size_t /*bytes*/, const std::nothrow_t& /*unused*/) noexcept { return nullptr; }

void* operator new[](std::size_t /*bytes*/, std::align_val_t /*alignment*/, const std::nothrow_t& /*unused*/) noexcept {
  return nullptr;
}

// Naming the global Simulation links it in; reaching here means its grids
// were had after all, which the test sees as status 0.
int main() { return simulation.v == nullptr ? 2 : 0; }
