#include "base/run_lock.h"

#include <utility>

#include "base/fatal_error.h"

RunLock::RunLock(RunLock&& other) noexcept : lock(std::exchange(other.lock, platform::DirectoryLock{})) {}

RunLock::~RunLock() { platform::unlockDirectory(lock); }

RunLock lockRunDirectory() {
  RunLock held;
  int result = platform::lockCurrentDirectory(held.lock, kRunLockWaitSeconds);
  if (result != 0) fatalError(result, "lockRunDirectory");
  return held;
}
