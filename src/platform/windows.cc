// Windows side of the platform layer. Names go through the ANSI calls: Windows converts them
// from the ANSI code page (CP_ACP) to the UTF-16 the file system stores, and names it lists back
// the same way. A byte that the code page maps to a character comes back as the same byte; a
// stored character the code page cannot show comes back as "?", a name no call can open.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/platform.h"
#include "platform/system_calls.h"

namespace platform {
namespace {

// Not named by every set of Windows headers.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The most one ReadFile or WriteFile call is asked to move; its count is a DWORD.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// The system's code of the last failure, which systemReason words; 0 for none.
DWORD lastFailure = 0;

// The program's error number for a failed system call. `creating` tells that a missing name
// means a missing directory on the way to it rather than a missing file.
int errorNumber(DWORD error, bool creating) {
  lastFailure = error;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return creating ? errors::PathNotFound : errors::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
      return errors::PathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return errors::AccessDenied;
    case ERROR_TOO_MANY_OPEN_FILES:
      return errors::NoFreeHandle;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case kErrorDiskQuotaExceeded:
      return errors::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_DRIVE_LOCKED:
      return errors::FileInUse;
    case ERROR_NOT_SAME_DEVICE:
      return errors::RenameAcrossDrives;
    case ERROR_NOT_READY:
      return errors::DiskNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
      return errors::MediaError;
    case ERROR_GEN_FAILURE:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_IO_DEVICE:
      return errors::DeviceFault;
    default:
      return errors::AccessDenied;
  }
}

int lastError(bool creating) { return errorNumber(GetLastError(), creating); }

// The C runtime's errno for a system error code, as its own file calls map it, so that
// systemReason gives the words its strerror gives for a failed fopen, fread or fwrite.
int runtimeCode(DWORD error) {
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_SHARING_BUFFER_EXCEEDED) return EACCES;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_FAIL_I24:
    case ERROR_DRIVE_LOCKED:
    case ERROR_SEEK_ON_DEVICE:
    case ERROR_NOT_LOCKED:
    case ERROR_LOCK_FAILED:
      return EACCES;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_TARGET_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_BROKEN_PIPE:
      return EPIPE;
    case ERROR_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    default:
      return EINVAL;
  }
}

HANDLE handleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file.handle); }

DWORD chunkSize(std::size_t size) { return static_cast<DWORD>(size < kMaxTransfer ? size : kMaxTransfer); }

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED where = {};
  where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return where;
}

// A read or write given an offset moves the position of a synchronous handle as well; these two
// put it back, so that positioned access leaves the position alone as on POSIX.
bool savePosition(HANDLE handle, LARGE_INTEGER& position) {
  LARGE_INTEGER zero = {};
  return systemCalls.SetFilePointerEx(handle, zero, &position, FILE_CURRENT) != 0;
}

void restorePosition(HANDLE handle, LARGE_INTEGER position) {
  systemCalls.SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
}

int writeAll(DWORD which, const std::string& bytes) {
  HANDLE handle = GetStdHandle(which);
  // A process started without the stream (from a program with no console).
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return errorNumber(ERROR_INVALID_HANDLE, false);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD done = 0;
    if (!systemCalls.WriteFile(handle, data, chunkSize(left), &done, nullptr)) return lastError(false);
    // Nothing taken: the disk is full, as the C runtime takes it.
    if (done == 0) return errorNumber(ERROR_DISK_FULL, false);
    data += done;
    left -= done;
  }
  return 0;
}

// Whether the handle is a device or a pipe, which has no length to give, cut or flush. A
// GetFileType that fails says FILE_TYPE_UNKNOWN too: that is the error of `failed`, never a
// device, so that a data file whose type cannot be read is not taken for an empty one.
bool isNoDiskFile(HANDLE handle, bool& failed) {
  SetLastError(NO_ERROR);
  DWORD type = systemCalls.GetFileType(handle);
  failed = type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR;
  return !failed && type != FILE_TYPE_DISK;
}

// The attributes of an open file; 0 when the system cannot tell (a device, a pipe).
DWORD openAttributes(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (systemCalls.GetFileType(handle) != FILE_TYPE_DISK || !systemCalls.GetFileInformationByHandle(handle, &info))
    return 0;
  return info.dwFileAttributes;
}

// Whether the handle is a file on a disk: not a directory, not a device (NUL, CON, COM1 are
// character devices), not a pipe. `info` is filled for a disk file.
bool plainDiskFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  return systemCalls.GetFileType(handle) == FILE_TYPE_DISK && systemCalls.GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Opens `name` with the extra `flags` (FILE_FLAG_OPEN_REPARSE_POINT: the link itself, never its
// target). Others may read, write, rename and delete the file meanwhile, as on POSIX, where
// nothing locks: FILE_SHARE_DELETE lets a program that renames or deletes the file (a backup
// program, another tool in the directory) go on instead of failing on our handle. Two runs in
// one directory are kept apart by the directory lock, not by the share mode.
int openAsItStands(const std::string& name, DWORD access, DWORD disposition, DWORD flags, bool creating,
                   HANDLE& handle) {
  handle = systemCalls.CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError(creating);
  return 0;
}

// Attributes that the copy of the data file takes over from the file it replaces.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Tries of a replacement that another program holds up, and the pause between them.
constexpr int kReplaceTries = 10;
constexpr DWORD kReplacePauseMilliseconds = 100;

// Whether a failed move over `to` is worth trying again: another program (a virus scanner, a
// backup program, an indexer) has `from` or `to` open for the moment. A rename over a file that
// is open can fail with access denied even when the other program shares delete, so access
// denied counts too, unless the target is missing, read-only or a directory: no wait mends those.
bool heldByAnotherProgram(DWORD error, const std::string& to) {
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
  if (error != ERROR_ACCESS_DENIED) return false;
  DWORD attributes = systemCalls.GetFileAttributesA(to.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Whether this user is refused the right to delete `to` (its permissions or its directory's),
// which no wait mends. A file that another program holds open without sharing delete refuses
// the look with a sharing violation instead, and one it shares lets it through.
bool mayNotDelete(const std::string& to) {
  HANDLE probe =
      systemCalls.CreateFileA(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED;
  systemCalls.CloseHandle(probe);
  return false;
}

// Turns a path from GetFinalPathNameByHandleW into the form GetFullPathNameW gives, so that both
// ways to name one directory give one lock.
std::wstring withoutLongPrefix(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// The directory `directory` ("" for the current one, "C:" for drive C's current one) as the file
// system resolves it: subst drives, mapped drives, junctions, links and short names all lead to
// the one path of the directory itself.
std::wstring resolvedDirectory(const std::string& directory) {
  // "." after the directory part names the directory itself, also after a bare drive letter.
  std::string itself = directory + ".";
  std::wstring path;
  HANDLE opened = systemCalls.CreateFileA(itself.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened != INVALID_HANDLE_VALUE) {
    path.resize(MAX_PATH);
    for (;;) {
      DWORD length = systemCalls.GetFinalPathNameByHandleW(opened, path.data(), static_cast<DWORD>(path.size()),
                                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(length);
    }
    systemCalls.CloseHandle(opened);
  }
  // Some network redirectors cannot tell a final path, and a directory that does not exist has
  // none (the run stops at the data file's open): the name the process knows then.
  if (path.empty()) {
    std::string full(MAX_PATH, '\0');
    for (;;) {
      DWORD length =
          systemCalls.GetFullPathNameA(itself.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
      if (length < full.size()) {
        full.resize(length);
        break;
      }
      full.resize(length);
    }
    int units = MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), nullptr, 0);
    if (units > 0) {
      path.resize(static_cast<std::size_t>(units));
      MultiByteToWideChar(CP_ACP, 0, full.data(), static_cast<int>(full.size()), path.data(), units);
    }
  }
  return withoutLongPrefix(path);
}

// The name of the mutex that stands for the lock on `directory`.
//
// The lock is a named mutex rather than a file, so nothing is left behind, and the system lets
// go of it when the holder ends, however it ends: a mutex whose owner died is handed to the next
// waiter as abandoned, which counts as taken (the stale netdelt.$$$ it may leave is dealt with
// like any other). The name comes from the directory's resolved path, upper-cased as the file
// system compares names, so every way of reaching the directory meets the same mutex. The path
// is taken in UTF-16: it never goes back to the file system, and the ANSI form would turn
// characters outside the code page into "?". Two directories whose paths hash alike would only
// wait for each other. The Global namespace makes a run started by a scheduled task or a service
// in another session, or by another user, wait as well; Local would keep each session apart.
// What a mutex cannot see is a second computer running in the same directory on a network share.
std::string lockName(const std::string& directory) {
  std::wstring path = resolvedDirectory(directory);
  if (!path.empty()) {
    int length = static_cast<int>(path.size());
    std::wstring upper(path.size(), L'\0');
    if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, path.data(), length, upper.data(), length) == length) {
      path = upper;
    }
  }
  // FNV-1a, 64 bits, over the UTF-16 units.
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t unit : path) {
    hash = (hash ^ static_cast<std::uint64_t>(unit & 0xFF)) * 1099511628211ull;
    hash = (hash ^ static_cast<std::uint64_t>((unit >> 8) & 0xFF)) * 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string name = "Global\\netdelt-";
  for (int shift = 60; shift >= 0; shift -= 4) name += digits[(hash >> shift) & 0xF];
  return name;
}

// What is left of the wait until `deadline`, in whole milliseconds short of INFINITE.
DWORD millisecondsUntil(double deadline) {
  double left = (deadline - monotonicSeconds()) * 1000.0;
  if (!(left > 0)) return 0;
  if (left >= static_cast<double>(INFINITE - 1)) return INFINITE - 1;
  return static_cast<DWORD>(std::ceil(left));
}

// Ctrl-C and Ctrl-Break are ignored. A closed console window, a logoff or a shutdown ends the
// process once this returns, so this never returns: the run ends with its own status first,
// within the few seconds that the system waits.
BOOL WINAPI holdControlEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void holdTerminationSignals() { SetConsoleCtrlHandler(holdControlEvent, TRUE); }

void initProcess() {
  // Both programs write through the handles themselves; should anything write through the C
  // runtime's streams, text mode would turn every LF into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A drive with no medium must fail the call (error 71) rather than wait on a dialog box that
  // nobody running a script will answer.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

int writeStdout(const std::string& bytes) { return writeAll(STD_OUTPUT_HANDLE, bytes); }
int writeStderr(const std::string& bytes) { return writeAll(STD_ERROR_HANDLE, bytes); }

int openFile(const std::string& name, OpenMode mode, FileHandle& file, std::uint32_t) {
  // Links are refused for the temporary file, so that it is never written through one.
  const DWORD noFollow = FILE_FLAG_OPEN_REPARSE_POINT;
  const DWORD linkOrDirectory = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  HANDLE handle = INVALID_HANDLE_VALUE;
  int result = 0;
  bool plainOnly = false;
  DWORD refused = FILE_ATTRIBUTE_DIRECTORY;
  switch (mode) {
    case OpenMode::Read:
      result = openAsItStands(name, GENERIC_READ, OPEN_EXISTING, 0, false, handle);
      plainOnly = true;
      break;
    case OpenMode::CreateNewNoFollow:
      // CREATE_NEW meets any entry under the name, a link planted there included, as refused
      // access (ERROR_FILE_EXISTS).
      result = openAsItStands(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, noFollow, true, handle);
      refused = linkOrDirectory;
      break;
  }
  if (result != 0) return result;
  // A directory fails CreateFile without FILE_FLAG_BACKUP_SEMANTICS (access denied), but a
  // device (NUL, CON, COM1) or a pipe opens at once, without waiting for data; as a nodelist or
  // a data file they are refused like a directory on DOS, before anything is read or written.
  BY_HANDLE_FILE_INFORMATION info;
  bool accepted = plainOnly ? plainDiskFile(handle, info) : (openAttributes(handle) & refused) == 0;
  if (!accepted) {
    systemCalls.CloseHandle(handle);
    // As the C runtime refuses a directory.
    return errorNumber(ERROR_ACCESS_DENIED, false);
  }
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  return 0;
}

int readFile(FileHandle file, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  DWORD done = 0;
  if (!systemCalls.ReadFile(handleOf(file), buffer, chunkSize(size), &done, nullptr)) {
    DWORD error = GetLastError();
    // The writing end of a pipe closed: the end of the data, not a failure.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return errorNumber(error, false);
  }
  got = done;
  return 0;
}

int readAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  HANDLE handle = handleOf(file);
  LARGE_INTEGER position;
  bool saved = savePosition(handle, position);
  char* data = static_cast<char*>(buffer);
  int result = 0;
  while (got < size) {
    OVERLAPPED where = at(offset + got);
    DWORD done = 0;
    if (!systemCalls.ReadFile(handle, data + got, chunkSize(size - got), &done, &where)) {
      DWORD error = GetLastError();
      if (error != ERROR_HANDLE_EOF) result = errorNumber(error, false);
      break;
    }
    if (done == 0) break;
    got += done;
  }
  if (saved) restorePosition(handle, position);
  return result;
}

int writeFile(FileHandle file, const void* buffer, std::size_t size) {
  const char* data = static_cast<const char*>(buffer);
  while (size > 0) {
    DWORD done = 0;
    if (!systemCalls.WriteFile(handleOf(file), data, chunkSize(size), &done, nullptr)) return lastError(false);
    if (done == 0) return errors::DiskFull;
    data += done;
    size -= done;
  }
  return 0;
}

int writeAt(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t size) {
  HANDLE handle = handleOf(file);
  LARGE_INTEGER position;
  bool saved = savePosition(handle, position);
  const char* data = static_cast<const char*>(buffer);
  int result = 0;
  while (size > 0) {
    OVERLAPPED where = at(offset);
    DWORD done = 0;
    if (!systemCalls.WriteFile(handle, data, chunkSize(size), &done, &where)) {
      result = lastError(false);
      break;
    }
    if (done == 0) {
      result = errors::DiskFull;
      break;
    }
    data += done;
    offset += done;
    size -= done;
  }
  if (saved) restorePosition(handle, position);
  return result;
}

int fileSize(FileHandle file, std::uint64_t& size) {
  size = 0;
  HANDLE handle = handleOf(file);
  // A device (NUL, CON, a printer port) or a pipe has no length of its own.
  bool typeFailed = false;
  if (isNoDiskFile(handle, typeFailed)) return 0;
  if (typeFailed) return lastError(false);
  LARGE_INTEGER length;
  if (!systemCalls.GetFileSizeEx(handle, &length)) return lastError(false);
  size = static_cast<std::uint64_t>(length.QuadPart);
  return 0;
}

int syncFile(FileHandle file) {
  HANDLE handle = handleOf(file);
  bool typeFailed = false;
  if (isNoDiskFile(handle, typeFailed)) return 0;
  if (typeFailed) return lastError(false);
  if (!systemCalls.FlushFileBuffers(handle)) {
    DWORD error = GetLastError();
    // A file system that cannot flush has nothing more to push.
    if (error != ERROR_INVALID_FUNCTION && error != ERROR_WRITE_PROTECT) return errorNumber(error, false);
  }
  return 0;
}

void startWriteBack(FileHandle file, std::uint64_t offset, std::size_t size) {
  // Windows writes the cache back on its own schedule; the sync waits for what is left.
  (void)file;
  (void)offset;
  (void)size;
}

int closeFile(FileHandle& file) {
  if (!file.isOpen()) return 0;
  BOOL closed = systemCalls.CloseHandle(handleOf(file));
  file.handle = -1;
  if (!closed) return lastError(false);
  return 0;
}

int identityOfOpenFile(FileHandle file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!systemCalls.GetFileInformationByHandle(handleOf(file), &info)) return lastError(false);
  identity = identityOf(info);
  return 0;
}

bool identityOfName(const std::string& name, FileIdentity& identity) {
  // No access is asked for, so that a file another program holds, or one this user may not
  // read, still shows which file it is; backup semantics lets a directory open, to be told apart.
  HANDLE handle = systemCalls.CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool plain = plainDiskFile(handle, info);
  systemCalls.CloseHandle(handle);
  if (!plain) return false;
  identity = identityOf(info);
  return true;
}

int modificationTimeOfName(const std::string& name, FileTime& time) {
  // No access is asked for, as for the identity; without FILE_FLAG_OPEN_REPARSE_POINT the open
  // follows a link to its target.
  HANDLE handle = systemCalls.CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError(false);
  FILETIME written;
  BOOL got = systemCalls.GetFileTime(handle, nullptr, nullptr, &written);
  DWORD error = GetLastError();
  systemCalls.CloseHandle(handle);
  if (!got) return errorNumber(error, false);
  // Steps of 100 nanoseconds since 1601-01-01 UTC; the system keeps them below 2^63.
  constexpr std::int64_t kStepsPerSecond = 10000000;
  constexpr std::int64_t kStepsFrom1601To1970 = 11644473600LL * kStepsPerSecond;
  std::uint64_t steps = (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  if (steps > static_cast<std::uint64_t>(INT64_MAX)) steps = static_cast<std::uint64_t>(INT64_MAX);
  std::int64_t since1970 = static_cast<std::int64_t>(steps) - kStepsFrom1601To1970;
  std::int64_t seconds = since1970 / kStepsPerSecond;
  std::int64_t rest = since1970 % kStepsPerSecond;
  if (rest < 0) {
    seconds -= 1;
    rest += kStepsPerSecond;
  }
  time.seconds = seconds;
  time.nanoseconds = static_cast<std::int32_t>(rest * 100);
  return 0;
}

int accessOfOpenFile(FileHandle file, FileAccess& access) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!systemCalls.GetFileInformationByHandle(handleOf(file), &info)) return lastError(false);
  access.mode = info.dwFileAttributes &
                (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  access.owner = -1;
  access.group = -1;
  return 0;
}

bool accessOfName(const std::string& name, FileAccess& access) {
  DWORD attributes = systemCalls.GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  access.mode =
      attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  access.owner = -1;
  access.group = -1;
  return true;
}

int setAccessOfOpenFile(FileHandle file, const FileAccess& access) {
  // Hidden and system are taken over as they are. Read-only is not: the copy must be renamed
  // over the data file on the next run, and MoveFileEx refuses to replace a read-only file (a
  // data file that is read-only cannot even be opened for the run, so none comes this far).
  // Archive is always set, whatever the old file had: the contents are new, and a backup
  // program that cleared the mark on the old file must take the new one.
  FILE_BASIC_INFO basic = {};  // times of 0: left as they are
  basic.FileAttributes = (access.mode & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
  if (!systemCalls.SetFileInformationByHandle(handleOf(file), FileBasicInfo, &basic, sizeof basic)) {
    DWORD error = GetLastError();
    // A file system that keeps no attributes leaves the copy as it was made.
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return 0;
    return errorNumber(error, false);
  }
  return 0;
}

int lockDirectory(const std::string& directory, DirectoryLock& lock, double waitSeconds, LockOutcome& outcome) {
  std::string name = lockName(directory);
  double deadline = monotonicSeconds() + waitSeconds;
  for (;;) {
    HANDLE mutex = systemCalls.CreateMutexExA(nullptr, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
    if (mutex != nullptr) {
      DWORD waited = systemCalls.WaitForSingleObject(mutex, millisecondsUntil(deadline));
      // Abandoned: the holder ended without letting go, and the lock passes to this process.
      if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        lock.handle = reinterpret_cast<std::intptr_t>(mutex);
        outcome = LockOutcome::Taken;
        return 0;
      }
      DWORD error = GetLastError();
      systemCalls.CloseHandle(mutex);
      if (waited != WAIT_TIMEOUT) return errorNumber(error, false);
      outcome = LockOutcome::StillHeld;
      return 0;
    }
    // The mutex of another user's run is not ours to open, and it lasts only while that run (or
    // one waiting beside it) goes on: wait for it to go away.
    if (GetLastError() != ERROR_ACCESS_DENIED) return lastError(false);
    if (monotonicSeconds() >= deadline) {
      outcome = LockOutcome::StillHeld;
      return 0;
    }
    Sleep(10);
  }
}

void unlockDirectory(DirectoryLock& lock) {
  if (!lock.isHeld()) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(lock.handle);
  systemCalls.ReleaseMutex(mutex);
  systemCalls.CloseHandle(mutex);
  lock.handle = -1;
}

std::string directoryLockName(const std::string& directory) { return lockName(directory); }

PathKind pathKind(const std::string& name) {
  DWORD attributes = systemCalls.GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  // Checked first: a link to a directory carries the directory mark too.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::SymbolicLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::Device;
  return PathKind::Regular;
}

PathKind targetKind(const std::string& name) {
  // Opened without access and with backup semantics, so that a directory opens too and a link
  // is followed to what it leads to.
  HANDLE handle = systemCalls.CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return PathKind::Missing;
  BY_HANDLE_FILE_INFORMATION info;
  bool plain = plainDiskFile(handle, info);
  bool directory =
      systemCalls.GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  DWORD type = systemCalls.GetFileType(handle);
  systemCalls.CloseHandle(handle);
  if (plain) return PathKind::Regular;
  if (directory) return PathKind::Directory;
  if (type == FILE_TYPE_CHAR) return PathKind::Device;
  if (type == FILE_TYPE_PIPE) return PathKind::Pipe;
  return PathKind::Other;
}

int mayReplace(const std::string& name) {
  DWORD attributes = systemCalls.GetFileAttributesA(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    // MoveFileEx refuses to replace a read-only file, and an open for writing is refused too.
    if (attributes & FILE_ATTRIBUTE_READONLY) return errorNumber(ERROR_ACCESS_DENIED, false);
    return 0;
  }
  DWORD error = GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) return errorNumber(error, true);
  // A new name needs its directory; "." after the directory part names the directory itself.
  std::string directory, file;
  splitDirectory(name, directory, file);
  DWORD folder = systemCalls.GetFileAttributesA((directory + ".").c_str());
  if (folder == INVALID_FILE_ATTRIBUTES) return lastError(true);
  if ((folder & FILE_ATTRIBUTE_DIRECTORY) == 0) return errorNumber(ERROR_PATH_NOT_FOUND, true);
  return 0;
}

int removeFile(const std::string& name) {
  if (!systemCalls.DeleteFileA(name.c_str())) return lastError(false);
  return 0;
}

// The path of the file that `name` leads to, links followed, as the system resolves it; false
// when it leads to none.
bool finalPathOf(const std::string& name, std::string& path) {
  HANDLE opened = systemCalls.CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return false;
  path.assign(MAX_PATH, '\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleA(opened, path.data(), static_cast<DWORD>(path.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length < path.size()) break;
    path.resize(length);
  }
  systemCalls.CloseHandle(opened);
  path.resize(length);
  return length != 0;
}

int linkFile(const std::string& from, const std::string& to, bool& copyInstead) {
  copyInstead = false;
  // CreateHardLink would name a symbolic link itself: the file it leads to is linked instead.
  std::string target;
  if (!finalPathOf(from, target)) return lastError(false);
  if (systemCalls.CreateHardLinkA(to.c_str(), target.c_str(), nullptr)) return 0;
  DWORD error = GetLastError();
  // FAT and network shares without links refuse it as unsupported; a file on another volume or
  // with 1023 names cannot take another there.
  copyInstead = error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_NOT_SAME_DEVICE ||
                error == ERROR_TOO_MANY_LINKS;
  return errorNumber(error, true);
}

bool linkTarget(const std::string& name, std::string& target) {
  // The resolved path stands for the link's text, which only a reparse-point query would give.
  if (pathKind(name) != PathKind::SymbolicLink) return false;
  std::string path;
  if (!finalPathOf(name, path)) return false;
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) {
    target = "\\\\" + path.substr(8);
  } else if (path.rfind("\\\\?\\", 0) == 0) {
    target = path.substr(4);
  } else {
    target = path;
  }
  return true;
}

int replaceFile(const std::string& from, const std::string& to) {
  // On NTFS a rename on one volume is a single change in the file system's journal: after a
  // crash the old file or the new one stands under the name, never neither and never a mix (FAT
  // has no journal and promises less). MOVEFILE_WRITE_THROUGH adds no durability to such a
  // rename; it only makes a move across volumes (a copy and a delete, which the common code never
  // asks for) finish the copy on the disk before returning. What makes the contents durable is
  // the caller's FlushFileBuffers on `from` before the move. The rename reaches the disk when
  // NTFS next writes out its journal, within seconds, so a power loss just after the run can
  // bring back the old data file, whole.
  for (int attempt = 1;; ++attempt) {
    if (systemCalls.MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    DWORD error = GetLastError();
    bool held = heldByAnotherProgram(error, to);
    if (!held) return errorNumber(error, false);
    // Still held after the tries: another program has the file open, which is no matter of
    // permissions, unless this user may not delete the file in the first place.
    if (attempt >= kReplaceTries) {
      return error == ERROR_ACCESS_DENIED && mayNotDelete(to) ? errors::AccessDenied : errors::FileInUse;
    }
    Sleep(kReplacePauseMilliseconds);
  }
}

int syncDirectoryOf(const std::string&) { return 0; }

int listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATAA found;
  HANDLE search = systemCalls.FindFirstFileA((directory + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // An empty directory (a drive's root has no "." entry) is a directory all the same.
    if (error == ERROR_FILE_NOT_FOUND) return 0;
    return errorNumber(error, false);
  }
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    DirectoryEntry item;
    item.name = name;
    // Hidden and system files are left out of a search on Windows as on DOS, and so are the
    // names a POSIX system hides.
    const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_DEVICE;
    item.regularFile = (found.dwFileAttributes & notPlain) == 0 && name[0] != '.';
    entries.push_back(item);
  } while (systemCalls.FindNextFileA(search, &found));
  DWORD error = GetLastError();
  systemCalls.FindClose(search);
  // A listing cut short by an error is no listing: a file missed here may be the one sought.
  if (error != ERROR_NO_MORE_FILES) {
    entries.clear();
    return errorNumber(error, false);
  }
  return 0;
}

bool namesIgnoreCase() { return true; }

std::string comparableName(const std::string& name) {
  std::string::size_type end = name.find_last_not_of(". ");
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

void splitDirectory(const std::string& path, std::string& directory, std::string& name) {
  // "C:NODELIST.*" names a file in drive C's current directory, so a colon after a drive letter
  // ends the directory part as a backslash does; anywhere else it would name a stream of a
  // file, which is no directory to put the temporary file in.
  std::string::size_type separator = path.find_last_of("\\/");
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (separator == std::string::npos && drive) separator = 1;
  if (separator == std::string::npos) {
    directory.clear();
    name = path;
  } else {
    directory = path.substr(0, separator + 1);
    name = path.substr(separator + 1);
  }
}

// Not mapped here: a view of a file that another program cuts short raises an exception that
// this program's compilers give no plain way to catch, so the file is read instead.
bool mapForReading(FileHandle file, std::size_t size, FileMapping& mapping) {
  (void)file;
  (void)size;
  (void)mapping;
  return false;
}

void unmap(FileMapping& mapping) { mapping = FileMapping{}; }

bool mappedBytesLost() { return false; }

void releaseMappedPages(const FileMapping& mapping, std::size_t offset, std::size_t size) {
  (void)mapping;
  (void)offset;
  (void)size;
}

// The pages come one fault at a time here; the hint is worth little on Windows.
void prepareMemory(void* start, std::size_t size) {
  (void)start;
  (void)size;
}

std::string systemReason() {
  return lastFailure != 0 ? std::strerror(runtimeCode(lastFailure)) : "unknown error";
}

bool lastFailureWasPermission() { return lastFailure == ERROR_ACCESS_DENIED; }

// A file's owner on Windows is a security identifier, not a name a user would type.
std::string ownerNameOf(const std::string&) { return ""; }

std::string currentDirectoryPath() {
  DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return "";
  std::string path(size, '\0');
  DWORD got = GetCurrentDirectoryA(size, path.data());
  if (got == 0 || got >= size) return "";
  path.resize(got);
  return path;
}

double monotonicSeconds() {
  LARGE_INTEGER frequency, now;
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 && QueryPerformanceCounter(&now)) {
    // Whole seconds and the rest apart, so that a large count keeps its precision.
    long long whole = now.QuadPart / frequency.QuadPart;
    long long rest = now.QuadPart % frequency.QuadPart;
    return static_cast<double>(whole) + static_cast<double>(rest) / static_cast<double>(frequency.QuadPart);
  }
  return static_cast<double>(GetTickCount64()) / 1000.0;
}

LocalTime localTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  LocalTime result;
  result.year = now.wYear;
  result.month = now.wMonth;
  result.day = now.wDay;
  result.hour = now.wHour;
  result.minute = now.wMinute;
  result.second = now.wSecond;
  result.hundredths = now.wMilliseconds / 10;
  return result;
}


}  // namespace platform
