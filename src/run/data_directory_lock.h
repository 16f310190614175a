// The locks that keep two runs apart: one on every directory the run writes in, with a word to
// the user while the run waits for one and where none can be had.
#ifndef NETDELT_RUN_DATA_DIRECTORY_LOCK_H_
#define NETDELT_RUN_DATA_DIRECTORY_LOCK_H_

#include <vector>

#include "base/run_lock.h"
#include "run/command_line.h"

// How long a run waits quietly before it says that it waits for another run.
inline constexpr double kQuietWaitSeconds = 1.0;

// The locks a run holds, let go when it ends.
struct RunLocks {
  std::vector<RunLock> held;
};

// Takes the lock on each directory the run writes in, before any file is looked at: the
// current one (the converted MAKENL.CTL, and the report by default) and the directory parts of
// the D and O values (the copies are made beside the files they replace; on POSIX these are
// always the current directory, as "/" separates tokens). Each directory is locked once, and
// every run takes its locks in one order, so that two runs never hold one each and wait for
// the other. After kQuietWaitSeconds of waiting the run says so on standard error at once;
// after kRunLockWaitSeconds it stops with error 70. A file system that takes no locks gives a
// warning and no lock, and the run goes on with its temporary files as the lock.
RunLocks lockRunDirectories(const ArgumentList& arguments);

#endif  // NETDELT_RUN_DATA_DIRECTORY_LOCK_H_
