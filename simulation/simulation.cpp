#include "simulation.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

#include "failure.h"

namespace {

// The sub-step streams loads from two blocks and stores into the other two.
// A CPU takes a load for a possible reload of a recent store when their
// addresses agree in the low 12 bits, and stalls on it: large blocks from
// the system allocator all begin at the same offset within a page, so u
// and uNext would collide that way at every cell. Each block therefore
// starts at its own offset within an allocation aligned to kPageBytes,
// chosen so that loads of rows i - 1 ... i + 1 of one pair stay far (at
// least 736 bytes) from stores to row i of the other, whichever way the
// pairs have been exchanged. The offsets are multiples of 64, so each block
// also starts on a cache line and is aligned for any vector width.
constexpr std::size_t kPageBytes = 4096;
constexpr std::size_t kBlockOffsetU = 0;
constexpr std::size_t kBlockOffsetUNext = 2048;
constexpr std::size_t kBlockOffsetV = 512;
constexpr std::size_t kBlockOffsetVNext = 2560;

// One grid is two allocations: the row table, and the page-aligned storage
// that holds the block at the given offset. Row r starts r * size floats
// after row 0, the start of the block.
Grid allocateGrid(int size, std::size_t blockOffset) {
  Grid rows = new (std::nothrow) float*[static_cast<std::size_t>(size)];
  if (rows == nullptr) {
    return nullptr;
  }
  const std::size_t cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  void* storage = ::operator new[](blockOffset + cells * sizeof(float), std::align_val_t{kPageBytes}, std::nothrow);
  if (storage == nullptr) {
    delete[] rows;
    return nullptr;
  }
  auto* block = reinterpret_cast<float*>(static_cast<std::byte*>(storage) + blockOffset);
  for (int r = 0; r < size; ++r) {
    rows[r] = block + static_cast<std::ptrdiff_t>(r) * size;
  }
  return rows;
}

// Row 0 points at the start of the block, and the block lies less than a
// page into its page-aligned storage, so each Grid value frees its own
// storage whichever field it has been exchanged into.
void releaseGrid(Grid grid) {
  if (grid != nullptr) {
    auto* block = reinterpret_cast<std::byte*>(grid[0]);
    const std::size_t blockOffset = reinterpret_cast<std::uintptr_t>(block) % kPageBytes;
    ::operator delete[](block - blockOffset, std::align_val_t{kPageBytes});
    delete[] grid;
  }
}

}  // namespace

Simulation::Simulation()
    : size(kGridSize),
      f(kDefaultF),
      k(kDefaultK),
      ru(kDefaultRu),
      rv(kDefaultRv),
      u(allocateGrid(size, kBlockOffsetU)),
      uNext(allocateGrid(size, kBlockOffsetUNext)),
      v(allocateGrid(size, kBlockOffsetV)),
      vNext(allocateGrid(size, kBlockOffsetVNext)) {
  if (u == nullptr || uNext == nullptr || v == nullptr || vNext == nullptr) {
    // Give back what was obtained, so the exit leaves nothing behind.
    releaseGrid(u);
    releaseGrid(uNext);
    releaseGrid(v);
    releaseGrid(vNext);
    stopWith("morvane: cannot allocate the simulation grids");
  }
  reset();
}

Simulation::~Simulation() {
  releaseGrid(u);
  releaseGrid(uNext);
  releaseGrid(v);
  releaseGrid(vNext);
}

void Simulation::reset() {
  for (Grid grid : {u, uNext, v, vNext}) {
    for (int i = 0; i < size; ++i) {
      for (int j = 0; j < size; ++j) {
        grid[i][j] = 0.0F;
      }
    }
  }
  for (int i = 1; i <= size - 2; ++i) {
    for (int j = 1; j <= size - 2; ++j) {
      u[i][j] = kBackgroundU;
    }
  }
  for (int i = kSeedFirstI; i <= kSeedLastI; ++i) {
    for (int j = kSeedFirstJ; j <= kSeedLastJ; ++j) {
      u[i][j] = kSeedU;
      v[i][j] = kSeedV;
    }
  }
}

void Simulation::advanceTicks(long ticks) {
  for (long n = 0; n < ticks * kSubstepsPerTick; ++n) {
    step();
  }
}
