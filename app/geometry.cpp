#include "geometry.h"

#include <string_view>

namespace {

// An optional sign and then decimal digits, from text; text is left after
// what was read. The sign alone counts as read. The value wraps as X's
// int arithmetic does on the machines it runs on.
int readInteger(const char*& text) {
  bool negative = false;
  if (*text == '+') {
    ++text;
  } else if (*text == '-') {
    negative = true;
    ++text;
  }
  unsigned int value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10U + static_cast<unsigned int>(*text - '0');
  }
  return static_cast<int>(negative ? 0U - value : value);
}

// Reads one integer into value; false if nothing was read.
bool readField(const char*& text, int& value) {
  const char* start = text;
  value = readInteger(text);
  return text != start;
}

// One offset after its own sign, which says from which edge it counts.
bool readOffset(const char*& text, int& value, bool& fromFarEdge) {
  fromFarEdge = *text == '-';
  ++text;
  if (!readField(text, value)) {
    return false;
  }
  if (fromFarEdge) {
    value = static_cast<int>(0U - static_cast<unsigned int>(value));
  }
  return true;
}

}  // namespace

GeometryOption parseGeometry(const char* text) {
  GeometryOption none;
  none.text = text;
  if (text == nullptr || *text == '\0') {
    return none;
  }
  GeometryOption found = none;
  const char* at = *text == '=' ? text + 1 : text;
  int value = 0;
  if (*at != '+' && *at != '-' && *at != 'x') {
    if (!readField(at, value)) {
      return none;
    }
    found.width = static_cast<unsigned int>(value);
    found.hasWidth = true;
  }
  if (*at == 'x' || *at == 'X') {
    ++at;
    if (!readField(at, value)) {
      return none;
    }
    found.height = static_cast<unsigned int>(value);
    found.hasHeight = true;
  }
  if (*at == '+' || *at == '-') {
    if (!readOffset(at, found.x, found.xFromRight)) {
      return none;
    }
    found.hasX = true;
    if (*at == '+' || *at == '-') {
      if (!readOffset(at, found.y, found.yFromBottom)) {
        return none;
      }
      found.hasY = true;
    }
  }
  return *at == '\0' ? found : none;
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
