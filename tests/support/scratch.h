// Scratch directories and whole-file helpers for the tests.
#ifndef NETDELT_TESTS_SUPPORT_SCRATCH_H_
#define NETDELT_TESTS_SUPPORT_SCRATCH_H_

#include <cstdint>
#include <string>
#include <vector>

// A fresh, empty directory under the system's temporary directory, removed with all it holds
// when the object goes away.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The full path of `name` inside the directory.
  std::string file(const std::string& name) const;
};

// Makes `path` the process's current directory for as long as the object lives, for calling the
// program's own functions on the files of a scratch directory.
struct CurrentDirectory {
  int previous = -1;
  explicit CurrentDirectory(const std::string& path);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
};

// Sets the modification (and access) time of `path`, links followed, to the nanosecond.
void setModifiedTime(const std::string& path, std::int64_t second, long nanosecond = 0);

void writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);
bool pathExists(const std::string& path);

// The names in `directory`, sorted.
std::vector<std::string> listNames(const std::string& directory);

// `lines` each followed by CR LF.
std::string crlf(const std::vector<std::string>& lines);

#endif  // NETDELT_TESTS_SUPPORT_SCRATCH_H_
