// Watching and tampering with the program's system calls from outside, through strace: a
// listing of the calls a run makes, and the command prefix that kills the program at one of
// them or makes one of them fail.
#ifndef NETDELT_TESTS_ROBUSTNESS_SYSCALL_TRACE_H_
#define NETDELT_TESTS_ROBUSTNESS_SYSCALL_TRACE_H_

#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"

// One call of a listing.
struct TracedCall {
  std::string name;     // "write", "pwrite64", "openat", ...
  int occurrence = 0;   // 1 for the first call of this name in the run, 2 for the second, ...
  int descriptor = -1;  // the first argument when it is a file descriptor
  std::string path;     // the file behind that descriptor, or the first file name argument
  long result = 0;      // the value returned

  // The last component of `path`.
  std::string fileName() const;
};

// The names strace gives the calls behind the program's file functions on Linux differ by C
// library and architecture. With glibc on a 64-bit system every open() is an openat, stat()
// and lstat() are newfstatat (since glibc 2.33; statx or fstatat64 elsewhere), pread() and
// pwrite() are pread64 and pwrite64, and readdir() reads with getdents64. A test that picks
// out one call by name says which function it stands for; where one function has several
// spellings, the test matches them all.

// The system calls that create, change, replace, delete, open or close files, or start or wait for
// their write-back.
extern const std::string kFileCalls;

// Every spelling of rename(): rename, renameat or renameat2, by architecture and glibc version.
extern const std::string kRenameCalls;

// Every spelling of a look at a file's kind and size (stat, lstat, fstat): strace's stat family.
extern const std::string kStatCalls;

// Whether the call named `name` is a rename.
bool isRenameCall(const std::string& name);

// Calls made to fail throughout a run, as a file system does that cannot do them: the call's
// name and strace's rule ("error=EPERM").
using Faults = std::vector<std::pair<std::string, std::string>>;

// Runs netdelt in `directory` under strace and returns the calls named in `names` (strace's
// comma-separated syscall set) in the order they were made; `run` receives how it ended.
// `faults` fail throughout.
std::vector<TracedCall> traceCalls(const std::string& directory, const std::vector<std::string>& arguments,
                                   const std::string& names, RunResult& run, const Faults& faults = {});

// The same for `program`, with `environment` ("NAME=value" words) set for it.
std::vector<TracedCall> traceProgramCalls(const std::string& program, const std::vector<std::string>& environment,
                                          const std::string& directory, const std::vector<std::string>& arguments,
                                          const std::string& names, RunResult& run, const Faults& faults = {});

// The command prefix that applies `action` (strace's "signal=KILL", "error=ENOSPC", ...) to
// the `occurrence`th call of `name` and to no other call, with `faults` (but for calls of
// `name`) failing throughout.
std::vector<std::string> injectAt(const std::string& name, int occurrence, const std::string& action,
                                  const Faults& faults = {});

// The command prefix that applies `action` to the `occurrence`th call of `name` that concerns
// the file `path` (an absolute path; a descriptor counts by the file it is open on), and to no
// other call. For any program, not only netdelt.
std::vector<std::string> injectAtFile(const std::string& path, const std::string& name, int occurrence,
                                      const std::string& action);

// The same for several calls at once: each action ("name", "action") at the first call of its
// name that concerns the file `path`.
std::vector<std::string> injectAtFile(const std::string& path,
                                      const std::vector<std::pair<std::string, std::string>>& actions);

// The command prefix that applies each rule ("error=EINTR:when=5+2", ...) to the calls of its
// name.
std::vector<std::string> injectEach(const std::vector<std::pair<std::string, std::string>>& rules);

#endif  // NETDELT_TESTS_ROBUSTNESS_SYSCALL_TRACE_H_
