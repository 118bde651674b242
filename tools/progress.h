// How far a long piece of work is, on standard error: one line rewritten
// in place when standard error is a terminal, and a plain line at every
// tenth of the work otherwise (a log or a CI job keeps a few lines, not a
// carriage-return smear).
#pragma once

#include <chrono>
#include <string>

class Progress {
 public:
  // work names the work ("pattern map"), counted what is counted
  // ("tiles"), count how many make the whole.
  Progress(std::string work, std::string counted, long count);

  // done of total are finished. Calls from several threads must be
  // serialised by the caller.
  void update(long done);
  // Ends the progress line with a result ("wrote docs/pattern-map.png").
  void finish(const std::string& result);

 private:
  void show(const std::string& text, bool final);

  std::string what;
  std::string unit;
  long total;
  bool terminal;
  long lastTenth = -1;
  std::chrono::steady_clock::time_point lastShown{};
};
