// One run at a time on a data file: the lock on the directory that holds it.
#ifndef NETDELT_BASE_RUN_LOCK_H_
#define NETDELT_BASE_RUN_LOCK_H_

#include <string>

#include "platform/platform.h"

// A directory's lock, let go when its owner goes away, also while a stop unwinds.
struct RunLock {
  platform::DirectoryLock lock;

  RunLock() = default;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  RunLock(RunLock&& other) noexcept;
  RunLock& operator=(RunLock&&) = delete;
  ~RunLock();
};

// How long a run waits for another run in the same directory before it gives up.
inline constexpr double kRunLockWaitSeconds = 10.0;

// Takes the lock on `directory` ("" for the current one) into `held`, waiting up to
// `waitSeconds` while another run holds it; gives how that ended. A failure of another kind
// stops the run with its error number, naming the directory as `shownName`.
platform::LockOutcome lockRunDirectory(RunLock& held, const std::string& directory, const std::string& shownName,
                                       double waitSeconds);

#endif  // NETDELT_BASE_RUN_LOCK_H_
