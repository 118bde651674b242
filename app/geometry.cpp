#include "geometry.h"

#include <climits>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One number as XParseGeometry reads it: an optional sign and then any
// digits, none at all included (which reads as 0, so "x+" is a height of
// 0, while "x" alone reads nothing). Returns where the number ends, or
// start when it read nothing; the value saturates, so that a number too
// long for any integer still reads as too large rather than wrapping.
const char* readNumber(const char* start, std::int64_t& value) {
  const char* at = start;
  std::int64_t sign = 1;
  if (*at == '+') {
    ++at;
  } else if (*at == '-') {
    ++at;
    sign = -1;
  }
  constexpr std::int64_t kSaturated = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  for (; isDigit(*at); ++at) {
    magnitude = magnitude >= kSaturated ? kSaturated : magnitude * 10 + (*at - '0');
  }
  value = sign * magnitude;
  return at;
}

}  // namespace

GeometryOption parseGeometry(const char* text) {
  GeometryOption option;
  option.text = text;
  if (text == nullptr) {
    return option;
  }
  GeometryOption found;
  found.text = text;
  const char* at = text;
  if (*at == '=') {
    ++at;
  }
  // Reads the number at start into field, negated when sign is -1, with
  // its text as typed from at (an offset's own sign included) to its end;
  // false when there is no number there.
  const auto read = [&](auto& field, std::string_view& typed, const char* start, std::int64_t sign, std::int64_t low,
                        std::int64_t high) {
    std::int64_t value = 0;
    const char* const end = readNumber(start, value);
    if (end == start) {
      return false;
    }
    typed = std::string_view(at, static_cast<std::size_t>(end - at));
    value *= sign;
    if (value < low || value > high) {
      found.unfit = found.unfit.empty() ? typed : found.unfit;
    } else {
      field = static_cast<std::remove_reference_t<decltype(field)>>(value);
    }
    at = end;
    return true;
  };
  const auto size = [&](unsigned int& field, std::string_view& typed) {
    return read(field, typed, at, 1, 0, UINT_MAX);
  };
  // An offset starts at its own + or -; a minus counts it from the far
  // edge and negates the number after it.
  const auto offset = [&](int& field, std::string_view& typed, bool& fromFarEdge) {
    fromFarEdge = *at == '-';
    return read(field, typed, at + 1, fromFarEdge ? -1 : 1, kSmallestOffset, kLargestOffset);
  };

  if (*at != '+' && *at != '-' && *at != 'x') {
    if (!size(found.width, found.widthText)) {
      return option;
    }
    found.hasWidth = true;
  }
  if (*at == 'x' || *at == 'X') {
    ++at;
    if (!size(found.height, found.heightText)) {
      return option;
    }
    found.hasHeight = true;
  }
  if (*at == '+' || *at == '-') {
    if (!offset(found.x, found.xText, found.xFromRight)) {
      return option;
    }
    found.hasX = true;
    if (*at == '+' || *at == '-') {
      if (!offset(found.y, found.yText, found.yFromBottom)) {
        return option;
      }
      found.hasY = true;
    }
  }
  return *at == '\0' ? found : option;
}

namespace {

// Calls visit(n) for each n where argv[n] is a -geometry that glutInit
// takes together with the word after it.
template <typename Visit>
void forEachGeometryWord(int argc, char** argv, Visit visit) {
  for (int n = 1; n + 1 < argc; ++n) {
    const std::string_view word = argv[n];
    if (word == "-display") {
      ++n;
    } else if (word == "-geometry") {
      visit(n);
      ++n;
    }
  }
}

}  // namespace

GeometryOption geometryOption(int argc, char** argv) {
  const char* text = nullptr;
  forEachGeometryWord(argc, argv, [&](int n) { text = argv[n + 1]; });
  return text == nullptr ? GeometryOption{} : parseGeometry(text);
}

GeometryOption takeGeometryOption(int& argc, char** argv) {
  const GeometryOption option = geometryOption(argc, argv);
  int kept = 0;
  int skipUntil = 0;
  forEachGeometryWord(argc, argv, [&](int n) {
    for (int m = skipUntil; m < n; ++m) {
      argv[kept++] = argv[m];
    }
    skipUntil = n + 2;
  });
  for (int m = skipUntil; m < argc; ++m) {
    argv[kept++] = argv[m];
  }
  argc = kept;
  argv[argc] = nullptr;
  return option;
}
