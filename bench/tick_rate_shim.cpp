// Measures the ticks per second of the real program without touching it:
// loaded with LD_PRELOAD, this library stands in for glutTimerFunc and
// glutSwapBuffers, forwards every call to freeglut, and wraps each timer
// callback to count ticks and time the work done in them. After a warm-up
// it counts for a set time, prints one line to stderr and ends the
// process. bench/measure_tps.sh starts it under Xvfb.
//   MORVANE_TPS_WARMUP   seconds before counting starts (default 2)
//   MORVANE_TPS_SECONDS  seconds of counting (default 10)
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
using TimerCallback = void (*)(int);
using TimerFunc = void (*)(unsigned int, TimerCallback, int);
using SwapFunc = void (*)();

double secondsFromEnvironment(const char* name, double fallback) {
  const char* text = std::getenv(name);
  return text == nullptr ? fallback : std::strtod(text, nullptr);
}

struct Measurement {
  Clock::time_point started = Clock::now();
  double warmup = secondsFromEnvironment("MORVANE_TPS_WARMUP", 2.0);
  double span = secondsFromEnvironment("MORVANE_TPS_SECONDS", 10.0);
  bool counting = false;
  Clock::time_point countingSince;
  long ticks = 0;
  long frames = 0;
  double workSeconds = 0.0;
  TimerCallback callback = nullptr;
};

Measurement& measurement() {
  static Measurement state;
  return state;
}

template <typename Function>
Function real(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "tick rate: %s not found after this library\n", name);
    std::_Exit(2);
  }
  return reinterpret_cast<Function>(symbol);
}

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void report(Clock::time_point now) {
  const Measurement& m = measurement();
  const double seconds = secondsBetween(m.countingSince, now);
  std::fprintf(stderr,
               "tick rate: %.2f ticks per second, %.2f frames per second, %.3f ms of work per tick "
               "(%ld ticks in %.2f s)\n",
               static_cast<double>(m.ticks) / seconds, static_cast<double>(m.frames) / seconds,
               1000.0 * m.workSeconds / static_cast<double>(m.ticks), m.ticks, seconds);
  std::exit(0);
}

// Runs the program's timer callback. Only ticks that start after the
// warm-up count; the span ends at the start of a tick.
void timedTick(int value) {
  Measurement& m = measurement();
  if (m.callback == nullptr) {
    return;
  }
  const Clock::time_point start = Clock::now();
  if (!m.counting && secondsBetween(m.started, start) >= m.warmup) {
    m.counting = true;
    m.countingSince = start;
  }
  if (m.counting && secondsBetween(m.countingSince, start) >= m.span && m.ticks > 0) {
    report(start);
  }
  m.callback(value);
  if (m.counting) {
    ++m.ticks;
    m.workSeconds += secondsBetween(start, Clock::now());
  }
}

}  // namespace

extern "C" void glutTimerFunc(unsigned int milliseconds, TimerCallback callback, int value) {
  static const auto forward = real<TimerFunc>("glutTimerFunc");
  measurement().callback = callback;
  forward(milliseconds, timedTick, value);
}

extern "C" void glutSwapBuffers() {
  static const auto forward = real<SwapFunc>("glutSwapBuffers");
  Measurement& m = measurement();
  if (m.counting) {
    ++m.frames;
  }
  forward();
}
