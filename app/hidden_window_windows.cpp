#include <windows.h>

#include "hidden_window.h"

namespace {

// Hides one top-level window of this thread; goes on to the next.
BOOL CALLBACK hide(HWND window, LPARAM /*unused*/) {
  ShowWindow(window, SW_HIDE);
  return TRUE;
}

}  // namespace

void hideTheWindowOfTheContext() {
  // The window GLUT made is this thread's only top-level window before the
  // main loop. Found by thread, not through the context's DC, which under
  // Wine 10 left the window standing.
  EnumThreadWindows(GetCurrentThreadId(), hide, 0);
}
