/*
 * Times child programs and handles the files around each run. A run goes straight to spawnAndWait
 * or, once startProcessHelper has forked a helper, travels as a request down one pipe to serve,
 * which calls the same spawnAndWait and returns the ProcessRun on a second pipe. The global helper
 * decides between the two: its pid is negative while there is no helper. Each request is answered
 * before the next is sent, so two threads must not call runProcess at once. The file functions
 * share no state with this.
 */
#include "process_timing.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

// A timed process gets the environment of the process that spawns it. The helper has its own copy
// from the fork, so a later setenv in the benchmark does not reach programs started through it.
extern char** environ;

namespace {

double nowSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}


// Runs the process from this process and waits for it.
ProcessRun spawnAndWait(const std::vector<std::string>& arguments, const std::string& directory,
                        const std::string& outputFile, const std::string& errorFile) {
  ProcessRun run;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The opens are only recorded here and happen in the child, after the chdir below, so a relative
  // outputFile or errorFile is resolved against directory.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

  // The child starts in this process's directory: the process is single-threaded, so it can
  // step there and back.
  char previous[4096];
  if (getcwd(previous, sizeof previous) == nullptr || chdir(directory.c_str()) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return run;
  }
  // The clock starts after the chdir and is read again once the child is reaped, so neither the
  // directory steps nor the pipe traffic with the helper is counted.
  double start = nowSeconds();
  pid_t child = 0;
  int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  int status = 0;
  rusage usage{};
  if (spawned == 0) {
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
  }
  run.seconds = nowSeconds() - start;
  if (chdir(previous) != 0) std::perror("chdir");
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  run.peakKilobytes = usage.ru_maxrss;
  // An exit with code 3 gives 3; a child killed by a signal gives -1, the same as one that was
  // never started.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The helper that spawns every timed process. A child's ru_maxrss counts the memory of the
// process it was forked from until its exec, so the spawning is left to a process that was
// forked before the benchmark made its inputs and stays small.
struct Helper {
  pid_t pid = -1;
  int requests = -1;  // this process writes requests here
  int answers = -1;   // and reads the answers here
};
Helper helper;

bool writeAll(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t done = write(descriptor, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool readAll(int descriptor, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    ssize_t done = read(descriptor, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    // Zero means the other end is closed. Before size bytes have arrived that is a failure, and it
    // is how serve learns that no more requests will come.
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

// Sends a 4-byte count, then a 4-byte length and the bytes of each string: {"ab", "c"} takes 4 + 4
// + 2 + 4 + 1 = 15 bytes. Native byte order will do, because the reader is a fork of the same
// program.
bool sendStrings(int descriptor, const std::vector<std::string>& strings) {
  std::uint32_t count = static_cast<std::uint32_t>(strings.size());
  if (!writeAll(descriptor, &count, sizeof count)) return false;
  for (const std::string& text : strings) {
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    if (!writeAll(descriptor, &length, sizeof length) || !writeAll(descriptor, text.data(), length)) return false;
  }
  return true;
}

bool receiveStrings(int descriptor, std::vector<std::string>& strings) {
  std::uint32_t count = 0;
  if (!readAll(descriptor, &count, sizeof count)) return false;
  strings.assign(count, std::string());
  for (std::string& text : strings) {
    std::uint32_t length = 0;
    if (!readAll(descriptor, &length, sizeof length)) return false;
    text.resize(length);
    if (!readAll(descriptor, text.data(), length)) return false;
  }
  return true;
}

// The helper's life: one request (directory, output, error, then the arguments) after another
// until the pipe closes.
[[noreturn]] void serve(int requests, int answers) {
  std::vector<std::string> request;
  // The first three strings are paths, so four is the least that leaves a program name for
  // argv[0].
  while (receiveStrings(requests, request) && request.size() >= 4) {
    std::vector<std::string> arguments(request.begin() + 3, request.end());
    ProcessRun run = spawnAndWait(arguments, request[0], request[1], request[2]);
    if (!writeAll(answers, &run, sizeof run)) break;
  }
  // _exit skips the exit handlers and stdio buffers inherited from the benchmark, which would
  // otherwise run or be written a second time.
  _exit(0);
}

}  // namespace

void startProcessHelper() {
  int toHelper[2], fromHelper[2];
  if (pipe(toHelper) != 0 || pipe(fromHelper) != 0) return;
  pid_t pid = fork();
  if (pid < 0) return;
  if (pid == 0) {
    // The helper must drop its own copy of the writing end, or its read would never see the end of
    // the pipe and stopProcessHelper would wait forever.
    close(toHelper[1]);
    close(fromHelper[0]);
    serve(toHelper[0], fromHelper[1]);
  }
  close(toHelper[0]);
  close(fromHelper[1]);
  fcntl(toHelper[1], F_SETFD, FD_CLOEXEC);
  fcntl(fromHelper[0], F_SETFD, FD_CLOEXEC);
  helper.pid = pid;
  helper.requests = toHelper[1];
  helper.answers = fromHelper[0];
}

void stopProcessHelper() {
  if (helper.pid < 0) return;
  // Closing comes before waiting: the closed request pipe is what makes the helper leave its loop.
  close(helper.requests);
  close(helper.answers);
  int status = 0;
  waitpid(helper.pid, &status, 0);
  helper = Helper{};
}

ProcessRun runProcess(const std::vector<std::string>& arguments, const std::string& directory,
                      const std::string& outputFile, const std::string& errorFile) {
  if (helper.pid < 0) return spawnAndWait(arguments, directory, outputFile, errorFile);
  std::vector<std::string> request = {directory, outputFile, errorFile};
  request.insert(request.end(), arguments.begin(), arguments.end());
  ProcessRun run;
  if (!sendStrings(helper.requests, request) || !readAll(helper.answers, &run, sizeof run)) return ProcessRun{};
  return run;
}

void settleFiles(const std::string& directory) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  while (dirent* entry = readdir(listing)) {
    std::string path = directory + "/" + entry->d_name;
    struct stat info;
    // lstat does not follow symbolic links, and the type test skips "." and ".." and keeps the
    // open below from blocking on a FIFO.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) continue;
    fsync(descriptor);
    close(descriptor);
  }
  closedir(listing);
  // The directory needs its own fsync for the names created or removed in it; flushing the files
  // need not cover those.
  int descriptor = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    fsync(descriptor);
    close(descriptor);
  }
}

std::string readWholeFile(const std::string& path) {
  std::string bytes;
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return bytes;
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(descriptor);
  return bytes;
}

bool writeWholeFile(const std::string& path, const std::string& bytes) {
  int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t done = write(descriptor, data, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      close(descriptor);
      return false;
    }
    data += done;
    left -= static_cast<std::size_t>(done);
  }
  // Some file systems report a delayed write error only at close, so its result counts as part of
  // the write.
  return close(descriptor) == 0;
}

bool copyFile(const std::string& from, const std::string& to) {
  // In 64 KB pieces, as cp writes: the size of each write decides the size of the page-cache
  // folios the copy gets, and the timed run's 75-byte record writes cost three times as much
  // inside the 2 MB folios that one write of the whole file leaves (Linux 6.18, ext4).
  std::string bytes = readWholeFile(from);
  int descriptor = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  constexpr std::size_t kPiece = 64 * 1024;
  // A file of 150000 bytes goes out as 65536, 65536 and 18928 bytes.
  for (std::size_t done = 0; done < bytes.size(); done += kPiece) {
    if (!writeAll(descriptor, bytes.data() + done, std::min(kPiece, bytes.size() - done))) {
      close(descriptor);
      return false;
    }
  }
  return close(descriptor) == 0;
}

void removeIfPresent(const std::string& path) { unlink(path.c_str()); }

long long sizeOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<long long>(info.st_size);
}

unsigned long long digestOf(const std::string& bytes) {
  unsigned long long hash = 0xcbf29ce484222325ull;
  // The bytes are taken as unsigned, since a negative char would be sign-extended and flip the
  // upper bits of the hash too. The multiplication wraps modulo 2^64, as the digest requires.
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}
