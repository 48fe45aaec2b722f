// batch: what it reports on standard error, the progress bar while a file
// read from a terminal session is converted and the summary of the rows.
#pragma once

#include "cli/progress_bar.h"

namespace xelcli::batch {

// Counts of the rows of a run.
struct Summary {
  long rows = 0, answered = 0, notFound = 0, bad = 0, blank = 0;
};

// The progress bar of a file read from a terminal session, redrawn every
// 1024 rows at most.
class Progress {
 public:
  Progress(bool on, unsigned long long total) : bar_(on, total, "rows") {}
  // `done` bytes of the input read, `rows` rows.
  void Update(unsigned long long done, long rows) {
    if (!bar_.on() || (rows & 1023) != 0) return;
    bar_.Draw(done, rows);
  }
  void Finish() { bar_.Finish(); }

 private:
  ProgressBar bar_;
};

// Writes the summary line of a run on standard error.
void ReportSummary(const Summary& sum);

}  // namespace xelcli::batch
