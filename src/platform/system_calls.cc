/*
 * Fills the table of file system calls that the platform layer goes through, one version for
 * Windows and one for POSIX. The Windows table takes the system's functions directly, while the
 * POSIX one mixes direct addresses with thin wrappers that pass arguments and results on
 * unchanged, errno included. Callers go through the writable copy, and the constant table keeps
 * the originals.
 */
#include "platform/system_calls.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#endif

namespace platform {

#ifdef _WIN32

// Entries are matched to fields by position, so the order must follow the struct. FlushFileBuffers
// and CloseHandle have the same type: swapping them would still compile.
const SystemCalls kSystemCalls = {
    ::CreateFileA,   ::ReadFile,           ::WriteFile,          ::FlushFileBuffers,
    ::CloseHandle,   ::GetFileType,        ::GetFileInformationByHandle,
    ::GetFileSizeEx, ::SetEndOfFile,       ::SetFilePointerEx,   ::GetFileTime,
    ::GetFileAttributesA, ::SetFileInformationByHandle, ::GetFinalPathNameByHandleW,
    ::GetFullPathNameA, ::DeleteFileA,     ::MoveFileExA,        ::CreateHardLinkA,
    ::FindFirstFileA, ::FindNextFileA,     ::FindClose,          ::CreateMutexExA,
    ::WaitForSingleObject, ::ReleaseMutex,
};

#else

namespace {

// The fixed-argument forms of the calls the system declares with "...".
int openWithMode(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
// The third argument is an int, so commands that take a pointer, such as F_SETLK with its struct
// flock, cannot go through this entry.
int fcntlWithArgument(int descriptor, int command, int argument) { return ::fcntl(descriptor, command, argument); }

// Plain functions for the calls a C library may declare as inline wrappers, or noexcept, which a
// plain pointer does not carry.
int fstatCall(int descriptor, struct stat* info) { return ::fstat(descriptor, info); }
int statCall(const char* path, struct stat* info) { return ::stat(path, info); }
int lstatCall(const char* path, struct stat* info) { return ::lstat(path, info); }
int fchownCall(int descriptor, uid_t owner, gid_t group) { return ::fchown(descriptor, owner, group); }
int fchmodCall(int descriptor, mode_t mode) { return ::fchmod(descriptor, mode); }
int flockCall(int descriptor, int operation) { return ::flock(descriptor, operation); }
int unlinkCall(const char* path) { return ::unlink(path); }
int renameCall(const char* from, const char* to) { return std::rename(from, to); }
int linkatCall(int existingDirectory, const char* existing, int directory, const char* name, int flags) {
  return ::linkat(existingDirectory, existing, directory, name, flags);
}
int faccessatCall(int directory, const char* path, int mode, int flags) {
  return ::faccessat(directory, path, mode, flags);
}
// The result is a byte count, and readlink adds no terminating null.
ssize_t readlinkCall(const char* path, char* buffer, size_t size) { return ::readlink(path, buffer, size); }
int syncFileRangeCall(int descriptor, off_t offset, off_t size, unsigned int flags) {
#if defined(SYNC_FILE_RANGE_WRITE)
  return ::sync_file_range(descriptor, offset, size, flags);
#else
  (void)descriptor;
  (void)offset;
  (void)size;
  (void)flags;
  // Zero reads as success, so a caller cannot tell that no write-back was started.
  return 0;
#endif
}
void* mmapCall(void* address, size_t size, int protection, int flags, int descriptor, off_t offset) {
  return ::mmap(address, size, protection, flags, descriptor, offset);
}
DIR* opendirCall(const char* path) { return ::opendir(path); }
// Null means the end of the listing or a failure; only errno, cleared before the call, tells them
// apart.
struct dirent* readdirCall(DIR* directory) { return ::readdir(directory); }
int closedirCall(DIR* directory) { return ::closedir(directory); }

}  // namespace

// Also matched by position: stat and lstat share a type, as do fsync and close, so the compiler
// would not notice a swap.
constexpr SystemCalls kSystemCalls = {
    openWithMode, ::read,     ::pread,     ::write,     ::pwrite,     ::fsync,      ::close,
    fstatCall,    statCall,   lstatCall,   fcntlWithArgument,         fchownCall,   fchmodCall,
    flockCall,    unlinkCall, renameCall,  linkatCall,  faccessatCall, readlinkCall, syncFileRangeCall,
    mmapCall,     opendirCall,  readdirCall,  closedirCall,
};

#endif

// A copy by value, so changing an entry here leaves kSystemCalls intact. It stands below that
// table so that the table is initialized first.
SystemCalls systemCalls = kSystemCalls;

}  // namespace platform
