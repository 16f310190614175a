// The run's own copies are made exclusively. Where the directory takes no locks a name found
// taken is another run's copy, also when that run has renamed it away by the time of the look
// that follows the failed create.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "platform/error_numbers.h"
#include "platform/system_calls.h"
#include "support/scratch.h"

namespace {

// An exclusive create of a copy that meets a name another run holds for a moment: EEXIST, and
// nothing under the name by the next look.
int createMeetsAVanishingCopy(const char* path, int flags, mode_t mode) {
  if ((flags & O_EXCL) != 0 && std::strstr(path, "netdelt.$$o") != nullptr) {
    errno = EEXIST;
    return -1;
  }
  return platform::kSystemCalls.open(path, flags, mode);
}

// An exclusive create refused for want of permission: nothing is under the name.
int createIsRefused(const char* path, int flags, mode_t mode) {
  if ((flags & O_EXCL) != 0 && std::strstr(path, "netdelt.$$o") != nullptr) {
    errno = EACCES;
    return -1;
  }
  return platform::kSystemCalls.open(path, flags, mode);
}

int stopNumberOfCreate(const std::string& name) {
  try {
    File file = createTemporaryFile(name, Place::OpenReport);
  } catch (const FatalError& stop) {
    return stop.number;
  }
  return 0;
}

TEST(TemporaryFile, ACopyGoneAgainAfterTheCreateIsAnotherRunsWhereFoundFilesAre) {
  ScratchDir dir;
  const std::string name = dir.file("netdelt.$$o");
  platform::systemCalls.open = createMeetsAVanishingCopy;
  // Where locks keep runs apart, no other run made it: refused as before.
  const int withLocks = stopNumberOfCreate(name);
  treatTemporaryFilesFoundAsInUse();
  const int withoutLocks = stopNumberOfCreate(name);
  // A refused permission is no other run's copy in either kind of directory.
  platform::systemCalls.open = createIsRefused;
  const int refusedWithoutLocks = stopNumberOfCreate(name);
  platform::systemCalls = platform::kSystemCalls;
  EXPECT_EQ(withLocks, errors::AccessDenied);
  EXPECT_EQ(withoutLocks, errors::FileInUse);
  EXPECT_EQ(refusedWithoutLocks, errors::AccessDenied);
}

}  // namespace
#endif
