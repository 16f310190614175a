/*
 * Holds a directory's lock for as long as its owner lives; the destructor unlocks unconditionally,
 * so a moved-from owner is left with a default lock.
 */
#include "base/run_lock.h"

#include <utility>

#include "base/fatal_error.h"

RunLock::RunLock(RunLock&& other) noexcept : lock(std::exchange(other.lock, platform::DirectoryLock{})) {}

RunLock::~RunLock() { platform::unlockDirectory(lock); }

platform::LockOutcome lockRunDirectory(RunLock& held, const std::string& directory, const std::string& shownName,
                                       double waitSeconds) {
  platform::LockOutcome outcome = platform::LockOutcome::StillHeld;
  int result = platform::lockDirectory(directory, held.lock, waitSeconds, outcome);
  // Only an error number stops the run; the caller must judge the outcome.
  if (result != 0) fatalFileError(result, Place::LockRunDirectory, shownName);
  return outcome;
}
