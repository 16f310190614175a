// Whole processes timed from start to exit, and the file chores around them.
#ifndef NETDELT_BENCH_PROCESS_TIMING_H_
#define NETDELT_BENCH_PROCESS_TIMING_H_

#include <string>
#include <vector>

struct ProcessRun {
  double seconds = 0;       // wall time from the spawn to the reaped exit
  long peakKilobytes = 0;   // the child's ru_maxrss
  int exitStatus = -1;      // -1 when it did not exit normally
};

// Forks the process that spawns every timed process; call it first thing, while this process
// is small, since a child's peak memory counts the memory of the process that forked it.
// Without it, runProcess spawns from this process.
void startProcessHelper();

// Ends the helper.
void stopProcessHelper();

// Runs `arguments` (the first is the program, looked up in PATH when it has no "/") in
// `directory`, with standard output going to `outputFile` (opened for writing, truncated) and
// standard error to `errorFile`, and waits for it.
ProcessRun runProcess(const std::vector<std::string>& arguments, const std::string& directory,
                      const std::string& outputFile = "/dev/null", const std::string& errorFile = "/dev/null");

// Flushes every file of the directory, and the directory itself, to the disk, so that no
// write-back of an earlier step is left for the next timed process to wait for.
void settleFiles(const std::string& directory);

// The file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// Writes `bytes` as the whole file; false on failure.
bool writeWholeFile(const std::string& path, const std::string& bytes);

// Copies the file byte for byte; false on failure.
bool copyFile(const std::string& from, const std::string& to);

// Removes the file when it is there.
void removeIfPresent(const std::string& path);

// The file's size, -1 when it is missing.
long long sizeOf(const std::string& path);

// A 64-bit FNV-1a digest, to tell outputs apart in the table.
unsigned long long digestOf(const std::string& bytes);

#endif  // NETDELT_BENCH_PROCESS_TIMING_H_
