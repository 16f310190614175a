#include "base/run_lock.h"

#include <utility>

#include "base/fatal_error.h"

RunLock::RunLock(RunLock&& other) noexcept : lock(std::exchange(other.lock, platform::DirectoryLock{})) {}

RunLock::~RunLock() { platform::unlockDirectory(lock); }

RunLock lockRunDirectory() {
  RunLock held;
  double start = platform::monotonicSeconds();
  int result = platform::lockCurrentDirectory(held.lock, kRunLockWaitSeconds);
  if (result == 0) return held;
  // A refusal that came before the wait was over is the file system's, not another run's.
  bool waited = platform::monotonicSeconds() - start >= kRunLockWaitSeconds;
  throw FatalError{result, "lockRunDirectory", "",
                   waited ? "another netdelt run has worked in this directory for 10 seconds: run again when it "
                            "has ended"
                          : "this directory cannot be locked against a second run (its file system takes no "
                            "locks): run netdelt in a directory on a local disk"};
}
