#include "run/warnings.h"

#include <utility>

#include "run/error_explanation.h"

namespace {

// One run per process: the run's warnings, in order.
std::string& pendingLines() {
  static std::string lines;
  return lines;
}

}  // namespace

void warn(const std::string& words) { pendingLines() += messageLine(words); }

std::string takeWarningLines() { return std::exchange(pendingLines(), std::string()); }
