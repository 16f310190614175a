#include "base/temporary_file.h"

#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

std::string temporaryNameBeside(const std::string& dataFileName) {
  std::string directory, name;
  platform::splitDirectory(dataFileName, directory, name);
  return directory + kTemporaryFileName;
}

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
      fatalFileError(errors::AccessDenied, place, name);
  }
  return openFileOrStop(name, platform::OpenMode::CreateNewNoFollow, place);
}
