// The progress bar the tool draws on standard error while a long run reads
// its input on a terminal: "[####      ]  40%  12000 rows".
#pragma once

#include <chrono>

namespace xelcli {

class ProgressBar {
 public:
  // A bar that is drawn only when `on` and the total is known; `unit` names
  // what is counted ("rows", "places").
  ProgressBar(bool on, unsigned long long total, const char* unit)
      : on_(on && total > 0), total_(total), unit_(unit) {}
  // Redraws the bar, at most every 200 ms: `done` of the total, `count` units.
  void Draw(unsigned long long done, long long count);
  // Clears the bar where one was drawn.
  void Finish();
  bool on() const { return on_; }

 private:
  bool on_;
  unsigned long long total_;
  const char* unit_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace xelcli
