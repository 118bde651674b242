// The program's icon, drawn from the model: a square of the v field, red
// as the window shows it, on a tile with rounded corners.
#pragma once

#include <cstdint>
#include <vector>

struct Simulation;

// The square of cells the icon shows: cells left ... left + cells - 1 along
// i (across) and top ... top + cells - 1 along j (down), as the window
// shows them.
struct IconView {
  int left;
  int top;
  int cells;
};

// The icon's moment and square: at the default rates, half a second after
// the window opens, the seed block has grown into a rounded lattice of
// rings, which still reads at 16 pixels. The square of 96 cells holds it
// with a margin.
constexpr int kIconTicks = 30;
constexpr IconView kIconView{.left = 72, .top = 17, .cells = 96};

// The sizes desktops look for: the menu entry's icon comes in each, and so
// does the icon the window gives itself.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Straight (not premultiplied) RGBA, 8 bits a channel, edge × edge pixels,
// row-major from the top-left corner.
struct IconImage {
  int edge = 0;
  std::vector<std::uint8_t> rgba;
};

// Draws the view of simulation's v field at edge pixels a side. Each pixel
// is the mean over a grid of samples within it: the colour that of v,
// interpolated linearly between cell centres and clamped to [0, 1] as the
// window does, in the red channel with green and blue at 0; the alpha the
// share of the samples that fall inside the rounded tile.
IconImage renderIcon(const Simulation& simulation, const IconView& view, int edge);

// The icon at each of kIconSizes, drawn from a simulation of its own
// advanced to kIconTicks and viewed through kIconView.
std::vector<IconImage> renderIconSizes();

// Writes the image as a PNG; returns whether it succeeded (icon_png.cpp).
bool writeIconPng(const IconImage& image, const char* path);
