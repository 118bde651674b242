#include "animation.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "shown_v.h"
#include "simulation.h"

namespace {

// Every level of red, green and blue at 0: a pixel's palette index is its
// red intensity.
constexpr int kLevels = 256;

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
using GifWriter = std::unique_ptr<GifFileType, GifCloser>;

std::string gifError(const std::string& what, int code) {
  const char* text = GifErrorString(code);
  return what + ": " + (text == nullptr ? "giflib error " + std::to_string(code) : text);
}

// NETSCAPE2.0 application extension with a loop count of 0: play forever.
bool putLoopForever(GifFileType* gif) {
  static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType loop[] = {1, 0, 0};
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The part of a frame that differs from the one before, as GIF draws it
// over the earlier frame: the smallest rectangle holding every changed
// pixel, with the unchanged pixels inside it transparent. A level of red
// that no changed pixel takes serves as the transparent index; the first
// frame, or one where every level changes, is drawn whole.
struct FramePatch {
  int left = 0;
  int top = 0;
  int width = kGridSize;
  int height = kGridSize;
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<GifPixelType> pixels;  // width × height, row-major
};

FramePatch patchOf(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>* previous) {
  FramePatch patch;
  std::vector<bool> levelUsed(kLevels, false);
  if (previous != nullptr) {
    int left = kGridSize;
    int top = kGridSize;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < kGridSize; ++y) {
      for (int x = 0; x < kGridSize; ++x) {
        const std::size_t n = static_cast<std::size_t>(y) * kGridSize + static_cast<std::size_t>(x);
        if (frame[n] != (*previous)[n]) {
          levelUsed[frame[n]] = true;
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
      }
    }
    if (right < 0) {
      // Nothing changed: one transparent pixel keeps the frame's delay.
      left = right = top = bottom = 0;
    }
    const auto unused = std::find(levelUsed.rbegin(), levelUsed.rend(), false);
    if (unused != levelUsed.rend()) {
      patch = {left, top, right - left + 1, bottom - top + 1, static_cast<int>(levelUsed.rend() - unused) - 1, {}};
    }
  }
  patch.pixels.reserve(static_cast<std::size_t>(patch.width) * static_cast<std::size_t>(patch.height));
  for (int y = patch.top; y < patch.top + patch.height; ++y) {
    for (int x = patch.left; x < patch.left + patch.width; ++x) {
      const std::size_t n = static_cast<std::size_t>(y) * kGridSize + static_cast<std::size_t>(x);
      const bool unchanged =
          previous != nullptr && patch.transparent != NO_TRANSPARENT_COLOR && frame[n] == (*previous)[n];
      patch.pixels.push_back(unchanged ? static_cast<GifPixelType>(patch.transparent) : frame[n]);
    }
  }
  return patch;
}

bool putFrame(GifFileType* gif, FramePatch patch, int delayCs) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // later frames draw over this one
  control.UserInputFlag = false;
  control.DelayTime = delayCs;
  control.TransparentColor = patch.transparent;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
      EGifPutImageDesc(gif, patch.left, patch.top, patch.width, patch.height, false, nullptr) != GIF_OK) {
    return false;
  }
  for (int y = 0; y < patch.height; ++y) {
    if (EGifPutLine(gif, patch.pixels.data() + static_cast<std::ptrdiff_t>(y) * patch.width, patch.width) != GIF_OK) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::uint8_t redIntensity(float v) { return redLevel(shownV(v)); }

std::vector<std::uint8_t> redFrame(const Simulation& simulation) {
  std::vector<std::uint8_t> red;
  red.reserve(static_cast<std::size_t>(kGridSize) * kGridSize);
  for (int y = 0; y < kGridSize; ++y) {
    for (int x = 0; x < kGridSize; ++x) {
      red.push_back(redIntensity(simulation.v[x][y]));
    }
  }
  return red;
}

std::string writeAnimation(const std::string& path, const AnimationSettings& settings,
                           const std::function<void(int done)>& onFrame) {
  int error = 0;
  // Opened here rather than by giflib, which would make the file readable
  // by its owner only.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return "cannot write " + path + ": " + std::strerror(errno);
  }
  GifWriter gif(EGifOpenFileHandle(fd, &error));
  if (!gif) {
    close(fd);
    return gifError("cannot write " + path, error);
  }
  // Delays and the loop need GIF89a.
  EGifSetGifVersion(gif.get(), true);
  const std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> palette(GifMakeMapObject(kLevels, nullptr),
                                                                             GifFreeMapObject);
  if (!palette) {
    return "cannot make the palette";
  }
  for (int level = 0; level < kLevels; ++level) {
    palette->Colors[level] = GifColorType{static_cast<GifByteType>(level), 0, 0};
  }
  if (EGifPutScreenDesc(gif.get(), kGridSize, kGridSize, 8, 0, palette.get()) != GIF_OK || !putLoopForever(gif.get())) {
    return gifError("cannot write " + path, gif->Error);
  }

  Simulation simulation;
  simulation.f = settings.f;
  simulation.k = settings.k;
  std::vector<std::uint8_t> previous;
  for (int frame = 0; frame < settings.frames; ++frame) {
    if (frame > 0) {
      simulation.advanceTicks(settings.ticksPerFrame);
    }
    std::vector<std::uint8_t> red = redFrame(simulation);
    const int delay = frame == settings.frames - 1 ? settings.lastDelayCs : settings.delayCs;
    if (!putFrame(gif.get(), patchOf(red, frame == 0 ? nullptr : &previous), delay)) {
      return gifError("cannot write " + path, gif->Error);
    }
    previous = std::move(red);
    if (onFrame) {
      onFrame(frame + 1);
    }
  }
  // Closing writes the trailer, and frees the writer whatever happens.
  if (EGifCloseFile(gif.release(), &error) != GIF_OK) {
    return gifError("cannot finish " + path, error);
  }
  return "";
}
