#include "cli/progress_bar.h"

#include <cstdio>
#include <string>

namespace xelcli {

void ProgressBar::Draw(unsigned long long done, long long count) {
  if (!on_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  const int pct = static_cast<int>(done * 100 / total_);
  const int filled = pct * 30 / 100;
  std::fprintf(stderr, "\r[%s%s] %3d%%  %lld %s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
               std::string(static_cast<std::size_t>(30 - filled), ' ').c_str(), pct, count, unit_);
  shown_ = true;
}

void ProgressBar::Finish() {
  if (shown_) std::fprintf(stderr, "\r%60s\r", "");
}

}  // namespace xelcli
