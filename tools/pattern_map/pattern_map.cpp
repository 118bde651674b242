#include "pattern_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>

#include "key_bindings.h"
#include "shown_v.h"
#include "simulation.h"

namespace {

// Room around the tiles for the title and the axis labels, in pixels.
constexpr int kMarginLeft = 112;
constexpr int kMarginRight = 24;
constexpr int kMarginTop = 56;
constexpr int kMarginBottom = 84;
// Small maps still get room for the title and the axis names.
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 440;
// Labelled tiles along an axis are at least this far apart, in pixels.
constexpr int kMinLabelSpacingF = 84;
constexpr int kMinLabelSpacingK = 36;

constexpr double kFontSize = 12.0;
constexpr double kTitleFontSize = 15.0;

// The two axes: the rate each moves, where its presses count from, and
// what the rate does.
struct Axis {
  RateMember rate;
  float start;
  const char* meaning;
};
constexpr Axis kFAxis{&Simulation::f, kDefaultF, "feed rate"};
constexpr Axis kKAxis{&Simulation::k, kDefaultK, "kill rate"};

// What the keys do to reach a tile from the default, e.g. "2 ×20".
std::string pressesText(int presses, const RateKeys& keys) {
  if (presses == 0) {
    return "default";
  }
  return std::string{static_cast<char>(presses > 0 ? keys.raise : keys.lower)} + " \u00d7" +
         std::to_string(std::abs(presses));
}

std::string rateText(float rate) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(rate));
  return text;
}

// Labels go on every nth tile, n the fewest tiles that keep labels
// minSpacing apart, counted from the default tile at 0 presses if the range
// holds it and from its first tile if not. A round number of presses (5,
// 10, ...) is preferred where one is no more than twice that far apart.
bool labelled(const PressRange& range, int presses, int tileEdge, int minSpacing) {
  const int origin = range.first % range.step == 0 ? 0 : range.first;
  int every = range.step * ((minSpacing + tileEdge - 1) / tileEdge);
  for (const int round : {1, 2, 5, 10, 20, 50, 100}) {
    if (round % range.step == 0 && round >= every && round <= 2 * every) {
      every = round;
      break;
    }
  }
  return (presses - origin) % every == 0;
}

// The labelled tiles of one axis, with their texts.
std::vector<AxisTick> axisTicks(const Axis& axis, const PressRange& range, int tileEdge, int minSpacing) {
  const RateKeys& keys = rateKeysOf(axis.rate);
  std::vector<AxisTick> ticks;
  for (int tile = 0; tile < tileCount(range); ++tile) {
    const int presses = pressesAt(range, tile);
    if (labelled(range, presses, tileEdge, minSpacing)) {
      ticks.push_back({tile, rateText(rateAfterPresses(axis.rate, axis.start, presses)), pressesText(presses, keys)});
    }
  }
  return ticks;
}

// E.g. "f, feed rate: key 1 raises it, 2 lowers it, by 0.001 a press".
std::string captionText(const Axis& axis) {
  const RateKeys& keys = rateKeysOf(axis.rate);
  std::ostringstream caption;
  caption << keys.name << ", " << axis.meaning << ": key " << keys.raise << " raises it, " << keys.lower
          << " lowers it, by " << keys.step << " a press";
  return caption.str();
}

void showCentred(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - (extents.width / 2 + extents.x_bearing), y);
  cairo_show_text(cr, text.c_str());
}

void showRightAligned(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - (extents.width + extents.x_bearing), y);
  cairo_show_text(cr, text.c_str());
}

// Copies one tile's red intensities into the image, green and blue at 0.
void drawTile(cairo_surface_t* surface, const MapLayout& layout, int column, int row,
              const std::vector<std::uint8_t>& red) {
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  auto source = red.begin();
  for (int y = 0; y < layout.tileEdge; ++y) {
    auto* pixel =
        reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(layout.tileTop(row) + y) * stride) +
        layout.tileLeft(column);
    for (int x = 0; x < layout.tileEdge; ++x) {
      pixel[x] = std::uint32_t{*source++} << 16U;
    }
  }
}

// The title, a tick and two lines of text at each labelled tile, and the
// axis captions, the upright one reading upwards.
void drawLabels(cairo_t* cr, const MapLabels& labels, const MapLayout& layout) {
  const double tilesBottom = layout.tileTop(0) + layout.tileEdge;
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, kTitleFontSize);
  showCentred(cr, labels.title, layout.width / 2.0, kMarginTop / 2.0);

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_set_line_width(cr, 1.0);
  for (const AxisTick& tick : labels.fTicks) {
    const double x = layout.tileLeft(tick.tile) + layout.tileEdge / 2.0;
    cairo_move_to(cr, x, tilesBottom);
    cairo_line_to(cr, x, tilesBottom + 5);
    cairo_stroke(cr);
    showCentred(cr, tick.rate, x, tilesBottom + 19);
    showCentred(cr, tick.presses, x, tilesBottom + 34);
  }
  for (const AxisTick& tick : labels.kTicks) {
    const double y = layout.tileTop(tick.tile) + layout.tileEdge / 2.0;
    cairo_move_to(cr, layout.left - 5, y);
    cairo_line_to(cr, layout.left, y);
    cairo_stroke(cr);
    showRightAligned(cr, tick.rate, layout.left - 8, y - 2);
    showRightAligned(cr, tick.presses, layout.left - 8, y + 12);
  }

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  showCentred(cr, labels.fCaption, layout.width / 2.0, tilesBottom + 62);
  cairo_save(cr);
  cairo_translate(cr, 22, layout.height / 2.0);
  cairo_rotate(cr, -std::numbers::pi / 2);
  showCentred(cr, labels.kCaption, 0, 0);
  cairo_restore(cr);
}

// Outlines the tile the program starts at, if the map holds it.
void markDefault(cairo_t* cr, const MapSettings& settings, const MapLayout& layout) {
  for (int column = 0; column < layout.columns; ++column) {
    for (int row = 0; row < layout.rows; ++row) {
      if (pressesAt(settings.fPresses, column) == 0 && pressesAt(settings.kPresses, row) == 0) {
        cairo_set_source_rgb(cr, 0.2, 0.9, 1.0);
        cairo_set_line_width(cr, 2.0);
        cairo_rectangle(cr, layout.tileLeft(column) + 1, layout.tileTop(row) + 1, layout.tileEdge - 2,
                        layout.tileEdge - 2);
        cairo_stroke(cr);
      }
    }
  }
}

}  // namespace

int MapLayout::tileLeft(int column) const { return left + column * tileEdge; }

// Row 0 is the lowest k and sits at the bottom, so k grows upwards.
int MapLayout::tileTop(int row) const { return top + (rows - 1 - row) * tileEdge; }

int tileCount(const PressRange& range) { return (range.last - range.first) / range.step + 1; }

int pressesAt(const PressRange& range, int n) { return range.first + n * range.step; }

float rateAfterPresses(RateMember rate, float start, int presses) {
  const float keyStep = rateKeysOf(rate).step;
  const float step = presses > 0 ? keyStep : -keyStep;
  float value = start;
  for (int n = 0; n < std::abs(presses); ++n) {
    value += step;
  }
  return value;
}

MapLayout mapLayout(const MapSettings& settings) {
  MapLayout layout{};
  layout.columns = tileCount(settings.fPresses);
  layout.rows = tileCount(settings.kPresses);
  layout.tileEdge = kGridSize / settings.cellsPerPixel;
  layout.left = kMarginLeft;
  layout.top = kMarginTop;
  layout.width = std::max(kMarginLeft + layout.columns * layout.tileEdge + kMarginRight, kMinWidth);
  layout.height = std::max(kMarginTop + layout.rows * layout.tileEdge + kMarginBottom, kMinHeight);
  return layout;
}

std::vector<std::uint8_t> tileRed(float f, float k, int ticks, int cellsPerPixel) {
  Simulation simulation;
  simulation.f = f;
  simulation.k = k;
  simulation.advanceTicks(ticks);
  const int edge = kGridSize / cellsPerPixel;
  const float cellsPerBlock = static_cast<float>(cellsPerPixel * cellsPerPixel);
  std::vector<std::uint8_t> red;
  red.reserve(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge));
  for (int y = 0; y < edge; ++y) {
    for (int x = 0; x < edge; ++x) {
      float sum = 0.0F;
      for (int i = x * cellsPerPixel; i < (x + 1) * cellsPerPixel; ++i) {
        for (int j = y * cellsPerPixel; j < (y + 1) * cellsPerPixel; ++j) {
          sum += shownV(simulation.v[i][j]);
        }
      }
      red.push_back(redLevel(sum / cellsPerBlock));
    }
  }
  return red;
}

MapLabels mapLabels(const MapSettings& settings) {
  const MapLayout layout = mapLayout(settings);
  MapLabels labels;
  // The diffusion rates as the overlay writes them.
  std::ostringstream title;
  title << "Morvane: v after " << settings.ticks << " ticks from the reset pattern, "
        << rateKeysOf(&Simulation::ru).name << " " << kDefaultRu << ", " << rateKeysOf(&Simulation::rv).name << " "
        << kDefaultRv;
  labels.title = title.str();
  labels.fTicks = axisTicks(kFAxis, settings.fPresses, layout.tileEdge, kMinLabelSpacingF);
  labels.kTicks = axisTicks(kKAxis, settings.kPresses, layout.tileEdge, kMinLabelSpacingK);
  labels.fCaption = captionText(kFAxis);
  labels.kCaption = captionText(kKAxis);
  return labels;
}

Surface renderPatternMap(const MapSettings& settings, const TileProgress& onTile) {
  const MapLayout layout = mapLayout(settings);
  const int count = layout.columns * layout.rows;

  // Each tile is a Simulation of its own, so workers share nothing but the
  // counter that hands out tiles and the slots they fill.
  std::vector<std::vector<std::uint8_t>> tiles(static_cast<std::size_t>(count));
  std::atomic<int> nextTile{0};
  std::mutex reporting;
  int done = 0;
  auto work = [&] {
    for (int n = nextTile++; n < count; n = nextTile++) {
      const int column = n % layout.columns;
      const int row = n / layout.columns;
      tiles[static_cast<std::size_t>(n)] =
          tileRed(rateAfterPresses(kFAxis.rate, kFAxis.start, pressesAt(settings.fPresses, column)),
                  rateAfterPresses(kKAxis.rate, kKAxis.start, pressesAt(settings.kPresses, row)), settings.ticks,
                  settings.cellsPerPixel);
      if (onTile) {
        const std::lock_guard<std::mutex> lock(reporting);
        onTile(++done, count);
      }
    }
  };
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  const unsigned threads = settings.threads > 0 ? static_cast<unsigned>(settings.threads) : cores;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < std::min(threads, static_cast<unsigned>(count)); ++t) {
    workers.emplace_back(work);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }

  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height), cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  cairo_surface_flush(surface.get());
  for (int n = 0; n < count; ++n) {
    drawTile(surface.get(), layout, n % layout.columns, n / layout.columns, tiles[static_cast<std::size_t>(n)]);
  }
  cairo_surface_mark_dirty(surface.get());
  drawLabels(cr, mapLabels(settings), layout);
  markDefault(cr, settings, layout);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}
