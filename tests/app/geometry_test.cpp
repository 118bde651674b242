// The program reads GLUT's -geometry option beside glutInit, which parses
// it with X's XParseGeometry; the two readings must agree on every string,
// or the program would restate a size the user gave or keep a stray one.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "geometry.h"

namespace {

// What XParseGeometry reports for text, in the fields of GeometryOption.
GeometryOption parsedByX(const char* text) {
  GeometryOption x;
  x.text = text;
  const int mask = XParseGeometry(text, &x.x, &x.y, &x.width, &x.height);
  x.hasWidth = (mask & WidthValue) != 0;
  x.hasHeight = (mask & HeightValue) != 0;
  x.hasX = (mask & XValue) != 0;
  x.hasY = (mask & YValue) != 0;
  x.xFromRight = (mask & XNegative) != 0;
  x.yFromBottom = (mask & YNegative) != 0;
  if (mask == 0) {
    x = GeometryOption{};
    x.text = text;
  }
  return x;
}

std::string fields(const GeometryOption& g) {
  std::string out;
  out += g.hasWidth ? "width " + std::to_string(g.width) + " " : "";
  out += g.hasHeight ? "height " + std::to_string(g.height) + " " : "";
  out += g.hasX ? std::string(g.xFromRight ? "right " : "left ") + std::to_string(g.x) + " " : "";
  out += g.hasY ? std::string(g.yFromBottom ? "bottom " : "top ") + std::to_string(g.y) + " " : "";
  return out.empty() ? "nothing" : out;
}

TEST(GeometryOption, ReadsEveryStringAsXParseGeometryDoes) {
  for (const char* text : {"300x200+5+7",
                           "300x200-5-7",
                           "=300x200",
                           "300X200",
                           "300x200",
                           "+10+10",
                           "-10-10",
                           "+10-0",
                           "-0+3",
                           "+10",
                           "-10",
                           "300",
                           "x100",
                           "100x",
                           "X100",
                           "garbage",
                           "",
                           "=",
                           "99999x99999",
                           "0x0",
                           "4294967295x1",
                           "99999999999x1",
                           "100x-5",
                           "100x+5",
                           "100x+",
                           "+-5+--7",
                           "--5",
                           "+",
                           "-",
                           "1x1+",
                           "10x10+5+5+5",
                           "10x10 ",
                           " 10x10",
                           "10y10",
                           "+10+10x5",
                           "32767x32767+0+0"}) {
    EXPECT_EQ(fields(parseGeometry(text)), fields(parsedByX(text))) << '"' << text << '"';
  }
  EXPECT_EQ(fields(parseGeometry(nullptr)), "nothing");
}

struct ArgvCase {
  std::vector<std::string> words;
  const char* geometry;  // the word glutInit would take, or null
};

// glutInit takes the word after the last -geometry, and the word after
// -display is a display name even when it reads "-geometry".
TEST(GeometryOption, FindsTheWordGlutInitTakes) {
  const std::vector<ArgvCase> cases = {
      {{"morvane"}, nullptr},
      {{"morvane", "-geometry", "+1+2"}, "+1+2"},
      {{"morvane", "-sync", "-geometry", "3x4", "-iconic"}, "3x4"},
      {{"morvane", "-geometry", "1x1", "-geometry", "+5+6"}, "+5+6"},
      {{"morvane", "-display", "-geometry", "+7+8"}, nullptr},
      {{"morvane", "-display", ":0", "-geometry", "+7+8"}, "+7+8"},
      {{"morvane", "-geometry"}, nullptr},
  };
  for (const ArgvCase& c : cases) {
    std::vector<std::string> words = c.words;
    std::vector<char*> argv;
    std::string line;
    for (std::string& word : words) {
      argv.push_back(word.data());
      line += word + " ";
    }
    argv.push_back(nullptr);
    const GeometryOption found = geometryOption(static_cast<int>(words.size()), argv.data());
    if (c.geometry == nullptr) {
      EXPECT_EQ(found.text, nullptr) << line;
    } else {
      ASSERT_NE(found.text, nullptr) << line;
      EXPECT_STREQ(found.text, c.geometry) << line;
      EXPECT_EQ(fields(found), fields(parseGeometry(c.geometry))) << line;
    }
  }
}

}  // namespace
