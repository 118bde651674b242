// GLUT's -geometry option, read from the command line as glutInit reads it,
// so that main can tell what the option leaves to the program.
#pragma once

// A geometry of the form [=][width][{xX}height][{+-}x[{+-}y]], the fields
// found and their values, as X's XParseGeometry reports them.
struct GeometryOption {
  const char* text = nullptr;  // null when the command line has no -geometry
  bool hasWidth = false;
  bool hasHeight = false;
  bool hasX = false;
  bool hasY = false;
  bool xFromRight = false;  // x was written with a minus sign
  bool yFromBottom = false;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;

  bool hasSize() const { return hasWidth && hasHeight; }
};

// Parses text with X's XParseGeometry, as glutInit does; a string it
// rejects yields no fields at all.
GeometryOption parseGeometry(const char* text);

// The word after the last -geometry in argv, skipping the word after
// -display as glutInit does, parsed; no fields when there is none.
GeometryOption geometryOption(int argc, char** argv);
