#include "global.h"

// Constructed during static initialisation, so the first display and the
// first timer tick already see the reset pattern.
Simulation simulation;
