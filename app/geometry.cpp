#include "geometry.h"

#include <X11/Xutil.h>

#include <string_view>

GeometryOption parseGeometry(const char* text) {
  GeometryOption option;
  option.text = text;
  if (text == nullptr) {
    return option;
  }
  const int found = XParseGeometry(text, &option.x, &option.y, &option.width, &option.height);
  option.hasWidth = (found & WidthValue) != 0;
  option.hasHeight = (found & HeightValue) != 0;
  option.hasX = (found & XValue) != 0;
  option.hasY = (found & YValue) != 0;
  option.xFromRight = (found & XNegative) != 0;
  option.yFromBottom = (found & YNegative) != 0;
  return option;
}

GeometryOption geometryOption(int argc, char** argv) {
  const char* text = nullptr;
  for (int n = 1; n + 1 < argc; ++n) {
    const std::string_view word = argv[n];
    if (word == "-display") {
      ++n;
    } else if (word == "-geometry") {
      text = argv[++n];
    }
  }
  return text == nullptr ? GeometryOption{} : parseGeometry(text);
}
