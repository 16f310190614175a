/*
 * Forks a child that points its standard streams at scratch files and becomes NETDELT_PEAK_MEMORY,
 * which runs the command and writes its peak to a third file. The parent waits for the child
 * before it reads the files back into a MeasuredRun.
 */
#include "robustness/measured_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "support/scratch.h"

MeasuredRun runMeasured(const std::vector<std::string>& command, const std::string& directory) {
  ScratchDir capture;
  std::string outPath = capture.file("stdout"), errPath = capture.file("stderr"),
              peakPath = capture.file("peak");
  std::vector<std::string> words = {NETDELT_PEAK_MEMORY, peakPath};
  words.insert(words.end(), command.begin(), command.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, so `words` must not change between here and the
  // exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Status 127 stands for a failed setup as well as for a command that peak_memory could not
    // start.
    if (in < 0 || out < 0 || err < 0 || chdir(directory.c_str()) != 0) _exit(127);
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  MeasuredRun run;
  run.result.out = readBytes(outPath);
  run.result.err = readBytes(errPath);
  // peak_memory ends itself with the signal that ended its command, so a killed command gives -1
  // here.
  run.result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKilobytes = std::atol(readBytes(peakPath).c_str());
  return run;
}

MeasuredRun runNetdeltMeasured(const std::vector<std::string>& prefix, const std::string& directory,
                               const std::vector<std::string>& arguments) {
  std::vector<std::string> command = prefix;
  command.push_back(netdeltBinary());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runMeasured(command, directory);
}
