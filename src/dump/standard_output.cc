#include "dump/standard_output.h"

#include <cerrno>
#include <cstdio>

namespace {

// Some C libraries fail a write without setting errno; EIO then stands for "it failed".
int lastError() { return errno != 0 ? errno : EIO; }

}  // namespace

int writeStandardOutput(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return lastError();
  return 0;
}

int flushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0) return lastError();
  return 0;
}
