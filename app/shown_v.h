// v as the window shows it. onDisplay hands v to OpenGL as a float image
// for a normalised texture, which clamps each value to [0, 1]; the window's
// 8-bit red channel then holds it in 255 steps. The tools that draw the
// model (pattern map, animation, icon) and the tests that check the window
// against the model take the shown value from here.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// v clamped as the texture clamps it: 0 and below black, 1 and above full
// red. Written so that NaN, should v ever blow up, fails both comparisons
// and shows black.
template <typename Real>
Real shownV(Real v) {
  return v > Real{0} ? std::min(v, Real{1}) : Real{0};
}

// A shown value, 0 to 1, as the 8-bit red level the window holds.
template <typename Real>
std::uint8_t redLevel(Real shown) {
  return static_cast<std::uint8_t>(std::lround(shown * Real{255}));
}
