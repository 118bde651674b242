/*
 * Goes from the current context's DC to its window, hiding it.
 */
#include <windows.h>

#include "hidden_window.h"

void hideTheWindowOfTheContext() {
  HWND window = WindowFromDC(wglGetCurrentDC());
  // Null when the DC has no window; nothing is hidden then.
  if (window != nullptr) {
    ShowWindow(window, SW_HIDE);
  }
}
