#include "x11_harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

bool waitFor(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(pollSeconds));
  }
  return true;
}

namespace {

// argv and envp as exec wants them, built before fork so that the child
// only calls what is safe between fork and exec.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) {
    pointers.push_back(s.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& additions) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string current = *entry;
    const std::string name = current.substr(0, current.find('='));
    bool overridden = false;
    for (const std::string& addition : additions) {
      overridden = overridden || addition.substr(0, addition.find('=')) == name;
    }
    if (!overridden) {
      result.push_back(current);
    }
  }
  result.insert(result.end(), additions.begin(), additions.end());
  return result;
}

// Forks and execs; in the child, stdout goes to /dev/null, stderr to
// stderrPath (or /dev/null), and keepFd (if not -1) stays open.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> environment, const std::string& stderrPath,
            int keepFd) {
  std::vector<char*> args = pointersTo(argv);
  std::vector<char*> envp = pointersTo(environment);
  const char* errorPath = stderrPath.empty() ? "/dev/null" : stderrPath.c_str();
  const pid_t pid = fork();
  if (pid == 0) {
    // Ends with the test or tool that started it, however that ends, so
    // no server or program outlives a crashed run.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int nullFd = open("/dev/null", O_RDWR);
    const int errorFd = open(errorPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A program whose output cannot go where it was sent (a standard error
    // file in a missing directory, say) is not run: it would write into the
    // caller's own output, and its errors would be lost.
    if (nullFd < 0 || errorFd < 0 || dup2(nullFd, STDIN_FILENO) < 0 || dup2(nullFd, STDOUT_FILENO) < 0 ||
        dup2(errorFd, STDERR_FILENO) < 0) {
      _exit(ChildProcess::kRedirectionFailed);
    }
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keepFd) {
        close(fd);
      }
    }
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// A request can fail in a race with the program under test (a capture of a
// window that is being resized or destroyed); the call then reports its
// failure by its result, and the caller polls again.
int ignoreErrors(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                           const std::string& stderrPath)
    : pid(spawn(argv, environmentWith(environment), stderrPath, -1)) {}

ChildProcess::~ChildProcess() {
  if (running()) {
    kill(pid, SIGKILL);
    waitForExit(10.0);
  }
}

bool ChildProcess::running() {
  if (pid <= 0 || status.has_value()) {
    return false;
  }
  int waitStatus = 0;
  if (waitpid(pid, &waitStatus, WNOHANG) == pid) {
    status = waitStatus;
    return false;
  }
  return true;
}

std::optional<int> ChildProcess::waitForExit(double timeoutSeconds) {
  waitFor([this] { return !running(); }, timeoutSeconds);
  return status;
}

VirtualDisplay::VirtualDisplay(int width, int height) {
  // Xvfb picks a free display number itself and writes it to the pipe,
  // which also tells that it is ready for clients.
  int ready[2];
  if (pipe(ready) != 0) {
    return;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                 environmentWith({}), "", ready[1]);
  close(ready[1]);
  std::string number;
  pollfd readable{ready[0], POLLIN, 0};
  char c = 0;
  while (server > 0 && poll(&readable, 1, 30000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    return;
  }
  displayName = ":" + number;
  XSetErrorHandler(ignoreErrors);
  display = XOpenDisplay(displayName.c_str());
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (display != nullptr && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) == False) {
    XCloseDisplay(display);
    display = nullptr;
  }
}

VirtualDisplay::~VirtualDisplay() {
  if (display != nullptr) {
    XCloseDisplay(display);
  }
  if (heldAddress >= 0) {
    close(heldAddress);
  }
  if (server > 0) {
    kill(server, SIGTERM);
    int waitStatus = 0;
    waitpid(server, &waitStatus, 0);
  }
}

namespace {

int quietIoError(Display* /*display*/) { return 0; }
void stayAlive(Display* /*display*/, void* /*data*/) {}

// The server's socket listening on the abstract address of display ":N",
// which Xvfb binds first on Linux and Xlib tries first, duplicated into
// this process (pidfd_getfd), or -1 if it has none. Its copy keeps the
// address bound after the server is gone, so that an Xvfb started with
// -displayfd passes the number by.
int takeListeningSocket(pid_t server, const std::string& displayName) {
  const std::string name = '\0' + std::string("/tmp/.X11-unix/X") + displayName.substr(1);
  // By the system calls: glibc 2.36's <sys/pidfd.h> declares its wrappers
  // without C linkage, so C++ cannot link them.
  const auto serverFd = static_cast<int>(syscall(SYS_pidfd_open, server, 0));
  if (serverFd < 0) {
    return -1;
  }
  int found = -1;
  const std::string folder = "/proc/" + std::to_string(server) + "/fd";
  DIR* fds = opendir(folder.c_str());
  for (const dirent* entry = fds != nullptr ? readdir(fds) : nullptr; entry != nullptr && found < 0;
       entry = readdir(fds)) {
    char target[64] = {};
    const std::string link = folder + "/" + entry->d_name;
    if (readlink(link.c_str(), target, sizeof target - 1) <= 0 || std::strncmp(target, "socket:", 7) != 0) {
      continue;
    }
    const auto copy = static_cast<int>(syscall(SYS_pidfd_getfd, serverFd, std::atoi(entry->d_name), 0));
    if (copy < 0) {
      continue;
    }
    sockaddr_un address{};
    auto length = static_cast<socklen_t>(sizeof address);
    int listening = 0;
    auto size = static_cast<socklen_t>(sizeof listening);
    if (getsockname(copy, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sun_family == AF_UNIX &&
        length == offsetof(sockaddr_un, sun_path) + name.size() &&
        std::memcmp(address.sun_path, name.data(), name.size()) == 0 &&
        getsockopt(copy, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening != 0) {
      found = copy;
    } else {
      close(copy);
    }
  }
  if (fds != nullptr) {
    closedir(fds);
  }
  close(serverFd);
  return found;
}

}  // namespace

// A killed server's number is free at once, and Xvfb's -displayfd takes
// the lowest free number: the next test's server would take it, and a
// program of this test still on its way to connect would join that server
// and meet its test's requests (closed by them, or taking their windows'
// place). Bound again after the kill, the address could be taken in
// between on a busy machine; so the server's own listening socket is held
// from before the kill, shut down so that it refuses connections from then
// on, as a server that is gone does, and those it had not accepted yet are
// closed once it is gone.
bool VirtualDisplay::killServer() {
  if (server <= 0) {
    return false;
  }
  heldAddress = takeListeningSocket(server, displayName);
  if (heldAddress >= 0) {
    shutdown(heldAddress, SHUT_RDWR);
  }
  kill(server, SIGKILL);
  int waitStatus = 0;
  waitpid(server, &waitStatus, 0);
  server = -1;
  if (heldAddress >= 0) {
    // Connections made before the shutdown that the server never accepted
    // would wait on the copy for ever: accepted and closed here, they end
    // as the server's own did.
    fcntl(heldAddress, F_SETFL, O_NONBLOCK);
    for (int pending = accept(heldAddress, nullptr, nullptr); pending >= 0;
         pending = accept(heldAddress, nullptr, nullptr)) {
      close(pending);
    }
  }
  if (display != nullptr) {
    // Xlib's I/O error handler would end this process as well: on this
    // connection the error is expected, so it is met quietly and the
    // connection closed without exiting.
    const XIOErrorHandler previous = XSetIOErrorHandler(quietIoError);
    XSetIOErrorExitHandler(display, stayAlive, nullptr);
    XNoOp(display);
    XSync(display, False);
    XCloseDisplay(display);
    XSetIOErrorHandler(previous);
    display = nullptr;
  }
  return heldAddress >= 0;
}

namespace {

// Searches the windows below parent, each level before the next, so that a
// program's own window is found inside a window manager's frame too.
Window findBelow(Display* display, Window parent, const std::string& title) {
  Window root = 0;
  Window parentOfParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) {
    return 0;
  }
  Window found = 0;
  for (unsigned int n = 0; n < count && found == 0; ++n) {
    char* name = nullptr;
    if (XFetchName(display, children[n], &name) != 0 && name != nullptr) {
      if (title == name) {
        found = children[n];
      }
      XFree(name);
    }
  }
  for (unsigned int n = 0; n < count && found == 0; ++n) {
    found = findBelow(display, children[n], title);
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

}  // namespace

Window findWindowByTitle(Display* display, const std::string& title) {
  return findBelow(display, DefaultRootWindow(display), title);
}

std::optional<WindowGeometry> windowGeometry(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return WindowGeometry{x, y, attributes.width, attributes.height};
}

namespace {

// The shift that brings a colour mask's lowest bit to bit 0.
unsigned int shiftOf(unsigned long mask) {
  unsigned int shift = 0;
  while (mask != 0 && (mask & 1U) == 0) {
    mask >>= 1U;
    ++shift;
  }
  return shift;
}

}  // namespace

std::optional<Image> captureWindow(Display* display, Window window) {
  const std::optional<WindowGeometry> geometry = windowGeometry(display, window);
  if (!geometry) {
    return std::nullopt;
  }
  XImage* captured = XGetImage(display, window, 0, 0, static_cast<unsigned int>(geometry->width),
                               static_cast<unsigned int>(geometry->height), AllPlanes, ZPixmap);
  if (captured == nullptr) {
    return std::nullopt;
  }
  const unsigned int redShift = shiftOf(captured->red_mask);
  const unsigned int greenShift = shiftOf(captured->green_mask);
  const unsigned int blueShift = shiftOf(captured->blue_mask);
  Image image;
  image.width = geometry->width;
  image.height = geometry->height;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned long pixel = XGetPixel(captured, x, y);
      const auto red = static_cast<std::uint32_t>((pixel & captured->red_mask) >> redShift);
      const auto green = static_cast<std::uint32_t>((pixel & captured->green_mask) >> greenShift);
      const auto blue = static_cast<std::uint32_t>((pixel & captured->blue_mask) >> blueShift);
      image.pixels.push_back((red << 16U) | (green << 8U) | blue);
    }
  }
  XDestroyImage(captured);
  return image;
}

bool writePng(const Image& image, const std::string& path) {
  std::vector<png_byte> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const std::uint32_t pixel : image.pixels) {
    rgb.push_back(static_cast<png_byte>(redOf(pixel)));
    rgb.push_back(static_cast<png_byte>(greenOf(pixel)));
    rgb.push_back(static_cast<png_byte>(blueOf(pixel)));
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

void focusWindow(Display* display, Window window) {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
}

bool typeKey(Display* display, const std::string& keysymName, bool shifted) {
  const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(keysymName.c_str()));
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (key == 0 || (shifted && shift == 0)) {
    return false;
  }
  if (shifted) {
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
  }
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  if (shifted) {
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
  }
  XSync(display, False);
  return true;
}

void movePointer(Display* display, int screenX, int screenY) {
  XTestFakeMotionEvent(display, -1, screenX, screenY, CurrentTime);
  XSync(display, False);
}

void setButton(Display* display, bool pressed) {
  XTestFakeButtonEvent(display, 1, pressed ? True : False, CurrentTime);
  XSync(display, False);
}

void requestClose(Display* display, Window window) {
  XEvent event;
  std::memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}
