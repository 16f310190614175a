// POSIX side of the platform layer.
#include "platform/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/system_calls.h"

namespace platform {
namespace {

// The system's code of the last failure, which systemReason words.
int lastFailure = 0;

// `number` for a failure whose system code is `error`, kept for systemReason.
int failure(int number, int error) {
  lastFailure = error;
  return number;
}

// The program's error number for a failed system call. `creating` tells that a missing name
// means a missing directory on the way to it rather than a missing file.
int errorNumber(int error, bool creating) {
  lastFailure = error;
  switch (error) {
    case ENOENT:
      return creating ? errors::PathNotFound : errors::FileNotFound;
    case ENOTDIR:
      return errors::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:
      return errors::AccessDenied;
    case EMFILE:
    case ENFILE:
      return errors::NoFreeHandle;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return errors::DiskFull;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
      return errors::FileInUse;
    case EIO:
      return errors::DeviceFault;
    case EXDEV:
      return errors::RenameAcrossDrives;
    default:
      return errors::AccessDenied;
  }
}

int fd(FileHandle file) { return static_cast<int>(file.handle); }

// Runs the call until it is not interrupted by a signal; its result then.
template <typename Call>
auto retried(Call call) {
  for (;;) {
    auto result = call();
    if (result < 0 && errno == EINTR) continue;
    return result;
  }
}

int writeAll(int descriptor, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t done = systemCalls.write(descriptor, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return errorNumber(errno, false);
    // A write that moves nothing and says nothing is a fault of the device.
    if (done == 0) return failure(errors::DeviceFault, EIO);
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  return 0;
}

PathKind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::Regular;
  if (S_ISDIR(mode)) return PathKind::Directory;
  if (S_ISLNK(mode)) return PathKind::SymbolicLink;
  if (S_ISFIFO(mode)) return PathKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return PathKind::Device;
  if (S_ISSOCK(mode)) return PathKind::Socket;
  return PathKind::Other;
}

}  // namespace

void initProcess() {
  // A reader that goes away must not kill the run; console writes simply fail then.
  ::signal(SIGPIPE, SIG_IGN);
  // A write past the file size limit must fail (EFBIG, a full disk to the program) rather than
  // kill the run before it can report the stop.
  ::signal(SIGXFSZ, SIG_IGN);
}

void holdTerminationSignals() {
  // Blocked, not ignored: nothing unblocks them again, so one that arrives stays pending until
  // the process has ended with the run's own status.
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &held, nullptr);
}

int writeStdout(const std::string& bytes) { return writeAll(STDOUT_FILENO, bytes); }
int writeStderr(const std::string& bytes) { return writeAll(STDERR_FILENO, bytes); }

int openFile(const std::string& name, OpenMode mode, FileHandle& file, std::uint32_t permissions) {
  int flags = O_CLOEXEC;
  bool creating = true;
  bool plainOnly = false;
  switch (mode) {
    case OpenMode::Read:
      // O_NONBLOCK keeps a pipe without a writer (or a serial line without carrier) from holding
      // the open, O_NOCTTY a terminal from becoming the run's own; the flag is taken off again
      // for the plain file that is all this mode accepts.
      flags |= O_RDONLY | O_NONBLOCK | O_NOCTTY;
      creating = false;
      plainOnly = true;
      break;
    case OpenMode::CreateNewNoFollow:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY;
      break;
  }
  // O_NONBLOCK keeps a pipe without a writer from holding the open; it is taken off again for
  // the plain file that is all these modes accept.
  int descriptor =
      retried([&] { return systemCalls.open(name.c_str(), flags, static_cast<mode_t>(permissions & 07777)); });
  if (descriptor < 0) {
    // O_EXCL meeting any entry (a link planted under the name included) is refused access.
    if (errno == EEXIST) return failure(errors::AccessDenied, EEXIST);
    return errorNumber(errno, creating);
  }
  if (plainOnly) {
    // A directory opens for reading on POSIX, and so do devices and pipes; as a file they are
    // refused like a directory on DOS.
    struct stat info;
    int looked = systemCalls.fstat(descriptor, &info);
    if (looked != 0 || !S_ISREG(info.st_mode)) {
      // The code systemReason words: a directory's own; a pipe, a device or a socket has none.
      int error = looked != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
      systemCalls.close(descriptor);
      return failure(errors::AccessDenied, error);
    }
    systemCalls.fcntl(descriptor, F_SETFL, systemCalls.fcntl(descriptor, F_GETFL, 0) & ~O_NONBLOCK);
  }
  file.handle = descriptor;
  return 0;
}

int readFile(FileHandle file, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  for (;;) {
    ssize_t done = systemCalls.read(fd(file), buffer, size);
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
    ssize_t done = systemCalls.pread(fd(file), data + got, size - got, static_cast<off_t>(offset + got));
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
    ssize_t done = systemCalls.write(fd(file), data, size);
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
    ssize_t done = systemCalls.pwrite(fd(file), data, size, static_cast<off_t>(offset));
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
  if (systemCalls.fstat(fd(file), &info) != 0) return errorNumber(errno, false);
  size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  return 0;
}

int syncFile(FileHandle file) {
  // A file system or device that cannot sync (EINVAL, EROFS) has nothing more to push.
  if (retried([&] { return systemCalls.fsync(fd(file)); }) != 0 && errno != EINVAL && errno != EROFS) {
    return errorNumber(errno, false);
  }
  return 0;
}

void startWriteBack(FileHandle file, std::uint64_t offset, std::size_t size) {
#if defined(SYNC_FILE_RANGE_WRITE)
  systemCalls.sync_file_range(fd(file), static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
  (void)offset;
  (void)size;
#endif
}

int closeFile(FileHandle& file) {
  if (!file.isOpen()) return 0;
  int result = systemCalls.close(fd(file));
  file.handle = -1;
  // On Linux the descriptor is gone even when close reports EINTR: it must not be closed again.
  if (result != 0 && errno != EINTR) return errorNumber(errno, false);
  return 0;
}

int identityOfOpenFile(FileHandle file, FileIdentity& identity) {
  struct stat info;
  if (systemCalls.fstat(fd(file), &info) != 0) return errorNumber(errno, false);
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return 0;
}

bool identityOfName(const std::string& name, FileIdentity& identity) {
  struct stat info;
  if (systemCalls.stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  identity = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
  return true;
}

int modificationTimeOfName(const std::string& name, FileTime& time) {
  struct stat info;
  if (systemCalls.stat(name.c_str(), &info) != 0) return errorNumber(errno, false);
  time.seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  time.nanoseconds = static_cast<std::int32_t>(info.st_mtim.tv_nsec);
  return 0;
}

int accessOfOpenFile(FileHandle file, FileAccess& access) {
  struct stat info;
  if (systemCalls.fstat(fd(file), &info) != 0) return errorNumber(errno, false);
  access.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
  access.owner = static_cast<std::int64_t>(info.st_uid);
  access.group = static_cast<std::int64_t>(info.st_gid);
  return 0;
}

bool accessOfName(const std::string& name, FileAccess& access) {
  struct stat info;
  if (systemCalls.stat(name.c_str(), &info) != 0) return false;
  access.mode = static_cast<std::uint32_t>(info.st_mode & 07777);
  access.owner = static_cast<std::int64_t>(info.st_uid);
  access.group = static_cast<std::int64_t>(info.st_gid);
  return true;
}

int setAccessOfOpenFile(FileHandle file, const FileAccess& access) {
  // Owner and group first: changing them may clear the set-id bits that the mode then restores.
  // Only a privileged process may give a file away, so a refusal there is no failure.
  if (access.owner >= 0 && access.group >= 0) {
    struct stat info;
    if (systemCalls.fstat(fd(file), &info) == 0 &&
        (info.st_uid != static_cast<uid_t>(access.owner) || info.st_gid != static_cast<gid_t>(access.group))) {
      if (retried([&] {
            return systemCalls.fchown(fd(file), static_cast<uid_t>(access.owner), static_cast<gid_t>(access.group));
          }) != 0) {
        // Not the owner's to give: keep at least the group where the process belongs to it.
        retried([&] { return systemCalls.fchown(fd(file), static_cast<uid_t>(-1), static_cast<gid_t>(access.group)); });
      }
    }
  }
  if (retried([&] { return systemCalls.fchmod(fd(file), static_cast<mode_t>(access.mode)); }) != 0) {
    // A file system without modes (FAT, some network shares) does not know the call or refuses
    // it. EPERM cannot mean that the file is another user's: this process has just made it.
    int error = errno;
    if (error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP || error == EPERM) return 0;
    return errorNumber(error, false);
  }
  return 0;
}

int lockDirectory(const std::string& directory, DirectoryLock& lock, double waitSeconds, LockOutcome& outcome) {
  const char* path = directory.empty() ? "." : directory.c_str();
  int descriptor = retried([&] { return systemCalls.open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (descriptor < 0) return errorNumber(errno, false);
  double deadline = monotonicSeconds() + waitSeconds;
  // flock belongs to the open directory, not to a file in it: nothing is left behind, and the
  // system lets it go when the process ends.
  while (systemCalls.flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      systemCalls.close(descriptor);
      // A file system without locks: NFS wants a file open for writing, which a directory
      // cannot be (EBADF); others do not know the call, or have no locks left to give.
      if (error == EBADF || error == EINVAL || error == EOPNOTSUPP || error == ENOTSUP || error == ENOLCK) {
        outcome = LockOutcome::NotKept;
        return 0;
      }
      return errorNumber(error, false);
    }
    if (monotonicSeconds() >= deadline) {
      systemCalls.close(descriptor);
      outcome = LockOutcome::StillHeld;
      return 0;
    }
    struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  lock.handle = descriptor;
  outcome = LockOutcome::Taken;
  return 0;
}

void unlockDirectory(DirectoryLock& lock) {
  if (!lock.isHeld()) return;
  systemCalls.close(static_cast<int>(lock.handle));
  lock.handle = -1;
}

std::string directoryLockName(const std::string& directory) {
  struct stat info;
  if (systemCalls.stat(directory.empty() ? "." : directory.c_str(), &info) != 0) return directory;
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

PathKind pathKind(const std::string& name) {
  struct stat info;
  if (systemCalls.lstat(name.c_str(), &info) != 0) return PathKind::Missing;
  return kindOfMode(info.st_mode);
}

PathKind targetKind(const std::string& name) {
  struct stat info;
  if (systemCalls.stat(name.c_str(), &info) != 0) return PathKind::Missing;
  return kindOfMode(info.st_mode);
}

int mayReplace(const std::string& name) {
  // The effective ids, as an open for writing would be judged.
  if (systemCalls.faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0) return 0;
  int error = errno;
  if (error != ENOENT) return errorNumber(error, true);
  std::string directory, file;
  splitDirectory(name, directory, file);
  if (systemCalls.faccessat(AT_FDCWD, directory.empty() ? "." : directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return 0;
  return errorNumber(errno, true);
}

int removeFile(const std::string& name) {
  if (retried([&] { return systemCalls.unlink(name.c_str()); }) != 0) return errorNumber(errno, false);
  return 0;
}

int linkFile(const std::string& from, const std::string& to, bool& copyInstead) {
  copyInstead = false;
  // AT_SYMLINK_FOLLOW: a data file that is a symbolic link gives a name of the file it leads
  // to, never a second link.
  if (retried([&] { return systemCalls.linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW); }) == 0) {
    return 0;
  }
  int error = errno;
  // FAT and others refuse every hard link with EPERM; a file with as many names as it may
  // have, one on another file system or one the file system cannot link keeps its bytes
  // readable all the same.
  copyInstead = error == EPERM || error == EMLINK || error == EXDEV || error == EOPNOTSUPP || error == ENOTSUP ||
                error == ENOSYS;
  return errorNumber(error, true);
}

bool linkTarget(const std::string& name, std::string& target) {
  std::string text(256, '\0');
  for (;;) {
    ssize_t length = systemCalls.readlink(name.c_str(), text.data(), text.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      target = text;
      return true;
    }
    text.resize(text.size() * 2);
  }
}

int replaceFile(const std::string& from, const std::string& to) {
  if (retried([&] { return systemCalls.rename(from.c_str(), to.c_str()); }) != 0) return errorNumber(errno, false);
  return 0;
}

int syncDirectoryOf(const std::string& name) {
  // The new directory entry must survive a power loss as well as the file's contents.
  std::string directory, file;
  splitDirectory(name, directory, file);
  const char* path = directory.empty() ? "." : directory.c_str();
  int descriptor = retried([&] { return systemCalls.open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
  if (descriptor < 0) return errorNumber(errno, false);
  int result = retried([&] { return systemCalls.fsync(descriptor); });
  int error = errno;
  systemCalls.close(descriptor);
  // Some file systems cannot sync a directory (EINVAL): their entries need no push.
  if (result != 0 && error != EINVAL && error != EROFS) return errorNumber(error, false);
  return 0;
}

int listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* dir = nullptr;
  do {
    dir = systemCalls.opendir(directory.empty() ? "." : directory.c_str());
  } while (dir == nullptr && errno == EINTR);
  if (dir == nullptr) return errorNumber(errno, false);
  for (;;) {
    errno = 0;
    struct dirent* entry = systemCalls.readdir(dir);
    if (entry == nullptr) {
      // A listing cut short by an error is no listing: a file missed here may be the one sought.
      if (errno == EINTR) continue;
      int error = errno;
      systemCalls.closedir(dir);
      if (error != 0) {
        entries.clear();
        return errorNumber(error, false);
      }
      return 0;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    DirectoryEntry item;
    item.name = name;
    struct stat info;
    // stat, not lstat: a link to an ordinary file is that file.
    item.regularFile = systemCalls.stat((directory + name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    entries.push_back(item);
  }
}

bool namesIgnoreCase() { return false; }

std::string comparableName(const std::string& name) { return name; }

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

void prepareMemory(void* start, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + size) / page * page;
  // A kernel before Linux 5.14 refuses the request; the pages then fault in as they are written.
  if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)start;
  (void)size;
#endif
}

namespace {

// The one mapping made at a time (the data file's), where a lost page is looked for, and
// whether one was lost. Read by the handler of SIGBUS, which may come at any read of it.
volatile std::uintptr_t mappedStart = 0;
volatile std::uintptr_t mappedEnd = 0;
volatile sig_atomic_t bytesLost = 0;
std::uintptr_t mappedPage = 4096;

// A read of a mapped page the file no longer has (another program cut it short) raises SIGBUS:
// a page of zeros is put in its place and the read, made again on return, reads zeros; the run
// learns of it from mappedBytesLost. Any other SIGBUS takes its own course, as without a handler.
void onBusError(int signal, siginfo_t* info, void*) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  if (info->si_code > 0 && at >= mappedStart && at < mappedEnd) {
    void* page = reinterpret_cast<void*>(at & ~(mappedPage - 1));
    if (::mmap(page, mappedPage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      bytesLost = 1;
      return;
    }
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

bool mapForReading(FileHandle file, std::size_t size, FileMapping& mapping) {
  if (size == 0 || mappedEnd != 0) return false;
  static const bool handled = [] {
    mappedPage = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, nullptr) == 0;
  }();
  if (!handled) return false;
  // No MAP_POPULATE: the pages come sixteen at a time as they are first read, which costs less
  // than asking for them all at once.
  void* at = systemCalls.mmap(nullptr, size, PROT_READ, MAP_PRIVATE, static_cast<int>(file.handle), 0);
  if (at == MAP_FAILED) {
    lastFailure = errno;
    return false;
  }
  mapping.bytes = static_cast<const unsigned char*>(at);
  mapping.size = size;
  bytesLost = 0;
  mappedStart = reinterpret_cast<std::uintptr_t>(at);
  mappedEnd = mappedStart + (size + mappedPage - 1) / mappedPage * mappedPage;
  return true;
}

void unmap(FileMapping& mapping) {
  if (mapping.bytes == nullptr) return;
  ::munmap(const_cast<unsigned char*>(mapping.bytes), mapping.size);
  if (reinterpret_cast<std::uintptr_t>(mapping.bytes) == mappedStart) {
    mappedStart = 0;
    mappedEnd = 0;
  }
  mapping = FileMapping{};
}

bool mappedBytesLost() { return bytesLost != 0; }

void releaseMappedPages(const FileMapping& mapping, std::size_t offset, std::size_t size) {
  if (mapping.bytes == nullptr || offset >= mapping.size) return;
  size = std::min(size, mapping.size - offset);
  const auto start = reinterpret_cast<std::uintptr_t>(mapping.bytes) + offset;
  // Whole pages only: a page that holds bytes outside the range stays.
  const std::uintptr_t begin = (start + mappedPage - 1) / mappedPage * mappedPage;
  const std::uintptr_t end = (start + size) / mappedPage * mappedPage;
  if (begin < end) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

std::string systemReason() { return lastFailure != 0 ? std::strerror(lastFailure) : "unknown error"; }

bool lastFailureWasPermission() { return lastFailure == EACCES || lastFailure == EPERM; }

std::string ownerNameOf(const std::string& name) {
  struct stat info;
  if (systemCalls.stat(name.c_str(), &info) != 0) return "";
  struct passwd entry;
  struct passwd* found = nullptr;
  std::vector<char> text(16384);
  if (::getpwuid_r(info.st_uid, &entry, text.data(), text.size(), &found) != 0 || found == nullptr) return "";
  return found->pw_name;
}

std::string currentDirectoryPath() {
  std::vector<char> path(4096);
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE || path.size() > (1u << 20)) return "";
    path.resize(path.size() * 2);
  }
  return path.data();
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
  LocalTime result;
  // A time the system cannot convert to local time (no zone data for it) is shown as UTC.
  if (::localtime_r(&seconds, &parts) == nullptr && ::gmtime_r(&seconds, &parts) == nullptr) return result;
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  result.second = parts.tm_sec;
  result.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return result;
}


}  // namespace platform
