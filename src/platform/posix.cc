// POSIX side of the platform layer.
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/error_numbers.h"

namespace platform {
namespace {

// The program's error number for a failed system call. `creating` tells that a missing name
// means a missing directory on the way to it rather than a missing file.
int errorNumber(int error, bool creating) {
  switch (error) {
    case ENOENT:
      return creating ? errors::PathNotFound : errors::FileNotFound;
    case ENOTDIR:
      return errors::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
      return errors::PathFileAccess;
    case EMFILE:
    case ENFILE:
      return errors::TooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return errors::DiskFull;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return errors::PermissionDenied;
    case EIO:
      return errors::DeviceFault;
    case EXDEV:
      return errors::RenameAcrossDisks;
    default:
      return errors::PathFileAccess;
  }
}

int fd(FileHandle file) { return static_cast<int>(file.handle); }

void writeAll(int descriptor, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t done = ::write(descriptor, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    data += done;
    left -= static_cast<std::size_t>(done);
  }
}

}  // namespace

void initProcess() {
  // A reader that goes away must not kill the run; console writes simply fail then.
  ::signal(SIGPIPE, SIG_IGN);
  // A write past the file size limit must fail (EFBIG, a full disk to the program) rather than
  // kill the run before it can report the stop.
  ::signal(SIGXFSZ, SIG_IGN);
}

void writeStdout(const std::string& bytes) { writeAll(STDOUT_FILENO, bytes); }
void writeStderr(const std::string& bytes) { writeAll(STDERR_FILENO, bytes); }

int openFile(const std::string& name, OpenMode mode, FileHandle& file) {
  int flags = O_CLOEXEC;
  bool creating = true;
  switch (mode) {
    case OpenMode::Read:
      flags |= O_RDONLY;
      creating = false;
      break;
    case OpenMode::ReadWriteCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::WriteTruncate:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::CreateNewNoFollow:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
  }
  int descriptor;
  do {
    descriptor = ::open(name.c_str(), flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    // O_EXCL meeting any entry (a link planted under the name included) is refused access.
    if (errno == EEXIST) return errors::PathFileAccess;
    return errorNumber(errno, creating);
  }
  if (mode == OpenMode::Read || mode == OpenMode::ReadWriteCreate) {
    // A directory opens for reading on POSIX; as a file it is refused like on DOS.
    struct stat info;
    if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
      ::close(descriptor);
      return errors::PathFileAccess;
    }
  }
  file.handle = descriptor;
  return 0;
}

int readFile(FileHandle file, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t done = ::read(fd(file), buffer, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errorNumber(errno, false);
    got = static_cast<std::size_t>(done);
    return 0;
  }
}

int readAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t size,
           std::size_t& got) {
  got = 0;
  char* data = static_cast<char*>(buffer);
  while (got < size) {
    ssize_t done = ::pread(fd(file), data + got, size - got, static_cast<off_t>(offset + got));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errorNumber(errno, false);
    if (done == 0) break;
    got += static_cast<std::size_t>(done);
  }
  return 0;
}

int writeFile(FileHandle file, const void* buffer, std::size_t size) {
  const char* data = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t done = ::write(fd(file), data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errorNumber(errno, false);
    if (done == 0) return errors::DiskFull;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

int writeAt(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t size) {
  const char* data = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t done = ::pwrite(fd(file), data, size, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errorNumber(errno, false);
    if (done == 0) return errors::DiskFull;
    data += done;
    offset += static_cast<std::uint64_t>(done);
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

int fileSize(FileHandle file, std::uint64_t& size) {
  struct stat info;
  if (::fstat(fd(file), &info) != 0) return errorNumber(errno, false);
  size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  return 0;
}

int syncFile(FileHandle file) {
  if (::fsync(fd(file)) != 0 && errno != EINVAL && errno != EROFS) return errorNumber(errno, false);
  return 0;
}

int closeFile(FileHandle& file) {
  if (!file.isOpen()) return 0;
  int result = ::close(fd(file));
  file.handle = -1;
  if (result != 0 && errno != EINTR) return errorNumber(errno, false);
  return 0;
}

PathKind pathKind(const std::string& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) return PathKind::Missing;
  if (S_ISREG(info.st_mode)) return PathKind::Regular;
  if (S_ISDIR(info.st_mode)) return PathKind::Directory;
  if (S_ISLNK(info.st_mode)) return PathKind::SymbolicLink;
  return PathKind::Other;
}

int removeFile(const std::string& name) {
  if (::unlink(name.c_str()) != 0) return errorNumber(errno, false);
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return errorNumber(errno, false);
  // The new directory entry must survive a power loss as well as the file's contents.
  std::string directory, name;
  splitDirectory(to, directory, name);
  int descriptor = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    ::fsync(descriptor);
    ::close(descriptor);
  }
  return 0;
}

bool listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return false;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry item;
    item.name = name;
    struct stat info;
    // stat, not lstat: a link to an ordinary file is that file.
    item.regularFile = ::stat((directory + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    entries.push_back(item);
  }
  ::closedir(dir);
  return true;
}

void splitDirectory(const std::string& path, std::string& directory, std::string& name) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) {
    directory.clear();
    name = path;
  } else {
    directory = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
}

double monotonicSeconds() {
  struct timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

LocalTime localTime() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  time_t seconds = now.tv_sec;
  struct tm parts;
  ::localtime_r(&seconds, &parts);
  LocalTime result;
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  result.second = parts.tm_sec;
  result.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return result;
}

[[noreturn]] void exitProcess(int status) { std::_Exit(status); }

}  // namespace platform
