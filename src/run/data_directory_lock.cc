#include "run/data_directory_lock.h"

#include <optional>
#include <string>

#include "base/console.h"
#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "platform/error_numbers.h"
#include "run/error_explanation.h"
#include "run/warnings.h"

RunLock lockDataFileDirectory(const ArgumentList& arguments) {
  // On Windows a D value may name a data file in another directory; the runs of every
  // directory that work on it must meet at one lock.
  std::string directory, name;
  if (std::optional<std::string> data = findOptionValue(arguments, 'D')) {
    platform::splitDirectory(*data, directory, name);
  }
  std::string shown = directory.empty() ? "the current directory" : "the directory " + directory;
  RunLock held;
  platform::LockOutcome outcome = lockRunDirectory(held, directory, shown, kQuietWaitSeconds);
  if (outcome == platform::LockOutcome::StillHeld) {
    // Progress, not a warning: it goes out now, while the run waits.
    printError(messageLine("waiting for another run in this directory"));
    outcome = lockRunDirectory(held, directory, shown, kRunLockWaitSeconds - kQuietWaitSeconds);
  }
  switch (outcome) {
    case platform::LockOutcome::Taken:
      break;
    case platform::LockOutcome::StillHeld:
      throw FatalError{errors::FileInUse, Place::LockRunDirectory, "",
                       "another netdelt run has worked in this directory for 10 seconds: run again when it has "
                       "ended"};
    case platform::LockOutcome::NotKept:
      // The run's copies, each made exclusively, are then all that keeps two runs apart.
      treatTemporaryFilesFoundAsInUse();
      warn(shown + " cannot be locked (its file system takes no locks): runs in it are kept apart only by "
           "their temporary files, and one that finds another's netdelt.$$$ or netdelt.$$o stops with error "
           "70; run one net at a time there");
      break;
  }
  return held;
}
