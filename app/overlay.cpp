#include <GL/freeglut.h>

#include <sstream>
#include <string>

#include "app.h"
#include "global.h"

void drawOverlay() {
  drawOverlayLine(0.9F, "reset: i");
  // One stream for the frame, emptied before each line. Its default state
  // writes a float like printf's "%g": six significant digits, no trailing
  // zeros, exponent notation below 0.0001. Each label is nine characters;
  // the ru and rv values follow their colons directly.
  struct RateLine {
    const char* label;
    float y;
    float rate;
  };
  const RateLine rateLines[] = {
      {"1< >2 f: ", 0.82F, simulation.f},
      {"q< >w k: ", 0.74F, simulation.k},
      {"a< >s ru:", 0.66F, simulation.ru},
      {"z< >x rv:", 0.58F, simulation.rv},
  };
  std::ostringstream line;
  for (const RateLine& rateLine : rateLines) {
    line.str("");
    line << rateLine.label << rateLine.rate;
    drawOverlayLine(rateLine.y, line.str());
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
