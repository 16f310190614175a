#include "base/second_name.h"

#include <vector>

#include "base/temporary_file.h"
#include "platform/platform.h"

namespace {

SecondName failed(int error) { return {error, platform::systemReason(), false}; }

// Copies every byte of `from` into the new file `to`, then syncs it; 0 or the error number.
int copyBytes(const std::string& from, const std::string& to, const platform::FileAccess& access) {
  platform::FileHandle source, copy;
  int result = platform::openFile(from, platform::OpenMode::Read, source);
  if (result != 0) return result;
  result = platform::openFile(to, platform::OpenMode::CreateNewNoFollow, copy, access.mode);
  // The mode as the file has it, not as the umask leaves it, and its owner where that may be set.
  if (result == 0) result = platform::setAccessOfOpenFile(copy, access);
  std::vector<char> buffer(std::size_t{1} << 16);
  while (result == 0) {
    std::size_t got = 0;
    result = platform::readFile(source, buffer.data(), buffer.size(), got);
    if (result != 0 || got == 0) break;
    result = platform::writeFile(copy, buffer.data(), got);
  }
  if (result == 0) result = platform::syncFile(copy);
  int closedCopy = platform::closeFile(copy);
  platform::closeFile(source);
  return result != 0 ? result : closedCopy;
}

}  // namespace

SecondName giveSecondName(const std::string& name, const std::string& secondName, const platform::FileAccess& access) {
  // A copy that a run killed while it copied left behind goes, whether or not a copy is made now.
  std::string copyName = temporaryNameBeside(secondName, kBackupCopyName);
  if (platform::pathKind(copyName) == platform::PathKind::Regular) platform::removeFile(copyName);
  if (platform::pathKind(secondName) != platform::PathKind::Missing) {
    if (int result = platform::removeFile(secondName)) return failed(result);
  }
  bool copyInstead = false;
  int result = platform::linkFile(name, secondName, copyInstead);
  if (result == 0) return {};
  if (!copyInstead) return failed(result);

  // The copy takes the name only whole, so that a run killed meanwhile leaves no part of it there.
  result = copyBytes(name, copyName, access);
  if (result == 0) result = platform::replaceFile(copyName, secondName);
  if (result != 0) {
    SecondName outcome = failed(result);
    platform::removeFile(copyName);
    return outcome;
  }
  return {0, "", true};
}
