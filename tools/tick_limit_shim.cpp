// Stops the real program after an exact number of ticks, so that a picture
// of its window shows the same state on every run and every machine. Loaded
// with LD_PRELOAD, this library stands in for glutTimerFunc,
// glutKeyboardFunc and glutSwapBuffers, forwards every call to freeglut and
// wraps the program's timer and keyboard callbacks:
// - ticks are counted from the given restart (a press of kResetKey), or
//   from the start when no restart is awaited;
// - the tick that reaches the count does not re-arm the timer, so the model
//   stays at exactly that state, whatever the machine's speed;
// - the timer is re-armed after 1 ms instead of the program's 16: when the
//   ticks happen does not change what they compute, and the pictures take a
//   fraction of the time;
// - the first frame swapped after the last tick is reported once it has
//   reached the X server, so a picture taken after the report shows it;
// - on request, the field that frame uploads (glTexImage2D) is written out
//   as it is, so that the model's state can be compared bit for bit with
//   the core's own run, also from a program built for another processor.
// The program itself is not changed. tools/screenshot.cpp starts it.
//   MORVANE_TICK_LIMIT     ticks to run after the awaited restart (at least 1)
//   MORVANE_TICK_RESTARTS  restarts before the count starts (default 0)
//   MORVANE_TICK_REPORT    file that receives "tick N" after each counted
//                          tick and "shown N" once the last one is on screen
//   MORVANE_TICK_FIELD     file that receives that frame's v, if set: the
//                          texture's 32-bit floats in the order uploaded,
//                          written before "shown" is reported
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "key_bindings.h"

namespace {

using TimerCallback = void (*)(int);
using KeyboardCallback = void (*)(unsigned char, int, int);
using TimerFunc = void (*)(unsigned int, TimerCallback, int);
using KeyboardFunc = void (*)(KeyboardCallback);
using SwapFunc = void (*)();
using TexImageFunc = void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);

// Re-arming after 0 ms would let freeglut run the new timer within the same
// pass over its timers, ticking again before the frame is drawn.
constexpr unsigned int kFastIntervalMs = 1;

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "tick limit: %s\n", message.c_str());
  std::_Exit(2);
}

long numberFromEnvironment(const char* name, long fallback, long least) {
  const char* text = std::getenv(name);
  if (text == nullptr) {
    if (fallback < least) {
      fail(std::string(name) + " is not set");
    }
    return fallback;
  }
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < least) {
    fail(std::string(name) + " must be a whole number from " + std::to_string(least) + ", not '" + text + "'");
  }
  return value;
}

struct Limit {
  long ticks = numberFromEnvironment("MORVANE_TICK_LIMIT", 0, 1);
  long restartsAwaited = numberFromEnvironment("MORVANE_TICK_RESTARTS", 0, 0);
  int report = -1;
  long restarts = 0;
  bool counting = restartsAwaited == 0;
  long counted = 0;
  bool stopped = false;  // the last tick has run; the timer stays unarmed
  bool shown = false;    // its frame has been reported
  const char* fieldPath = std::getenv("MORVANE_TICK_FIELD");
  bool fieldWritten = false;
  TimerCallback timer = nullptr;
  KeyboardCallback keyboard = nullptr;

  Limit() {
    const char* path = std::getenv("MORVANE_TICK_REPORT");
    if (path == nullptr) {
      fail("MORVANE_TICK_REPORT is not set");
    }
    report = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (report < 0) {
      fail(std::string("cannot write ") + path + ": " + std::strerror(errno));
    }
  }
};

Limit& limit() {
  static Limit state;
  return state;
}

// One line per write, so that a reader polling the file sees whole lines.
void say(const char* what, long ticks) {
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%s %ld\n", what, ticks);
  if (write(limit().report, line, static_cast<std::size_t>(length)) != length) {
    fail("cannot write the report");
  }
}

template <typename Function>
Function real(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) {
    fail(std::string(name) + " not found after this library");
  }
  return reinterpret_cast<Function>(symbol);
}

// The program's tick, counted. The program re-arms its timer from inside
// the callback, through glutTimerFunc below, which leaves the timer unarmed
// once the count is reached.
void countedTick(int value) {
  Limit& l = limit();
  if (l.counting) {
    ++l.counted;
    l.stopped = l.counted >= l.ticks;
  }
  if (l.timer != nullptr) {
    l.timer(value);
  }
  if (l.counting) {
    say("tick", l.counted);
  }
}

// Keys reach the program first; a restart then starts the count afresh.
void watchedKey(unsigned char key, int x, int y) {
  Limit& l = limit();
  if (l.keyboard != nullptr) {
    l.keyboard(key, x, y);
  }
  if (key == kResetKey && !l.stopped && ++l.restarts == l.restartsAwaited) {
    l.counting = true;
    l.counted = 0;
  }
}

}  // namespace

extern "C" void glutTimerFunc(unsigned int /*milliseconds*/, TimerCallback callback, int value) {
  static const auto forward = real<TimerFunc>("glutTimerFunc");
  Limit& l = limit();
  l.timer = callback;
  if (!l.stopped) {
    forward(kFastIntervalMs, countedTick, value);
  }
}

extern "C" void glutKeyboardFunc(KeyboardCallback callback) {
  static const auto forward = real<KeyboardFunc>("glutKeyboardFunc");
  limit().keyboard = callback;
  forward(callback == nullptr ? nullptr : watchedKey);
}

// The first upload after the last tick is the field the model stopped at.
extern "C" void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels) {
  static const auto forward = real<TexImageFunc>("glTexImage2D");
  Limit& l = limit();
  if (l.stopped && l.fieldPath != nullptr && !l.fieldWritten) {
    if (format != GL_RED || type != GL_FLOAT || width <= 0 || height <= 0) {
      fail("the field is uploaded as something other than one red float a cell");
    }
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(float);
    std::FILE* out = std::fopen(l.fieldPath, "wb");
    if (out == nullptr || std::fwrite(pixels, 1, bytes, out) != bytes || std::fclose(out) != 0) {
      fail(std::string("cannot write ") + l.fieldPath);
    }
    l.fieldWritten = true;
  }
  forward(target, level, internalFormat, width, height, border, format, type, pixels);
}

// Every display after the last tick draws its state. The first one's
// frame is reported once the X server has it: the swap hands the image to
// the server, and the round trip of XSync returns after the server has
// processed it.
extern "C" void glutSwapBuffers() {
  static const auto forward = real<SwapFunc>("glutSwapBuffers");
  forward();
  Limit& l = limit();
  if (l.stopped && !l.shown) {
    glFinish();
    XSync(glXGetCurrentDisplay(), False);
    l.shown = true;
    say("shown", l.counted);
  }
}
