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
    float y;
    const char* label;
    float rate;
  };
  const RateLine rateLines[] = {
      {0.82F, "1< >2 f: ", simulation.f},
      {0.74F, "q< >w k: ", simulation.k},
      {0.66F, "a< >s ru:", simulation.ru},
      {0.58F, "z< >x rv:", simulation.rv},
  };
  std::ostringstream line;
  for (const RateLine& rateLine : rateLines) {
    line.str("");
    line << rateLine.label << rateLine.rate;
    drawOverlayLine(rateLine.y, line.str());
  }
}

void drawOverlayLine(float y, std::string text) {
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
