#include "glut_messages.h"

// On X freeglut writes its errors and warnings to standard error, where
// stopWith and warnWith write too, and exits with status 1 after an error,
// as stopWith does: nothing to route.
void routeGlutMessages() {}
