#include "base/temporary_file.h"

#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

std::string temporaryNameBeside(const std::string& dataFileName) {
  std::string directory, name;
  platform::splitDirectory(dataFileName, directory, name);
  return directory + kTemporaryFileName;
}

namespace {

[[noreturn]] void refuseNoPlainFile(const std::string& name, const char* place) {
  throw FatalError{errors::AccessDenied, place, name,
                   name + " is not a plain file (a link, a directory or a device): it is this program's "
                          "temporary file; remove it"};
}

}  // namespace

File createTemporaryFile(const std::string& name, const char* place) {
  switch (platform::pathKind(name)) {
    case platform::PathKind::Missing:
      break;
    case platform::PathKind::Regular: {
      int result = platform::removeFile(name);
      if (result != 0) fatalFileError(result, place, name);
      break;
    }
    default:
      refuseNoPlainFile(name, place);
  }
  File file;
  int result = platform::openFile(name, platform::OpenMode::CreateNewNoFollow, file.handle);
  // Something that appeared under the name after the look is refused like one found by it.
  if (result == errors::AccessDenied && platform::pathKind(name) != platform::PathKind::Missing) {
    refuseNoPlainFile(name, place);
  }
  if (result != 0) fatalFileError(result, place, name);
  file.name = name;
  return file;
}
