// The lock that keeps two runs on one data file apart: taken on the directory that holds the
// data file, with a word to the user while the run waits for it and where none can be had.
#ifndef NETDELT_RUN_DATA_DIRECTORY_LOCK_H_
#define NETDELT_RUN_DATA_DIRECTORY_LOCK_H_

#include "base/run_lock.h"
#include "run/command_line.h"

// How long a run waits quietly before it says that it waits for another run.
inline constexpr double kQuietWaitSeconds = 1.0;

// Takes the lock on the directory part of the D value (on POSIX always the current directory:
// "/" separates tokens), before any file is looked at. After kQuietWaitSeconds of waiting the
// run says so on standard error at once; after kRunLockWaitSeconds it stops with error 70. A
// file system that takes no locks gives a warning and no lock, and the run goes on.
RunLock lockDataFileDirectory(const ArgumentList& arguments);

#endif  // NETDELT_RUN_DATA_DIRECTORY_LOCK_H_
