#include "cli/batch_progress.h"

#include <cstdio>
#include <string>

namespace xelcli::batch {

void Progress::Draw(unsigned long long done, long rows) {
  auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  int pct = static_cast<int>(done * 100 / total_);
  int filled = pct * 30 / 100;
  std::fprintf(stderr, "\r[%s%s] %3d%%  %ld rows", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(30 - filled), ' ').c_str(), pct, rows);
  shown_ = true;
}

void Progress::Finish() {
  if (shown_) std::fprintf(stderr, "\r%60s\r", "");
}

void ReportSummary(const Summary& sum) {
  std::fprintf(stderr, "xelatlas: %ld rows, %ld answered, %ld not found, %ld bad", sum.rows, sum.answered,
               sum.notFound, sum.bad);
  if (sum.blank > 0) std::fprintf(stderr, " (%ld blank lines skipped)", sum.blank);
  std::fprintf(stderr, "\n");
}

}  // namespace xelcli::batch
