#include "progress.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

namespace {

// A terminal's line is rewritten at most this often.
constexpr std::chrono::milliseconds kTerminalInterval{100};

}  // namespace

Progress::Progress(std::string work, std::string counted, long count)
    : what(std::move(work)), unit(std::move(counted)), total(count), terminal(isatty(STDERR_FILENO) == 1) {}

void Progress::update(long done) {
  const std::string text = what + ": " + std::to_string(done) + " of " + std::to_string(total) + " " + unit + " (" +
                           std::to_string(total > 0 ? 100 * done / total : 100) + " %)";
  if (terminal) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastShown >= kTerminalInterval || done == total) {
      lastShown = now;
      show(text, false);
    }
    return;
  }
  const long tenth = total > 0 ? 10 * done / total : 10;
  if (tenth > lastTenth) {
    lastTenth = tenth;
    show(text, true);
  }
}

void Progress::finish(const std::string& result) { show(what + ": " + result, true); }

void Progress::show(const std::string& text, bool final) {
  if (terminal) {
    // Back to the start of the line, the text, then clear what an earlier,
    // longer text left.
    std::fprintf(stderr, "\r%s\033[K%s", text.c_str(), final ? "\n" : "");
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  std::fflush(stderr);
}
