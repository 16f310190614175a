#include "run/data_directory_lock.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "base/console.h"
#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "platform/error_numbers.h"
#include "run/error_explanation.h"
#include "run/warnings.h"

namespace {

// Takes the lock on `directory` ("" for the current one) into `held`; `waited` tells whether
// the run has already said that it waits.
void lockDirectory(const std::string& directory, RunLock& held, bool& waited) {
  std::string shown = directory.empty() ? "the current directory" : "the directory " + directory;
  platform::LockOutcome outcome = lockRunDirectory(held, directory, shown, kQuietWaitSeconds);
  if (outcome == platform::LockOutcome::StillHeld) {
    // Progress, not a warning: it goes out now, while the run waits.
    if (!waited) printError(messageLine("waiting for another run in this directory"));
    waited = true;
    outcome = lockRunDirectory(held, directory, shown, kRunLockWaitSeconds - kQuietWaitSeconds);
  }
  switch (outcome) {
    case platform::LockOutcome::Taken:
      break;
    case platform::LockOutcome::StillHeld:
      fatalFileError(errors::FileInUse, Place::LockRunDirectory, "", Cause::LockStillHeld);
    case platform::LockOutcome::NotKept:
      // The run's copies, each made exclusively, are then all that keeps two runs apart.
      treatTemporaryFilesFoundAsInUse();
      warn(shown + " cannot be locked (its file system takes no locks): runs in it are kept apart only by "
           "their temporary files, and one that finds another's netdelt.$$$ or netdelt.$$o stops with error "
           "70; run one net at a time there");
      break;
  }
}

}  // namespace

RunLocks lockRunDirectories(const ArgumentList& arguments) {
  // On Windows a D or O value may name a file in another directory, and the copy that replaces
  // it is made beside it; the current directory holds the converted MAKENL.CTL.
  std::vector<std::string> spelled = {""};
  for (char letter : {'D', 'O'}) {
    std::string directory, name;
    if (std::optional<std::string> value = findOptionValue(arguments, letter)) {
      platform::splitDirectory(*value, directory, name);
    }
    // A directory spelled alike is looked at once: two looks that came out differently (one
    // failed) would lock it twice, and the second lock would wait for the first.
    if (std::find(spelled.begin(), spelled.end(), directory) == spelled.end()) spelled.push_back(directory);
  }
  std::vector<std::pair<std::string, std::string>> directories;  // the lock's name, the directory
  for (const std::string& directory : spelled) {
    directories.push_back({platform::directoryLockName(directory), directory});
  }
  std::stable_sort(directories.begin(), directories.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  directories.erase(std::unique(directories.begin(), directories.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    directories.end());
  RunLocks locks;
  locks.held.reserve(directories.size());
  bool waited = false;
  for (const auto& [lockName, directory] : directories) {
    locks.held.emplace_back();
    lockDirectory(directory, locks.held.back(), waited);
  }
  return locks;
}
