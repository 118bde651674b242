// The program reads GLUT's -geometry option beside glutInit, with the same
// parser (X's XParseGeometry), to tell whether the user gave a size and from
// which edges any offsets count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry.h"

namespace {

std::string fields(const GeometryOption& g) {
  std::string out;
  out += g.hasWidth ? "width " + std::to_string(g.width) + " " : "";
  out += g.hasHeight ? "height " + std::to_string(g.height) + " " : "";
  out += g.hasX ? std::string(g.xFromRight ? "right " : "left ") + std::to_string(g.x) + " " : "";
  out += g.hasY ? std::string(g.yFromBottom ? "bottom " : "top ") + std::to_string(g.y) + " " : "";
  return out.empty() ? "nothing" : out;
}

struct GeometryCase {
  const char* text;
  const char* fields;
  bool hasSize;
};

// A size is the user's only when it has both sides; offsets with a minus
// sign count from the far edges, and X hands them over negated.
TEST(GeometryOption, TellsTheSizeAndTheEdgesTheOffsetsCountFrom) {
  const std::vector<GeometryCase> cases = {
      {"300x200+5+7", "width 300 height 200 left 5 top 7 ", true},
      {"300x200-5-7", "width 300 height 200 right -5 bottom -7 ", true},
      {"+10+10", "left 10 top 10 ", false},
      {"-10-10", "right -10 bottom -10 ", false},
      {"x100", "height 100 ", false},
      {"300", "width 300 ", false},
      {"garbage", "nothing", false},
      {"", "nothing", false},
      {"99999x99999", "width 99999 height 99999 ", true},
  };
  for (const GeometryCase& c : cases) {
    const GeometryOption option = parseGeometry(c.text);
    EXPECT_EQ(fields(option), c.fields) << '"' << c.text << '"';
    EXPECT_EQ(option.hasSize(), c.hasSize) << '"' << c.text << '"';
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
