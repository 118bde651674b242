// The program: everything it does is in the callbacks library, so that the
// tests run the same code (app.h).
#include "app.h"

int main(int argc, char** argv) { return runMorvane(argc, argv); }
