// Where freeglut's own errors and warnings go: set before glutInit, since
// freeglut finds most of its errors (an option with no value) there.
#pragma once

void routeGlutMessages();
