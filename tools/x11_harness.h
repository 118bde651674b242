// Runs programs in a virtual X server of their own and drives them as a
// person would: synthetic keys and pointer events through XTest, pixels
// read back with XGetImage. Shared by the end-to-end tests and the
// screenshot tool.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Polls condition every pollSeconds until it holds or timeoutSeconds have
// passed; returns whether it held. Generous timeouts keep a loaded machine
// from failing a test that would pass given time.
bool waitFor(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds = 0.02);

// A child process, its standard output discarded and its standard error
// written to a file. Killed and reaped on destruction if still running.
class ChildProcess {
 public:
  // The exit status of a child whose standard streams could not be set up
  // (its standard error file could not be opened): it runs nothing.
  static constexpr int kRedirectionFailed = 126;
  // Runs argv[0] with argv, the current environment and the given
  // NAME=VALUE additions (which override).
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& stderrPath);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ChildProcess(ChildProcess&&) = delete;
  ChildProcess& operator=(ChildProcess&&) = delete;

  bool started() const { return pid > 0; }
  // Whether the process has not ended yet; reaps it if it has.
  bool running();
  // The wait status once the process has ended within the timeout.
  std::optional<int> waitForExit(double timeoutSeconds);

 private:
  pid_t pid = -1;
  std::optional<int> status;
};

// An Xvfb server on a display number it picks itself, with one screen of
// width × height pixels at 24-bit colour, and a connection to it.
class VirtualDisplay {
 public:
  VirtualDisplay(int width, int height);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  VirtualDisplay(VirtualDisplay&&) = delete;
  VirtualDisplay& operator=(VirtualDisplay&&) = delete;

  // Null if the server did not come up or has no XTest extension.
  Display* connection() const { return display; }
  // The value of DISPLAY for clients of this server, e.g. ":3".
  const std::string& name() const { return displayName; }
  // The server's process, or -1 once it is killed.
  pid_t serverProcess() const { return server; }
  // Kills the server at once, as a crash would, and closes the connection
  // to it (which is then null) without the I/O error ending this process.
  // The display's name stays taken until this object is destroyed, so that
  // a program still on its way to the killed server is refused rather than
  // let into the next one started; returns whether it is.
  [[nodiscard]] bool killServer();

 private:
  pid_t server = -1;
  Display* display = nullptr;
  std::string displayName;
  // The killed server's listening socket, kept to hold its address, or -1.
  int heldAddress = -1;
};

// A top-level window whose name (WM_NAME) is title, or 0 when none is.
Window findWindowByTitle(Display* display, const std::string& title);

struct WindowGeometry {
  int x;  // position of the top-left corner on the screen
  int y;
  int width;
  int height;
};
std::optional<WindowGeometry> windowGeometry(Display* display, Window window);

// The window's pixels, row-major from the top-left corner.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};
inline int redOf(std::uint32_t pixel) { return static_cast<int>((pixel >> 16U) & 0xFFU); }
inline int greenOf(std::uint32_t pixel) { return static_cast<int>((pixel >> 8U) & 0xFFU); }
inline int blueOf(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFFU); }

std::optional<Image> captureWindow(Display* display, Window window);
// Writes an 8-bit RGB PNG; returns whether it succeeded.
bool writePng(const Image& image, const std::string& path);

// Gives the window the keyboard focus, as clicking into it would under a
// window manager (there is none in the virtual server).
void focusWindow(Display* display, Window window);
// Types the key whose keysym is named (as XStringToKeysym reads it, e.g.
// "1", "q", "Escape"), holding Shift if shifted. Returns false if the
// server's keymap has no key for it.
bool typeKey(Display* display, const std::string& keysymName, bool shifted = false);
// Moves the pointer to a position on the screen.
void movePointer(Display* display, int screenX, int screenY);
// Presses or releases pointer button 1.
void setButton(Display* display, bool pressed);
// Sends what a window manager sends when the user closes the window.
void requestClose(Display* display, Window window);
