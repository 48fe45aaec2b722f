#include "cli/batch_progress.h"

#include <cstdio>

namespace xelcli::batch {

void ReportSummary(const Summary& sum) {
  std::fprintf(stderr, "xelatlas: %ld rows, %ld answered, %ld not found, %ld bad", sum.rows, sum.answered,
               sum.notFound, sum.bad);
  if (sum.blank > 0) std::fprintf(stderr, " (%ld blank lines skipped)", sum.blank);
  std::fprintf(stderr, "\n");
}

}  // namespace xelcli::batch
