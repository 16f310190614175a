#include "base/temporary_file.h"

#include <utility>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

std::string temporaryNameBeside(const std::string& targetName, const std::string& temporaryName) {
  std::string directory, name;
  platform::splitDirectory(targetName, directory, name);
  return directory + temporaryName;
}

TemporaryName::TemporaryName(TemporaryName&& other) noexcept : name(std::exchange(other.name, std::string())) {}

TemporaryName& TemporaryName::operator=(TemporaryName&& other) noexcept {
  if (this != &other) {
    if (!name.empty()) platform::removeFile(name);
    name = std::exchange(other.name, std::string());
  }
  return *this;
}

// A removal that fails leaves a stale file, which the next run replaces: nothing to stop for,
// and a stop may be unwinding already.
TemporaryName::~TemporaryName() {
  if (!name.empty()) platform::removeFile(name);
}

void release(TemporaryName& temporary) { temporary.name.clear(); }

namespace {

// One run per process.
bool& foundFilesAreInUse() {
  static bool inUse = false;
  return inUse;
}

[[noreturn]] void refuseFileOfAnotherRun(const std::string& name, Place place) {
  fatalFileError(errors::FileInUse, place, name, Cause::TemporaryFileThere);
}

[[noreturn]] void refuseNoPlainFile(const std::string& name, Place place) {
  fatalFileError(errors::AccessDenied, place, name, Cause::TemporaryNotPlainFile);
}

}  // namespace

void treatTemporaryFilesFoundAsInUse() { foundFilesAreInUse() = true; }

File createTemporaryFile(const std::string& name, Place place, std::uint32_t permissions) {
  switch (platform::pathKind(name)) {
    case platform::PathKind::Missing:
      break;
    case platform::PathKind::Regular: {
      if (foundFilesAreInUse()) refuseFileOfAnotherRun(name, place);
      int result = platform::removeFile(name);
      if (result != 0) fatalFileError(result, place, name);
      break;
    }
    default:
      refuseNoPlainFile(name, place);
  }
  File file;
  int result = platform::openFile(name, platform::OpenMode::CreateNewNoFollow, file.handle, permissions);
  // Something that appeared under the name after the look is refused like one found by it.
  // Where found files are another run's, one that is gone again by the second look was one
  // too: that run has just renamed or removed its copy.
  if (result == errors::AccessDenied) {
    const bool refused = platform::lastFailureWasPermission();
    platform::PathKind found = platform::pathKind(name);
    const bool missing = found == platform::PathKind::Missing;
    if ((found == platform::PathKind::Regular || (missing && !refused)) && foundFilesAreInUse()) {
      refuseFileOfAnotherRun(name, place);
    }
    if (!missing) refuseNoPlainFile(name, place);
  }
  if (result != 0) fatalFileError(result, place, name);
  file.name = name;
  return file;
}
