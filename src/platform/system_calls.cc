#include "platform/system_calls.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>

#include <cstdio>
#endif

namespace platform {

#ifdef _WIN32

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
int fcntlWithArgument(int descriptor, int command, int argument) { return ::fcntl(descriptor, command, argument); }

// Plain functions for the calls a C library may declare as inline wrappers or macros.
int fstatCall(int descriptor, struct stat* info) { return ::fstat(descriptor, info); }
int statCall(const char* path, struct stat* info) { return ::stat(path, info); }
int lstatCall(const char* path, struct stat* info) { return ::lstat(path, info); }
int flockCall(int descriptor, int operation) { return ::flock(descriptor, operation); }

}  // namespace

constexpr SystemCalls kSystemCalls = {
    openWithMode, ::read,    ::pread,     ::write,    ::pwrite,  ::fsync,    ::close,
    fstatCall,    statCall,  lstatCall,   fcntlWithArgument,     ::fchown,   ::fchmod,
    flockCall,    ::unlink,  ::rename,    ::link,     ::opendir, ::readdir,  ::closedir,
};

#endif

SystemCalls systemCalls = kSystemCalls;

}  // namespace platform
