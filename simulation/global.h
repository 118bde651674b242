// The program's one simulation.
#pragma once

#include "simulation.h"

// Constructed before main and destroyed at exit. Declared apart from the
// type, and defined in its own translation unit, so a binary that never
// names it does not carry it.
extern Simulation simulation;
