// A fixture that puts the program's global simulation back to its state at
// start, for the tests of the window's callbacks.
#pragma once

#include <gtest/gtest.h>

#include "gl_recorder.h"
#include "global.h"
#include "key_effects.h"

class GlobalSimulation : public testing::Test {
 protected:
  void SetUp() override {
    simulation.f = kDefaultF;
    simulation.k = kDefaultK;
    simulation.ru = kDefaultRu;
    simulation.rv = kDefaultRv;
    simulation.reset();
    glRecorder.clear();
  }
};
