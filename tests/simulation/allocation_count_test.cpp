// The tick path allocates nothing: this binary replaces every global
// allocation function with one that counts its calls, and counts across
// whole ticks, erases and resets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "simulation.h"

namespace {

int allocations = 0;

void* allocate(std::size_t bytes) {
  ++allocations;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* allocateAligned(std::size_t bytes, std::align_val_t alignment) {
  ++allocations;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(align, (bytes + align - 1) / align * align);
}

void* orThrow(void* storage) {
  if (storage == nullptr) {
    throw std::bad_alloc();
  }
  return storage;
}

}  // namespace

void* operator new(std::size_t bytes) { return orThrow(allocate(bytes)); }
void* operator new[](std::size_t bytes) { return orThrow(allocate(bytes)); }
void* operator new(std::size_t bytes, const std::nothrow_t& /*unused*/) noexcept { return allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t& /*unused*/) noexcept { return allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) { return orThrow(allocateAligned(bytes, alignment)); }
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
  return orThrow(allocateAligned(bytes, alignment));
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t& /*unused*/) noexcept {
  return allocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t& /*unused*/) noexcept {
  return allocateAligned(bytes, alignment);
}
// Built at -O1 (the sanitized build), GCC inlines these where gtest deletes
// what operator new returned and takes std::free for the wrong release of
// it; both are the replacements here, malloc's memory to free's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* storage) noexcept { std::free(storage); }
void operator delete[](void* storage) noexcept { std::free(storage); }
void operator delete(void* storage, std::size_t /*unused*/) noexcept { std::free(storage); }
void operator delete[](void* storage, std::size_t /*unused*/) noexcept { std::free(storage); }
void operator delete(void* storage, std::align_val_t /*unused*/) noexcept { std::free(storage); }
void operator delete[](void* storage, std::align_val_t /*unused*/) noexcept { std::free(storage); }
void operator delete(void* storage, std::size_t /*unused*/, std::align_val_t /*unused*/) noexcept {
  std::free(storage);
}
void operator delete[](void* storage, std::size_t /*unused*/, std::align_val_t /*unused*/) noexcept {
  std::free(storage);
}
#pragma GCC diagnostic pop

namespace {

// The counter sees the simulation's own allocations: a row table and a
// block for each of the four grids.
TEST(AllocationCount, ConstructionMakesTheEightGridAllocations) {
  const int before = allocations;
  const Simulation simulation;
  EXPECT_EQ(allocations - before, 8);
}

// The first tick of the process is counted too, so the one-time choice of
// kernel is covered.
TEST(AllocationCount, TicksErasesAndResetsAllocateNothing) {
  Simulation simulation;
  const int before = allocations;
  for (int tick = 0; tick < 3; ++tick) {
    simulation.advanceTicks(1);
    simulation.erase(100, 60);
    simulation.erase(-3, kGridSize);
  }
  simulation.reset();
  const int made = allocations - before;
  EXPECT_EQ(made, 0);
}

}  // namespace
