// Preloaded into morvane by the end-to-end tests that expect a crash below
// the program: on a fatal signal it writes the stack to stderr, one frame a
// line as glibc's backtrace_symbols_fd names them ("libGLX_mesa.so.0(+0x..)",
// "libglut.so.3(glutInit+0x..)"), after a line naming the signal, and then
// dies of that signal as it would have. The test reads from the stack where
// the crash happened. The program itself is not changed.
#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>

namespace {

void writeText(const char* text) {
  const ssize_t written = write(STDERR_FILENO, text, strlen(text));
  static_cast<void>(written);
}

void reportStack(int signal) {
  writeText("crash_stack_shim: signal ");
  writeText(sigabbrev_np(signal));
  writeText("\n");
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  // Dies of the same signal, as without the shim.
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

// backtrace loads libgcc on its first call, which is no longer safe to do
// inside the signal handler, so it is made once here.
[[gnu::constructor]] void installReport() {
  void* frame = nullptr;
  backtrace(&frame, 1);
  struct sigaction report = {};
  report.sa_handler = reportStack;
  sigemptyset(&report.sa_mask);
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
    sigaction(signal, &report, nullptr);
  }
}

}  // namespace
