// The program reads GLUT's -geometry option itself, by the rules of X's
// XParseGeometry, to tell whether the user gave a size and from which edges
// any offsets count; Xlib's own parser is linked here to compare with.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app.h"
#include "geometry.h"
#include "gl_recorder.h"
#include "global_simulation.h"

// After GoogleTest, whose own None the X headers' macro would replace.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

// What X's XParseGeometry finds in text, in the same words.
GeometryOption xlibParse(const std::string& text) {
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  const int found = XParseGeometry(text.c_str(), &x, &y, &width, &height);
  GeometryOption g;
  g.hasWidth = (found & WidthValue) != 0;
  g.hasHeight = (found & HeightValue) != 0;
  g.hasX = (found & XValue) != 0;
  g.hasY = (found & YValue) != 0;
  g.xFromRight = (found & XNegative) != 0;
  g.yFromBottom = (found & YNegative) != 0;
  g.x = x;
  g.y = y;
  g.width = width;
  g.height = height;
  return g;
}

// Every string of up to four characters from the geometry's own alphabet
// and one stranger, and then longer ones around the edges of the numbers:
// signs after signs, digits read as nothing, leading zeros, the largest
// numbers that still fit. Among the short ones only a negative width or
// height ("x-1", which X wraps past 2^31) does not fit.
TEST(GeometryOption, FindsWhatXlibFindsInEveryStringItAccepts) {
  std::vector<std::string> texts = {"=300x200+5+7",
                                    "300X200-0-0",
                                    "x+",
                                    "10x-0",
                                    "+-5+-7",
                                    "--5--7",
                                    "-+5",
                                    "300x200+5+",
                                    "300x200 ",
                                    " 300",
                                    "300x200+5+7+9",
                                    "0x10",
                                    "1e3",
                                    "000000000000000000000300x00000000000000000200",
                                    "2147483647x2147483648",
                                    "4294967295x4294967295",
                                    "+2147483647-2147483647",
                                    "-2147483648+-2147483648",
                                    "X100",
                                    "x100X",
                                    "+",
                                    "++",
                                    "=",
                                    "=x5",
                                    "5x5x5"};
  const std::string alphabet = "0 1 9 x X + - = a";
  std::vector<std::string> shorter = {""};
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& start : shorter) {
      for (std::size_t n = 0; n < alphabet.size(); n += 2) {
        std::string next = start;
        next.push_back(alphabet[n]);
        longer.push_back(next);
      }
    }
    texts.insert(texts.end(), longer.begin(), longer.end());
    shorter = longer;
  }
  for (const std::string& text : texts) {
    const GeometryOption option = parseGeometry(text.c_str());
    const GeometryOption xlib = xlibParse(text);
    if (option.unfit.empty()) {
      EXPECT_EQ(fields(option), fields(xlib)) << '"' << text << '"';
    } else {
      const auto beyondX = [](bool has, int offset) {
        return has && (offset < kSmallestOffset || offset > kLargestOffset);
      };
      EXPECT_TRUE((xlib.hasWidth && xlib.width > INT_MAX) || (xlib.hasHeight && xlib.height > INT_MAX) ||
                  beyondX(xlib.hasX, xlib.x) || beyondX(xlib.hasY, xlib.y))
          << '"' << text << "\" does not fit, but X reads " << fields(xlib);
    }
  }
}

struct UnfitCase {
  const char* text;
  const char* unfit;  // the first number that does not fit, as typed
};

// Where X's parser would wrap a number, to 0 x 100 for "4294967296x100" or
// to 600 for "4294967896", or X would wrap a place (past 16 signed bits),
// the field is marked with its typed text; a negative width or height is
// one that does not fit as well.
TEST(GeometryOption, MarksTheFirstNumberThatDoesNotFitAsTyped) {
  const std::vector<UnfitCase> cases = {
      {"99999999999999999999x600", "99999999999999999999"},
      {"4294967296x100", "4294967296"},
      {"4294967896x600", "4294967896"},
      {"600x4294967296", "4294967296"},
      {"x-5", "-5"},
      {"600x+00000000000000000000000099999999999", "+00000000000000000000000099999999999"},
      {"600x600+2147483648+0", "+2147483648"},
      {"600x600+65636+100", "+65636"},
      {"+32768+0", "+32768"},
      {"+0+-32769", "+-32769"},
      {"-0--32768", "--32768"},
      {"600x600+0--2147483649", "--2147483649"},
      {"-2147483649", "-2147483649"},
      {"+-2147483649+99999999999", "+-2147483649"},
      {"99999999999x600+99999999999", "99999999999"},
  };
  for (const UnfitCase& c : cases) {
    EXPECT_EQ(parseGeometry(c.text).unfit, c.unfit) << '"' << c.text << '"';
  }
  // The last places X carries fit.
  EXPECT_EQ(fields(parseGeometry("+32767+-32768")), "left 32767 top -32768 ");
  EXPECT_EQ(fields(parseGeometry("--32767-32768")), "right 32767 bottom -32768 ");
  // A string the rules reject has nothing to refuse, however long.
  EXPECT_EQ(fields(parseGeometry("99999999999y")), "nothing");
  EXPECT_TRUE(parseGeometry("99999999999y").unfit.empty());
}

struct ArgvCase {
  std::vector<std::string> words;
  const char* geometry;  // the word glutInit would take, or null
  const char* rest;      // the command line glutInit gets once it is taken out
};

// glutInit takes the word after the last -geometry, and the word after
// -display is a display name even when it reads "-geometry". Every pair it
// would take goes before glutInit sees it; a lone -geometry at the end
// stays for glutInit to report.
TEST(GeometryOption, FindsTheWordGlutInitTakesAndTakesItOut) {
  const std::vector<ArgvCase> cases = {
      {{"morvane"}, nullptr, "morvane"},
      {{"morvane", "-geometry", "+1+2"}, "+1+2", "morvane"},
      {{"morvane", "-sync", "-geometry", "3x4", "-iconic"}, "3x4", "morvane -sync -iconic"},
      {{"morvane", "-geometry", "1x1", "-geometry", "+5+6"}, "+5+6", "morvane"},
      {{"morvane", "-geometry", "1x1", "-sync", "-geometry", "+5+6", "-iconic"}, "+5+6", "morvane -sync -iconic"},
      {{"morvane", "-display", "-geometry", "+7+8"}, nullptr, "morvane -display -geometry +7+8"},
      {{"morvane", "-display", ":0", "-geometry", "+7+8"}, "+7+8", "morvane -display :0"},
      {{"morvane", "-geometry", "-geometry", "-geometry"}, "-geometry", "morvane -geometry"},
      {{"morvane", "-geometry"}, nullptr, "morvane -geometry"},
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

    int argc = static_cast<int>(words.size());
    const GeometryOption taken = takeGeometryOption(argc, argv.data());
    EXPECT_EQ(taken.text, found.text) << line;
    std::string rest;
    for (int n = 0; n < argc; ++n) {
      rest += n == 0 ? "" : " ";
      rest += argv[static_cast<std::size_t>(n)];
    }
    EXPECT_EQ(rest, c.rest) << line;
    EXPECT_EQ(argv[static_cast<std::size_t>(argc)], nullptr) << line;
  }
}

struct PlacementCase {
  const char* geometry;
  std::vector<std::string> calls;  // main's calls that size and place the window, in order
};

// The window's size and place from a -geometry, on a 1400 × 1400 screen, as
// main hands them to GLUT: glutInit never gets the option, a size without
// both sides leaves 600 × 600, offsets from the far edges count with the
// size the window gets and are asked for again once the window exists
// (with the frame a window manager reports, here none), a place with a
// negative coordinate, which glutInitWindowPosition would take as
// "anywhere", is moved to once the window exists, and a window larger
// than the screen opens no larger than it and grows once the context can
// draw it.
TEST_F(GlobalSimulation, MainSizesAndPlacesTheWindowFromTheGeometry) {
  const std::string start = "glutInitWindowPosition(100, 100) glutInitWindowSize(600, 600) glutInit(1, \"morvane\") ";
  const std::vector<PlacementCase> cases = {
      {"300x200+5+7", {"glutInitWindowSize(300, 200)", "glutInitWindowPosition(5, 7)"}},
      {"300x200-5-7",
       {"glutInitWindowSize(300, 200)", "glutInitWindowPosition(1095, 1193)", "glutPositionWindow(1095, 1193)"}},
      {"-10-10", {"glutInitWindowPosition(790, 790)", "glutPositionWindow(790, 790)"}},
      {"x100-0", {"glutInitWindowPosition(800, 100)", "glutPositionWindow(800, 100)"}},
      {"+10", {"glutInitWindowPosition(10, 100)"}},
      {"garbage", {}},
      {"300x200+-50+10", {"glutInitWindowSize(300, 200)", "glutPositionWindow(-50, 10)"}},
      {"-1300+0", {"glutPositionWindow(-500, 0)"}},
      {"2000x900+0+0",
       {"glutInitWindowSize(1400, 900)", "glutInitWindowPosition(0, 0)", "glutReshapeWindow(2000, 900)"}},
      {"16384x16384-0-0",
       {"glutInitWindowSize(1400, 1400)", "glutReshapeWindow(16384, 16384)", "glutPositionWindow(-14984, -14984)"}},
  };
  for (const PlacementCase& c : cases) {
    glRecorder.clear();
    std::string program = "morvane";
    std::string option = "-geometry";
    std::string geometry = c.geometry;
    char* argv[] = {program.data(), option.data(), geometry.data(), nullptr};
    EXPECT_EQ(runMorvane(3, argv), 0) << c.geometry;
    std::string placing;
    for (const std::string& call : glRecorder.calls()) {
      if (call.rfind("glutInitWindow", 0) == 0 || call.rfind("glutPositionWindow", 0) == 0 ||
          call.rfind("glutReshapeWindow", 0) == 0 || call.rfind("glutInit(", 0) == 0) {
        placing += call + " ";
      }
    }
    std::string expected = start;
    for (const std::string& call : c.calls) {
      expected += call + " ";
    }
    EXPECT_EQ(placing, expected) << c.geometry;
  }
}

}  // namespace
