#include "run_dump.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/scratch.h"

RunResult runDump(const std::string& directory, const std::vector<std::string>& arguments,
                  const std::string& outputPath) {
  std::vector<std::string> command = {NETDELT_DUMP_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());

  ScratchDir capture;
  std::string outPath = outputPath.empty() ? capture.file("stdout") : outputPath;
  std::string errPath = capture.file("stderr");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (int descriptor : {in, out, err}) {
      if (descriptor > 2) close(descriptor);
    }
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  while (waitpid(child, &wstatus, 0) < 0) {
  }
  RunResult result;
  result.out = outputPath.empty() ? readBytes(outPath) : "";
  result.err = readBytes(errPath);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}
