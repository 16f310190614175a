// The run's temporary files: netdelt.$$$ (first the converted MAKENL.CTL, later the new data
// file), netdelt.$$o (the new report) and netdelt.$$b (the copy that keeps the data file as it
// was, where the file system has no hard links). Each is made new beside the file it will
// replace and is removed again unless it takes that file's name.
#ifndef NETDELT_BASE_TEMPORARY_FILE_H_
#define NETDELT_BASE_TEMPORARY_FILE_H_

#include <cstdint>
#include <string>

#include "base/fatal_error.h"
#include "base/file.h"

inline constexpr const char* kTemporaryFileName = "netdelt.$$$";
inline constexpr const char* kReportCopyName = "netdelt.$$o";
inline constexpr const char* kBackupCopyName = "netdelt.$$b";

// The temporary name `temporaryName` in the directory of `targetName` (on Windows, its drive
// too), so that the rename that replaces the target stays one step on one volume.
std::string temporaryNameBeside(const std::string& targetName, const std::string& temporaryName = kTemporaryFileName);

// The name of a temporary file this run made. The file is removed when the owner goes away
// (a stop unwinding included), unless `release` said it has taken another name.
struct TemporaryName {
  std::string name;

  TemporaryName() = default;
  explicit TemporaryName(std::string made) : name(std::move(made)) {}
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  TemporaryName(TemporaryName&& other) noexcept;
  TemporaryName& operator=(TemporaryName&& other) noexcept;
  ~TemporaryName();
};

// The file is in place under its new name: nothing is left to remove.
void release(TemporaryName& temporary);

// From now on a temporary file found under its name is taken for another run's, in use: in a
// directory whose file system takes no locks nothing else keeps two runs apart, and each run's
// copies, made exclusively, are then the lock.
void treatTemporaryFilesFoundAsInUse();

// Creates the temporary file `name` anew, for writing and reading, with `permissions` from the
// start. A stale plain file of that name is deleted first (by name: another name linked to it
// keeps its contents), unless treatTemporaryFilesFoundAsInUse was called: then it stops the run
// with error 70. A symbolic link, a directory or a device under the name stops the run with
// error 75 and is never written through, also when it appears between the check and the
// creation.
File createTemporaryFile(const std::string& name, Place place, std::uint32_t permissions = 0666);

#endif  // NETDELT_BASE_TEMPORARY_FILE_H_
