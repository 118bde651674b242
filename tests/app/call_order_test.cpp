// The calls main's set-up (runMorvane), onTimer and onDisplay make, in order, as the recording
// stand-in for GL and GLUT logs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app.h"
#include "global_simulation.h"
#include "grid_matchers.h"

namespace {

using Calls = std::vector<std::string>;

// The log entries for one line of overlay text. Texturing goes off first because GL would
// otherwise texture the fragments of the bitmap characters too, and comes back on for whatever is
// drawn next. The height is a string because it is spliced into the logged text, so it must be
// spelt as the log prints it: "0.9", not "0.90".
Calls overlayLine(const std::string& y, const std::string& text) {
  return {"glDisable(GL_TEXTURE_2D)", "glColor4f(0.7, 0.8, 0.8, 1)", "glRasterPos3f(-0.9, " + y + ", -1)",
          "glutBitmapCharacter(HELVETICA_18, \"" + text + "\")", "glEnable(GL_TEXTURE_2D)"};
}

// Takes its left side by value, so a chain of + grows a copy and leaves the named lists as they
// were.
Calls operator+(Calls first, const Calls& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST_F(GlobalSimulation, MainSetsUpTheWindowAndTheTextureThenRunsTheLoop) {
  std::string program = "morvane";
  std::string option = "-sync";
  // Ends with a null pointer as main's own argv does; the count passed below, 2, leaves it out.
  char* argv[] = {program.data(), option.data(), nullptr};

  EXPECT_EQ(runMorvane(2, argv), 0);

  const Calls expected = {
      "glutInitWindowPosition(100, 100)",
      "glutInitWindowSize(600, 600)",
      "glutInit(2, \"morvane -sync\")",
      "glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE)",
      "glutCreateWindow(\"Morvane\")",
      "glGetString(GL_VERSION)",
      "glXGetCurrentDisplay()",
      "glXGetCurrentDrawable()",
      "glutDisplayFunc(onDisplay)",
      "glutTimerFunc(16, onTimer, 0)",
      "glutMotionFunc(onMotion)",
      "glutKeyboardFunc(onKeyboard)",
      "glClearColor(0, 0, 1, 1)",
      "glEnable(GL_TEXTURE_2D)",
      "glGenTextures(1, -> 7)",
      "glBindTexture(GL_TEXTURE_2D, 7)",
      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)",
      "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)",
      "glutMainLoop()",
      "glDeleteTextures(1, 7)",
  };
  EXPECT_EQ(glRecorder.calls(), expected);
}

struct VersionCase {
  std::string version;
  bool accepted;
  std::string said = "";  // what the refusal says of the driver, when not that it offers only the version
};

// GoogleTest finds this by argument-dependent lookup and prints the version when a case fails, in
// place of the struct's raw bytes.
void PrintTo(const VersionCase& c, std::ostream* out) { *out << '"' << c.version << '"'; }

class GlVersion : public GlobalSimulation, public testing::WithParamInterface<VersionCase> {};

// GL_RED as a texture's internal format needs OpenGL 3.0; an older context
// would show a blank window. The refusal says what helps; a driver that
// gives no version at all is named as such rather than quoted as nothing.
TEST_P(GlVersion, BelowThreeStopsWithOneLineAndStatusOne) {
  std::string program = "morvane";
  char* argv[] = {program.data(), nullptr};
  // Set before runMorvane, which asks for GL_VERSION during its set-up.
  glRecorder.version = GetParam().version;
  if (GetParam().accepted) {
    EXPECT_EQ(runMorvane(1, argv), 0);
  } else {
    const std::string said = GetParam().said.empty() ? "offers only OpenGL " + GetParam().version : GetParam().said;
    // The exit happens in a child process, so the test program carries on. The pattern is matched
    // against the child's stderr, and its two anchors leave no room for a second line.
    EXPECT_EXIT(runMorvane(1, argv), testing::ExitedWithCode(1),
                "^morvane: needs OpenGL 3.0 or later, but this computer's graphics driver " + said +
                    "; install or update the driver of the computer's graphics card, then start Morvane again\n$");
  }
}

// "10.0" tells a numeric comparison from one of text or of the first digit, either of which would
// put it below 3.
INSTANTIATE_TEST_SUITE_P(Versions, GlVersion,
                         testing::Values(VersionCase{"2.1 Mesa 22.3.6", false}, VersionCase{"1.4", false},
                                         VersionCase{"", false, "does not say which OpenGL it offers"},
                                         VersionCase{"3.0 Mesa 22.3.6", true},
                                         VersionCase{"4.5 (Compatibility Profile) Mesa 22.3.6", true},
                                         VersionCase{"10.0", true}));

TEST_F(GlobalSimulation, TimerTickMakesTwentySubStepsThenAsksForDisplayAndRearms) {
  // The comparison rests on a new Simulation starting with the same fields and rates as the global
  // one.
  Simulation expected;
  for (int n = 0; n < 20; ++n) {
    expected.step();
  }

  onTimer(0);

  EXPECT_TRUE(gridMatches(simulation, simulation.u, [&](int i, int j) { return expected.u[i][j]; }));
  EXPECT_TRUE(gridMatches(simulation, simulation.v, [&](int i, int j) { return expected.v[i][j]; }));
  // A GLUT timer fires once, so without the second call the simulation would stop after one tick.
  EXPECT_EQ(glRecorder.calls(), (Calls{"glutPostRedisplay()", "glutTimerFunc(16, onTimer, 0)"}));
}

TEST_F(GlobalSimulation, DisplayUploadsVDrawsTheQuadThenTheOverlayThenSwaps) {
  // Adds 0.001 to f, which is why the overlay below is expected to show 0.03: the rate starts at
  // 0.029.
  onKeyboard('1', 0, 0);
  onTimer(0);  // v now lives in the storage it started in, after 20 exchanges
  glRecorder.clear();

  onDisplay();

  const Calls expected = Calls{"glClear(GL_COLOR_BUFFER_BIT)",
                               "glMatrixMode(GL_MODELVIEW)",
                               "glLoadIdentity()",
                               "glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, 200, 200, 0, GL_RED, GL_FLOAT, v)",
                               "glColor3f(1, 1, 1)",
                               "glBegin(GL_POLYGON)",
                               "glTexCoord2f(0, 0)",
                               "glVertex2f(-1, 1)",
                               "glTexCoord2f(1, 0)",
                               "glVertex2f(-1, -1)",
                               "glTexCoord2f(1, 1)",
                               "glVertex2f(1, -1)",
                               "glTexCoord2f(0, 1)",
                               "glVertex2f(1, 1)",
                               "glEnd()"} +
                         overlayLine("0.9", "reset: i") + overlayLine("0.82", "1< >2 f: 0.03") +
                         overlayLine("0.74", "q< >w k: 0.056") + overlayLine("0.66", "a< >s ru:0.09") +
                         overlayLine("0.58", "z< >x rv:0.056") + Calls{"glutSwapBuffers()"};
  EXPECT_EQ(glRecorder.calls(), expected);
}

// After the even number of exchanges in the test above, an address of v kept from the start would
// still be right; after one step it is not.
TEST_F(GlobalSimulation, DisplayUploadsVWhicheverStorageItIsIn) {
  simulation.step();  // an odd number of exchanges: v is in the other block
  glRecorder.clear();

  onDisplay();

  // The upload is the fourth call, after the clear and the two matrix calls; at() throws if the
  // log is shorter.
  EXPECT_EQ(glRecorder.calls().at(3), "glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, 200, 200, 0, GL_RED, GL_FLOAT, v)");
}

}  // namespace
