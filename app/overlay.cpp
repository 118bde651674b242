// Emscripten has GLUT only as GL/glut.h; freeglut's Windows build installs no GL/glut.h.
#ifdef __EMSCRIPTEN__
#include <GL/glut.h>
#else
#include <GL/freeglut.h>
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <sstream>
#include <string>

#include "app.h"
#include "global.h"
#include "key_bindings.h"

namespace {

// Heights of the lines in device coordinates: the reset key on top, then
// one line for each entry of kRateKeys.
constexpr float kResetLineY = 0.9F;
constexpr std::array<float, kRateKeys.size()> kRateLineY = {0.82F, 0.74F, 0.66F, 0.58F};
// Width of a rate's label (key pair, space, name, colon) before its value:
// the two-letter names fill it, the one-letter names get a space more.
constexpr std::size_t kLabelWidth = 9;

}  // namespace

void drawOverlay() {
  drawOverlayLine(kResetLineY, std::string("reset: ") + static_cast<char>(kResetKey));
  // One stream for the frame, emptied before each line. Its default state
  // writes a float like printf's "%g": six significant digits, no trailing
  // zeros, exponent notation below 0.0001.
  std::ostringstream line;
  for (std::size_t n = 0; n < kRateKeys.size(); ++n) {
    const RateKeys& keys = kRateKeys[n];
    std::string label = legendPair(keys) + ' ' + keys.name + ':';
    label.resize(std::max(label.size(), kLabelWidth), ' ');
    line.str("");
    line << label << simulation.*keys.rate;
    drawOverlayLine(kRateLineY[n], line.str());
  }
}

// The text is taken by value: each caller hands over a string made for
// this one line, which ends here.
void drawOverlayLine(float y, std::string text) {  // NOLINT(performance-unnecessary-value-param)
  // Untextured glyphs; the colour comes before the raster position, which
  // takes the current colour when it is set.
  glDisable(GL_TEXTURE_2D);
  glColor4f(0.7F, 0.8F, 0.8F, 1.0F);
  // Both matrices are the identity here, so these are device coordinates;
  // z = -1 lies on the near limit and keeps the position valid.
  glRasterPos3f(-0.9F, y, -1.0F);
  for (const char c : text) {
    glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, static_cast<unsigned char>(c));
  }
  glEnable(GL_TEXTURE_2D);
}
