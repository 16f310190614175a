// The one table through which the platform layer makes every call to the file system (opening,
// reading, writing, syncing, renaming, linking, deleting, looking at a file, the directory's
// lock and its listing), in the manner of SQLite's xSetSystemCall. posix.cc and windows.cc call
// `systemCalls.read(...)` where they would call `read(...)`: one indirect call each, nothing
// else on the way. A test program linked with the core library puts its own functions in the
// table before the run (to count the calls, or to make one of them fail or end the process) and
// keeps the system's own from `kSystemCalls` to call on.
//
// Only platform/ and such test programs include this header: it brings the system's own.
#ifndef NETDELT_PLATFORM_SYSTEM_CALLS_H_
#define NETDELT_PLATFORM_SYSTEM_CALLS_H_

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace platform {

#ifdef _WIN32

// The Windows calls on files, handles, the directory lock's mutex and directory searches.
struct SystemCalls {
  decltype(&::CreateFileA) CreateFileA;
  decltype(&::ReadFile) ReadFile;
  decltype(&::WriteFile) WriteFile;
  decltype(&::FlushFileBuffers) FlushFileBuffers;
  decltype(&::CloseHandle) CloseHandle;
  decltype(&::GetFileType) GetFileType;
  decltype(&::GetFileInformationByHandle) GetFileInformationByHandle;
  decltype(&::GetFileSizeEx) GetFileSizeEx;
  decltype(&::SetEndOfFile) SetEndOfFile;
  decltype(&::SetFilePointerEx) SetFilePointerEx;
  decltype(&::GetFileTime) GetFileTime;
  decltype(&::GetFileAttributesA) GetFileAttributesA;
  decltype(&::SetFileInformationByHandle) SetFileInformationByHandle;
  decltype(&::GetFinalPathNameByHandleW) GetFinalPathNameByHandleW;
  decltype(&::GetFullPathNameA) GetFullPathNameA;
  decltype(&::DeleteFileA) DeleteFileA;
  decltype(&::MoveFileExA) MoveFileExA;
  decltype(&::CreateHardLinkA) CreateHardLinkA;
  decltype(&::FindFirstFileA) FindFirstFileA;
  decltype(&::FindNextFileA) FindNextFileA;
  decltype(&::FindClose) FindClose;
  decltype(&::CreateMutexExA) CreateMutexExA;
  decltype(&::WaitForSingleObject) WaitForSingleObject;
  decltype(&::ReleaseMutex) ReleaseMutex;
};

#else

// The POSIX calls on files, descriptors, the directory lock and directory listings, as plain
// pointers: open and fcntl take a fixed third argument here, as the system declares them with
// "...", whose address no such pointer can hold.
struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int descriptor, void* buffer, size_t size);
  ssize_t (*pread)(int descriptor, void* buffer, size_t size, off_t offset);
  ssize_t (*write)(int descriptor, const void* buffer, size_t size);
  ssize_t (*pwrite)(int descriptor, const void* buffer, size_t size, off_t offset);
  int (*fsync)(int descriptor);
  int (*close)(int descriptor);
  int (*fstat)(int descriptor, struct stat* info);
  int (*stat)(const char* path, struct stat* info);
  int (*lstat)(const char* path, struct stat* info);
  int (*fcntl)(int descriptor, int command, int argument);
  int (*fchown)(int descriptor, uid_t owner, gid_t group);
  int (*fchmod)(int descriptor, mode_t mode);
  int (*flock)(int descriptor, int operation);
  int (*unlink)(const char* path);
  int (*rename)(const char* from, const char* to);
  int (*linkat)(int existingDirectory, const char* existing, int directory, const char* name, int flags);
  int (*faccessat)(int directory, const char* path, int mode, int flags);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  // Starts the write-back of a range of a file (Linux); elsewhere a call that does nothing.
  int (*sync_file_range)(int descriptor, off_t offset, off_t size, unsigned int flags);
  // Maps a file for reading (the data file, read where it lies).
  void* (*mmap)(void* address, size_t size, int protection, int flags, int descriptor, off_t offset);
  DIR* (*opendir)(const char* path);
  struct dirent* (*readdir)(DIR* directory);
  int (*closedir)(DIR* directory);
};

#endif

// The system's own calls.
extern const SystemCalls kSystemCalls;

// The calls the platform layer makes: the system's own unless a test program has put others in.
extern SystemCalls systemCalls;

}  // namespace platform

#endif  // NETDELT_PLATFORM_SYSTEM_CALLS_H_
