// A picture of the patterns the model forms over a rectangle of feed and
// kill rates: one tile per (f, k), each the v field some ticks after the
// reset pattern, with axes labelled by the rates and by the key presses
// that reach them from the defaults.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "simulation.h"

// A run of rates along one axis, in key presses away from the default: the
// tiles sit at first, first + step, ... up to last. Negative presses are
// presses of the key that lowers the rate.
struct PressRange {
  int first;
  int last;
  int step;
};

struct MapSettings {
  PressRange fPresses;  // columns, lowest f on the left
  PressRange kPresses;  // rows, lowest k at the bottom
  int ticks;            // ticks of kSubstepsPerTick sub-steps before v is shown
  int cellsPerPixel;    // a tile is kGridSize / cellsPerPixel pixels a side
  int threads;          // workers computing tiles; 0 for one per core
};

// Where the tiles lie in the picture. Tile (column, row) covers the square
// of tileEdge pixels whose top-left corner is (tileLeft(column), tileTop(row)).
struct MapLayout {
  int columns;
  int rows;
  int tileEdge;
  int left;  // left edge of column 0
  int top;   // top edge of the highest row
  int width;
  int height;

  int tileLeft(int column) const;
  int tileTop(int row) const;
};

// Number of tiles a range holds.
int tileCount(const PressRange& range);
// Presses of the range's tile at index n.
int pressesAt(const PressRange& range, int n);

// The value a user gives rate by pressing its raising key presses times
// from start (its lowering key when presses is negative): the same repeated
// single-precision addition the keys make, so a tile shows exactly what the
// window shows after those presses.
float rateAfterPresses(RateMember rate, float start, int presses);

MapLayout mapLayout(const MapSettings& settings);

// A labelled tile on one axis and the two lines written beside it.
struct AxisTick {
  int tile;             // column along f, row along k
  std::string rate;     // the tile's rate, e.g. "0.019"
  std::string presses;  // what reaches it from the default, e.g. "2 ×10"
};

// Every text the map writes around its tiles.
struct MapLabels {
  std::string title;
  std::vector<AxisTick> fTicks;  // under the columns
  std::vector<AxisTick> kTicks;  // left of the rows
  std::string fCaption;          // under the f ticks
  std::string kCaption;          // upright, left of the k ticks
};

// The texts, made from the window's key bindings; labelled tiles stand far
// enough apart for their text not to touch.
MapLabels mapLabels(const MapSettings& settings);

// Red intensity of v the way the window shows it (0 black, 1 and above
// full red), averaged over blocks of cellsPerPixel × cellsPerPixel cells.
// Pixel (x, y) shows cells i along x and j along y from the top-left, as
// the window does. Row-major, tile edge × tile edge bytes.
std::vector<std::uint8_t> tileRed(float f, float k, int ticks, int cellsPerPixel);

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Called with the number of tiles computed so far and the number in all,
// after each tile, one call at a time.
using TileProgress = std::function<void(int done, int total)>;

// Computes every tile on settings.threads workers and draws the labelled
// map into an RGB image of mapLayout(settings).width × height.
Surface renderPatternMap(const MapSettings& settings, const TileProgress& onTile = {});
