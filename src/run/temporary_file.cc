/*
 * Makes a new temporary file: a regular file left under the name is removed first, and anything
 * else found there ends in fatalError.
 */
#include "run/temporary_file.h"

#include "platform/error_numbers.h"
#include "run/fatal_error.h"

File createTemporaryFile(const char* place) {
  switch (platform::pathKind(kTemporaryFileName)) {
    case platform::PathKind::Missing:
      break;
    case platform::PathKind::Regular: {
      int result = platform::removeFile(kTemporaryFileName);
      if (result != 0) fatalError(result, place);
      break;
    }
    default:
      fatalError(errors::PathFileAccess, place);
  }
  return openFileOrStop(kTemporaryFileName, platform::OpenMode::CreateNewNoFollow, place);
}
