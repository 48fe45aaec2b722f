// batch: what it reports on standard error, the progress bar while a file
// read from a terminal session is converted and the summary of the rows.
#pragma once

#include <chrono>

namespace xelcli::batch {

// Counts of the rows of a run.
struct Summary {
  long rows = 0, answered = 0, notFound = 0, bad = 0, blank = 0;
};

// A progress bar on standard error, for a file read from a terminal session.
class Progress {
 public:
  Progress(bool on, unsigned long long total) : on_(on && total > 0), total_(total) {}
  // Redraws the bar now and then: `done` bytes of the input read, `rows` rows.
  void Update(unsigned long long done, long rows) {
    if (!on_ || (rows & 1023) != 0) return;
    Draw(done, rows);
  }
  // Clears the bar where one was drawn.
  void Finish();

 private:
  void Draw(unsigned long long done, long rows);

  bool on_;
  unsigned long long total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};


// Writes the summary line of a run on standard error.
void ReportSummary(const Summary& sum);

}  // namespace xelcli::batch
