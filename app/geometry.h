// GLUT's -geometry option, read by the program itself: it takes the option
// out of the command line before glutInit sees it, and sizes and places the
// window from it (window_geometry.h).
#pragma once

#include <string_view>

// The offsets the window system can place a window at. X carries a
// window's position in 16 signed bits (Xlib would wrap +65636 to 100 and
// +32768 to -32768); Windows reports a window's place to it in 16 signed
// bits too (WM_MOVE), and freeglut for Windows takes its place from there.
#ifdef _WIN32
constexpr int kSmallestOffset = -32768;
constexpr int kLargestOffset = 32767;
#else
constexpr int kSmallestOffset = -32768;
constexpr int kLargestOffset = 32767;
#endif

// A geometry of the form [=][width][{xX}height][{+-}x[{+-}y]], the fields
// found and their values, read by the rules of X's XParseGeometry: the same
// fields and values for every string those rules accept, and none for a
// string they reject. A number those rules would wrap (one that does not
// fit the field's integer, or a negative width or height) or that the
// window system would (an offset outside kSmallestOffset to kLargestOffset)
// is not wrapped: the field is marked as not fitting, with the number as
// it was typed.
struct GeometryOption {
  const char* text = nullptr;  // null when the command line has no -geometry
  bool hasWidth = false;
  bool hasHeight = false;
  bool hasX = false;
  bool hasY = false;
  bool xFromRight = false;  // x was written after a minus sign
  bool yFromBottom = false;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;

  // Each field as it was typed, sign included: "600", "-5", "+7".
  std::string_view widthText;
  std::string_view heightText;
  std::string_view xText;
  std::string_view yText;
  // The typed text of the first field whose number does not fit, or empty;
  // the other fields may then be incomplete.
  std::string_view unfit;

  bool hasSize() const { return hasWidth && hasHeight; }
};

// Parses text; a string the rules reject yields no fields at all.
GeometryOption parseGeometry(const char* text);

// The word after the last -geometry in argv, skipping the word after
// -display as glutInit does, parsed; no fields when there is none.
GeometryOption geometryOption(int argc, char** argv);

// Takes every "-geometry WORD" pair glutInit would take out of argv and
// argc (moving the rest down and ending argv with a null again), so that
// glutInit never parses a geometry itself; a -geometry without a word
// after it is left for glutInit to report. Returns what geometryOption
// returns for the original argv.
GeometryOption takeGeometryOption(int& argc, char** argv);
