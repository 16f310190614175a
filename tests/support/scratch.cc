/*
 * Gives each test its own directory and moves whole files in and out of it as byte strings. The
 * two classes tie a directory's life and the process's current directory to a scope, undoing their
 * work in the destructor. Setup failures throw, while readBytes reports a file it cannot open
 * through its return value.
 */
#include "support/scratch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

CurrentDirectory::CurrentDirectory(const std::string& path) {
  // Held as a descriptor, the old directory can be returned to even if it is renamed meanwhile;
  // O_CLOEXEC keeps it from programs started in between.
  previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous < 0 || ::chdir(path.c_str()) != 0) throw std::runtime_error("cannot change to " + path);
}

CurrentDirectory::~CurrentDirectory() {
  // A destructor must not throw, and going on would resolve later relative paths in the wrong
  // directory.
  if (::fchdir(previous) != 0) std::abort();
  ::close(previous);
}

void setModifiedTime(const std::string& path, std::int64_t second, long nanosecond) {
  struct timespec times[2] = {{static_cast<time_t>(second), nanosecond}, {static_cast<time_t>(second), nanosecond}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set the time of " + path);
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "netdelt-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Restore permissions a test may have taken away, so that everything can be removed.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(path, ignored);
}

std::string ScratchDir::file(const std::string& name) const { return path + "/" + name; }

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The marker makes a comparison in a test fail with a readable text instead of looking like an
  // empty file.
  if (!in) return "<missing>";
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

bool pathExists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> listNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified. Sorting is by byte value, so capitals come first:
  // NODELIST.001 before netdelt.dat.
  std::sort(names.begin(), names.end());
  return names;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
