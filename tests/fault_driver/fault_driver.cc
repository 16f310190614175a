// netdelt_fault_driver: netdelt itself, with every entry of the platform layer's system call
// table replaced by a function that counts the call and, as NETDELT_FAULT says, makes it fail or
// ends the process there (fault_plan.h). It is built for every system netdelt is, so the fault
// walks run against the Windows build under Wine as well, with no tracer and no privilege.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "fault_driver/fault_plan.h"
#include "platform/system_calls.h"
#include "run/netdelt_main.h"

namespace {

using platform::kSystemCalls;
using platform::SystemCalls;
using platform::systemCalls;

enum class Fault { None, Crash, FullDisk, IoError, ShortTransfer, Interrupt };

Fault plannedFault = Fault::None;
long plannedCall = 0;
long callsMade = 0;
bool logging = false;
std::string callLog;
std::string faultedCall;  // the name of the call the planned fault was put into, once it was
bool transferCut = false;  // a short transfer asked the system for fewer bytes than the run did

// The planned fault when the call now made is the planned one, counting it.
Fault faultNow() {
  ++callsMade;
  return callsMade == plannedCall ? plannedFault : Fault::None;
}

// Makes the failing call's error the system's code for `fault`.
void setError(Fault fault) {
#ifdef _WIN32
  SetLastError(fault == Fault::FullDisk ? ERROR_DISK_FULL : ERROR_IO_DEVICE);
#else
  errno = fault == Fault::FullDisk ? ENOSPC : fault == Fault::IoError ? EIO : EINTR;
#endif
}

#ifdef _WIN32
constexpr bool kInterruptible = false;
#else
constexpr bool kInterruptible = true;
#endif

template <auto Member>
struct Wrapped;

// One entry of the table: counts the call, applies the fault planned for it, else calls the
// system's own function.
template <typename Result, typename... Arguments, Result (*SystemCalls::*Member)(Arguments...)>
struct Wrapped<Member> {
  static inline const char* name = "";
  static inline Result failed{};  // what the call gives when it fails
  static inline Result (*halved)(Arguments...) = nullptr;  // the call moving half its bytes
  // A close: the system lets the descriptor (and a listing's memory) go even when the call
  // fails, so a failing close is made first and fails after.
  static inline bool madeBeforeItFails = false;

  static Result call(Arguments... arguments) {
    Fault fault = faultNow();
    if (logging) note(arguments...);
    auto original = kSystemCalls.*Member;
    switch (fault) {
      case Fault::None:
        break;
      case Fault::Crash:
        std::_Exit(kCrashStatus);
      case Fault::FullDisk:
      case Fault::IoError:
        faultedCall = name;
        if (madeBeforeItFails) original(arguments...);
        setError(fault);
        return failed;
      case Fault::ShortTransfer: {
        if (halved == nullptr) break;
        Result result = halved(arguments...);
        if (transferCut) faultedCall = name;
        return result;
      }
      case Fault::Interrupt:
        if (!kInterruptible) break;
        faultedCall = name;
        if (madeBeforeItFails) original(arguments...);
        setError(fault);
        return failed;
    }
    return original(arguments...);
  }

  // The call's name and the file it names: its first argument, or its second after a directory
  // descriptor (linkat, faccessat).
  template <typename First, typename... Rest>
  static void note(First first, Rest... rest) {
    callLog += name;
    if constexpr (std::is_same_v<First, const char*>) {
      callLog += ' ';
      callLog += first;
    } else if constexpr (sizeof...(Rest) > 0 && std::is_same_v<First, int>) {
      noteSecond(rest...);
    }
    callLog += '\n';
  }

  template <typename Second, typename... Rest>
  static void noteSecond(Second second, Rest...) {
    if constexpr (std::is_same_v<Second, const char*>) {
      callLog += ' ';
      callLog += second;
    }
  }
};

template <auto Member, typename Result>
void wrap(const char* name, Result failed) {
  using Entry = Wrapped<Member>;
  Entry::name = name;
  Entry::failed = failed;
  systemCalls.*Member = &Entry::call;
}

// A request for `size` bytes cut to half of them, never to none.
template <typename Size>
Size half(Size size) {
  Size cut = size > 1 ? size / 2 : size;
  transferCut = cut < size;
  return cut;
}

#ifdef _WIN32

BOOL WINAPI halfRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED at) {
  return kSystemCalls.ReadFile(file, buffer, half(size), done, at);
}
BOOL WINAPI halfWrite(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD done, LPOVERLAPPED at) {
  return kSystemCalls.WriteFile(file, buffer, half(size), done, at);
}

void wrapEveryCall() {
  wrap<&SystemCalls::CreateFileA>("CreateFileA", INVALID_HANDLE_VALUE);
  wrap<&SystemCalls::ReadFile>("ReadFile", BOOL{FALSE});
  Wrapped<&SystemCalls::ReadFile>::halved = halfRead;
  wrap<&SystemCalls::WriteFile>("WriteFile", BOOL{FALSE});
  Wrapped<&SystemCalls::WriteFile>::halved = halfWrite;
  wrap<&SystemCalls::FlushFileBuffers>("FlushFileBuffers", BOOL{FALSE});
  wrap<&SystemCalls::CloseHandle>("CloseHandle", BOOL{FALSE});
  Wrapped<&SystemCalls::CloseHandle>::madeBeforeItFails = true;
  wrap<&SystemCalls::GetFileType>("GetFileType", DWORD{FILE_TYPE_UNKNOWN});
  wrap<&SystemCalls::GetFileInformationByHandle>("GetFileInformationByHandle", BOOL{FALSE});
  wrap<&SystemCalls::GetFileSizeEx>("GetFileSizeEx", BOOL{FALSE});
  wrap<&SystemCalls::SetEndOfFile>("SetEndOfFile", BOOL{FALSE});
  wrap<&SystemCalls::SetFilePointerEx>("SetFilePointerEx", BOOL{FALSE});
  wrap<&SystemCalls::GetFileTime>("GetFileTime", BOOL{FALSE});
  wrap<&SystemCalls::GetFileAttributesA>("GetFileAttributesA", DWORD{INVALID_FILE_ATTRIBUTES});
  wrap<&SystemCalls::SetFileInformationByHandle>("SetFileInformationByHandle", BOOL{FALSE});
  wrap<&SystemCalls::GetFinalPathNameByHandleW>("GetFinalPathNameByHandleW", DWORD{0});
  wrap<&SystemCalls::GetFullPathNameA>("GetFullPathNameA", DWORD{0});
  wrap<&SystemCalls::DeleteFileA>("DeleteFileA", BOOL{FALSE});
  wrap<&SystemCalls::MoveFileExA>("MoveFileExA", BOOL{FALSE});
  wrap<&SystemCalls::CreateHardLinkA>("CreateHardLinkA", BOOL{FALSE});
  wrap<&SystemCalls::FindFirstFileA>("FindFirstFileA", INVALID_HANDLE_VALUE);
  wrap<&SystemCalls::FindNextFileA>("FindNextFileA", BOOL{FALSE});
  wrap<&SystemCalls::FindClose>("FindClose", BOOL{FALSE});
  Wrapped<&SystemCalls::FindClose>::madeBeforeItFails = true;
  wrap<&SystemCalls::CreateMutexExA>("CreateMutexExA", HANDLE{nullptr});
  wrap<&SystemCalls::WaitForSingleObject>("WaitForSingleObject", DWORD{WAIT_FAILED});
  wrap<&SystemCalls::ReleaseMutex>("ReleaseMutex", BOOL{FALSE});
}

#else

ssize_t halfRead(int descriptor, void* buffer, size_t size) {
  return kSystemCalls.read(descriptor, buffer, half(size));
}
ssize_t halfPread(int descriptor, void* buffer, size_t size, off_t at) {
  return kSystemCalls.pread(descriptor, buffer, half(size), at);
}
ssize_t halfWrite(int descriptor, const void* buffer, size_t size) {
  return kSystemCalls.write(descriptor, buffer, half(size));
}
ssize_t halfPwrite(int descriptor, const void* buffer, size_t size, off_t at) {
  return kSystemCalls.pwrite(descriptor, buffer, half(size), at);
}

void wrapEveryCall() {
  wrap<&SystemCalls::open>("open", -1);
  wrap<&SystemCalls::read>("read", ssize_t{-1});
  Wrapped<&SystemCalls::read>::halved = halfRead;
  wrap<&SystemCalls::pread>("pread", ssize_t{-1});
  Wrapped<&SystemCalls::pread>::halved = halfPread;
  wrap<&SystemCalls::write>("write", ssize_t{-1});
  Wrapped<&SystemCalls::write>::halved = halfWrite;
  wrap<&SystemCalls::pwrite>("pwrite", ssize_t{-1});
  Wrapped<&SystemCalls::pwrite>::halved = halfPwrite;
  wrap<&SystemCalls::fsync>("fsync", -1);
  wrap<&SystemCalls::close>("close", -1);
  Wrapped<&SystemCalls::close>::madeBeforeItFails = true;
  wrap<&SystemCalls::fstat>("fstat", -1);
  wrap<&SystemCalls::stat>("stat", -1);
  wrap<&SystemCalls::lstat>("lstat", -1);
  wrap<&SystemCalls::fcntl>("fcntl", -1);
  wrap<&SystemCalls::fchown>("fchown", -1);
  wrap<&SystemCalls::fchmod>("fchmod", -1);
  wrap<&SystemCalls::flock>("flock", -1);
  wrap<&SystemCalls::unlink>("unlink", -1);
  wrap<&SystemCalls::rename>("rename", -1);
  wrap<&SystemCalls::linkat>("linkat", -1);
  wrap<&SystemCalls::faccessat>("faccessat", -1);
  wrap<&SystemCalls::readlink>("readlink", ssize_t{-1});
  wrap<&SystemCalls::sync_file_range>("sync_file_range", -1);
  wrap<&SystemCalls::mmap>("mmap", MAP_FAILED);
  wrap<&SystemCalls::opendir>("opendir", static_cast<DIR*>(nullptr));
  wrap<&SystemCalls::readdir>("readdir", static_cast<struct dirent*>(nullptr));
  wrap<&SystemCalls::closedir>("closedir", -1);
  Wrapped<&SystemCalls::closedir>::madeBeforeItFails = true;
}

#endif

// "crash:12" and the like; an unknown kind or a missing number plans nothing.
void readPlan(const char* text) {
  static const struct {
    const char* word;
    Fault fault;
  } kinds[] = {{"crash", Fault::Crash}, {"full", Fault::FullDisk}, {"io", Fault::IoError},
               {"short", Fault::ShortTransfer}, {"eintr", Fault::Interrupt}};
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) return;
  for (const auto& kind : kinds) {
    if (std::strncmp(text, kind.word, static_cast<std::size_t>(colon - text)) == 0 &&
        std::strlen(kind.word) == static_cast<std::size_t>(colon - text)) {
      plannedFault = kind.fault;
      plannedCall = std::strtol(colon + 1, nullptr, 10);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* plan = std::getenv(kFaultVariable)) readPlan(plan);
  const char* logPath = std::getenv(kCallLogVariable);
  logging = logPath != nullptr && *logPath != '\0';
  wrapEveryCall();
  int status = netdeltMain(argc, argv);
  if (logging) {
    // Written with the C library's own calls, after the run: none of them is counted.
    if (!faultedCall.empty()) callLog += "faulted " + std::to_string(plannedCall) + " " + faultedCall + "\n";
    if (std::FILE* log = std::fopen(logPath, "wb")) {
      std::fwrite(callLog.data(), 1, callLog.size(), log);
      std::fclose(log);
    }
  }
  return status;
}
