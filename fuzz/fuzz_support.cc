/*
 * Gives fuzz targets a scratch directory, whole-file reading and writing, a silent standard output
 * and a way to report a failed property. The directory is made on the first call of
 * scratchDirectory, and the same call registers its removal at exit. Setup and write failures
 * abort, so that a broken environment is not mistaken for a result of the code under test.
 */
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string makeScratchDirectory() {
  std::string root;
  if (const char* chosen = std::getenv("NETDELT_FUZZ_SCRATCH"); chosen && *chosen) {
    root = chosen;
  } else if (::access("/dev/shm", W_OK) == 0) {
    root = "/dev/shm";
  } else if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    root = tmp;
  } else {
    root = "/tmp";
  }
  std::string pattern = root + "/netdelt-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("netdelt fuzz: mkdtemp");
    std::abort();
  }
  return pattern;
}

void removeScratchDirectory() {
  emptyScratchDirectory();
  ::rmdir(scratchDirectory().c_str());
}

}  // namespace

const std::string& scratchDirectory() {
  static const std::string path = makeScratchDirectory();
  // Registered after path is built: exit handlers and static destructors run in reverse order, so
  // the removal still finds path alive. An abort runs no exit handlers, so after a failed property
  // the directory stays.
  static const bool cleanupRegistered = std::atexit(removeScratchDirectory) == 0;
  (void)cleanupRegistered;
  return path;
}

void emptyScratchDirectory() {
  const std::string& directory = scratchDirectory();
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return;
  while (struct dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    std::string path = directory + "/" + entry->d_name;
    // unlink refuses a directory, and rmdir then takes it.
    if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
  }
  ::closedir(dir);
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t done = ::write(descriptor, data, left);
    if (done <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  ::close(descriptor);
}

bool readWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  char chunk[65536];
  for (;;) {
    ssize_t done = ::read(descriptor, chunk, sizeof chunk);
    if (done <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(done));
  }
  ::close(descriptor);
  // An empty file also gives true, with bytes empty, which tells it from one that cannot be
  // opened.
  return true;
}

void silenceStdout() {
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
}

void propertyFailed(const char* what, const std::uint8_t* data, std::size_t size) {
  std::fprintf(stderr, "\nPROPERTY FAILED: %s\ninput (%zu bytes): \"", what, size);
  for (std::size_t i = 0; i < size && i < 512; ++i) {
    unsigned char c = data[i];
    // Quotes and backslashes are escaped as well, so the printed text can be turned back into the
    // exact bytes; a newline appears as \x0a.
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fprintf(stderr, "%s\"\n", size > 512 ? "..." : "");
  std::abort();
}
