#include "x11_window.h"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include "icon.h"

namespace {

// The window's name and class; the menu entry's StartupWMClass names the
// class.
constexpr const char* kResourceName = "morvane";
constexpr const char* kResourceClass = "Morvane";

int endOnLostServer(Display* display) {
  std::fprintf(stderr, "morvane: lost the connection to the X server %s\n", DisplayString(display));
  // Not exit(): its handlers would use the lost connection (x11_window.h).
  _exit(1);
}

struct GlutWindow {
  Display* display;
  Window window;
};

GlutWindow glutWindow() { return {glXGetCurrentDisplay(), glXGetCurrentDrawable()}; }

}  // namespace

void endAtOnceOnALostServer() {
  XSetIOErrorHandler(endOnLostServer);
  // A request written after the server has closed its end raises SIGPIPE,
  // which would end the process with no word; ignored, the write fails
  // with EPIPE instead, and Xlib hands the lost connection to the handler.
  // The program writes to no other pipe but stderr.
  std::signal(SIGPIPE, SIG_IGN);
}

void nameAndIconTheWindow() {
  const GlutWindow glut = glutWindow();
  if (glut.display == nullptr || glut.window == 0) {
    return;
  }
  XClassHint classHint{const_cast<char*>(kResourceName), const_cast<char*>(kResourceClass)};
  XSetClassHint(glut.display, glut.window, &classHint);

  // Each size as its width, its height and then its pixels as 0xAARRGGBB,
  // row by row from the top left; Xlib takes 32-bit items as longs.
  std::vector<unsigned long> icon;
  for (const IconImage& image : renderIconSizes()) {
    icon.push_back(static_cast<unsigned long>(image.edge));
    icon.push_back(static_cast<unsigned long>(image.edge));
    for (std::size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
      icon.push_back(static_cast<unsigned long>(image.rgba[at + 3]) << 24U |
                     static_cast<unsigned long>(image.rgba[at]) << 16U |
                     static_cast<unsigned long>(image.rgba[at + 1]) << 8U | image.rgba[at + 2]);
    }
  }
  XChangeProperty(glut.display, glut.window, XInternAtom(glut.display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

FrameExtents frameExtents() {
  const GlutWindow glut = glutWindow();
  FrameExtents extents;
  if (glut.display == nullptr || glut.window == 0) {
    return extents;
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(glut.display, glut.window, XInternAtom(glut.display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 4) {
    const auto* sides = reinterpret_cast<const unsigned long*>(data);
    // Each side as the manager gave it, unless no frame could be that wide.
    const auto side = [](unsigned long value) { return value <= 32767 ? static_cast<int>(value) : 0; };
    extents = {side(sides[0]), side(sides[1]), side(sides[2]), side(sides[3])};
  }
  if (data != nullptr) {
    XFree(data);
  }
  return extents;
}
