// Windows side of the platform layer. Names go through the ANSI calls, so the 8-bit bytes a
// user gives (or a DOS directory holds) reach the file system as they stand.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Not named by every set of Windows headers.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

// The most one ReadFile or WriteFile call is asked to move; its count is a DWORD.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

// The program's error number for a failed system call. `creating` tells that a missing name
// means a missing directory on the way to it rather than a missing file.
int errorNumber(DWORD error, bool creating) {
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
      return errors::PathFileAccess;
    case ERROR_TOO_MANY_OPEN_FILES:
      return errors::TooManyFiles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
    case kErrorDiskQuotaExceeded:
      return errors::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_DRIVE_LOCKED:
      return errors::PermissionDenied;
    case ERROR_NOT_SAME_DEVICE:
      return errors::RenameAcrossDisks;
    case ERROR_NOT_READY:
      return errors::DiskNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
      return errors::DiskMediaError;
    case ERROR_GEN_FAILURE:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_IO_DEVICE:
      return errors::DeviceFault;
    default:
      return errors::PathFileAccess;
  }
}

int lastError(bool creating) { return errorNumber(GetLastError(), creating); }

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
  return SetFilePointerEx(handle, zero, &position, FILE_CURRENT) != 0;
}

void restorePosition(HANDLE handle, LARGE_INTEGER position) {
  SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
}

void writeAll(DWORD which, const std::string& bytes) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    DWORD done = 0;
    if (!WriteFile(handle, data, chunkSize(left), &done, nullptr) || done == 0) return;
    data += done;
    left -= done;
  }
}

// The attributes of an open file; 0 when the system cannot tell (a device, a pipe).
DWORD openAttributes(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) return 0;
  return info.dwFileAttributes;
}

// Opens `name` with the extra `flags` (FILE_FLAG_OPEN_REPARSE_POINT: the link itself, never its
// target). An entry with any of the `refused` attributes is closed again and refused access.
// Others may read, write and rename the file meanwhile, as on POSIX, where nothing locks.
int openAsItStands(const std::string& name, DWORD access, DWORD disposition, DWORD flags, DWORD refused,
                   bool creating, HANDLE& handle) {
  handle = CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastError(creating);
  if (openAttributes(handle) & refused) {
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    return errors::PathFileAccess;
  }
  return 0;
}

}  // namespace

void initProcess() {
  // Bytes go out as they are: no LF-to-CR-LF translation on the standard streams.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // A drive with no medium must fail the call (error 71) rather than wait on a dialog box that
  // nobody running a script will answer.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

void writeStdout(const std::string& bytes) { writeAll(STD_OUTPUT_HANDLE, bytes); }
void writeStderr(const std::string& bytes) { writeAll(STD_ERROR_HANDLE, bytes); }

int openFile(const std::string& name, OpenMode mode, FileHandle& file) {
  // A directory is never a file here, whatever the system would allow.
  const DWORD directory = FILE_ATTRIBUTE_DIRECTORY;
  // Links are refused for the temporary file, so that it is never written through one.
  const DWORD noFollow = FILE_FLAG_OPEN_REPARSE_POINT;
  const DWORD linkOrDirectory = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
  HANDLE handle = INVALID_HANDLE_VALUE;
  int result = 0;
  switch (mode) {
    case OpenMode::Read:
      result = openAsItStands(name, GENERIC_READ, OPEN_EXISTING, 0, directory, false, handle);
      break;
    case OpenMode::ReadWriteCreate:
      result = openAsItStands(name, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, 0, directory, true, handle);
      break;
    case OpenMode::WriteTruncate:
      result = openAsItStands(name, GENERIC_WRITE, CREATE_ALWAYS, 0, directory, true, handle);
      break;
    case OpenMode::CreateNewNoFollow:
      // CREATE_NEW meets any entry under the name, a link planted there included, as refused
      // access (ERROR_FILE_EXISTS).
      result = openAsItStands(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, noFollow, linkOrDirectory, true,
                              handle);
      break;
  }
  if (result != 0) return result;
  file.handle = reinterpret_cast<std::intptr_t>(handle);
  return 0;
}

int readFile(FileHandle file, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  DWORD done = 0;
  if (!ReadFile(handleOf(file), buffer, chunkSize(size), &done, nullptr)) {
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
    if (!ReadFile(handle, data + got, chunkSize(size - got), &done, &where)) {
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
    if (!WriteFile(handleOf(file), data, chunkSize(size), &done, nullptr)) return lastError(false);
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
    if (!WriteFile(handle, data, chunkSize(size), &done, &where)) {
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
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
  LARGE_INTEGER length;
  if (!GetFileSizeEx(handle, &length)) return lastError(false);
  size = static_cast<std::uint64_t>(length.QuadPart);
  return 0;
}

int syncFile(FileHandle file) {
  HANDLE handle = handleOf(file);
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
  if (!FlushFileBuffers(handle)) {
    DWORD error = GetLastError();
    // A file system that cannot flush has nothing more to push.
    if (error != ERROR_INVALID_FUNCTION && error != ERROR_WRITE_PROTECT) return errorNumber(error, false);
  }
  return 0;
}

int closeFile(FileHandle& file) {
  if (!file.isOpen()) return 0;
  BOOL closed = CloseHandle(handleOf(file));
  file.handle = -1;
  if (!closed) return lastError(false);
  return 0;
}

PathKind pathKind(const std::string& name) {
  DWORD attributes = GetFileAttributesA(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  // Checked first: a link to a directory carries the directory mark too.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::SymbolicLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::Other;
  return PathKind::Regular;
}

int removeFile(const std::string& name) {
  if (!DeleteFileA(name.c_str())) return lastError(false);
  return 0;
}

int replaceFile(const std::string& from, const std::string& to) {
  // Write-through: the call returns only once the new directory entry is on the disk.
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return lastError(false);
  }
  return 0;
}

bool listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((directory + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // An empty directory (a drive's root has no "." entry) is a directory all the same.
    return GetLastError() == ERROR_FILE_NOT_FOUND;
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
  } while (FindNextFileA(search, &found));
  bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  if (!complete) entries.clear();
  return complete;
}

void splitDirectory(const std::string& path, std::string& directory, std::string& name) {
  // "C:NODELIST.*" names a file in drive C's current directory.
  std::string::size_type separator = path.find_last_of("\\/:");
  if (separator == std::string::npos) {
    directory.clear();
    name = path;
  } else {
    directory = path.substr(0, separator + 1);
    name = path.substr(separator + 1);
  }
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

[[noreturn]] void exitProcess(int status) { std::_Exit(status); }

}  // namespace platform
