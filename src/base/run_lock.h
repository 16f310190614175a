// One run at a time in a directory.
#ifndef NETDELT_BASE_RUN_LOCK_H_
#define NETDELT_BASE_RUN_LOCK_H_

#include "platform/platform.h"

// The current directory's lock, let go when its owner goes away, also while a stop unwinds.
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

// Takes the current directory's lock, waiting while another run holds it; error 70 when it is
// still held after kRunLockWaitSeconds.
RunLock lockRunDirectory();

#endif  // NETDELT_BASE_RUN_LOCK_H_
