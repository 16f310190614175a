#include "support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/scratch.h"

namespace {

std::vector<std::string> splitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

}  // namespace

std::string netdeltBinary() {
  const char* overridden = getenv("NETDELT_BINARY");
  // An empty NETDELT_BINARY counts as unset and falls back to the path compiled in.
  return overridden && *overridden ? overridden : NETDELT_BINARY;
}

bool testsWindowsProgram() {
  std::string program = netdeltBinary();
  // The length test comes first because size() - 4 is unsigned and would wrap round for a shorter
  // name.
  return program.size() >= 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

RunResult runCommandInto(std::vector<std::string> command, const std::string& directory, int output) {
  ScratchDir capture;
  std::string errPath = capture.file("stderr");
  // Made before the fork: a test may run programs from several threads, and the child of a fork
  // must not allocate (another thread may have held the allocator's lock at that moment).
  std::vector<char*> argv;
  // The pointers lead into the strings of `command`, which must stay unchanged until the fork.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Both files are opened before the chdir, so a relative path would still be resolved from the
    // caller's directory. A failure here ends the child with 127, the same status as a failed
    // execvp below.
    if (in < 0 || err < 0 || chdir(directory.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(output, 1);
    dup2(err, 2);
    // The program gets the three standard streams and nothing else.
    for (int descriptor : {in, output, err}) {
      if (descriptor > 2) close(descriptor);
    }
    // As a shell starts it: a broken pipe's signal at its default, whatever the test runner set.
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  while (waitpid(child, &wstatus, 0) < 0) {
  }
  RunResult result;
  result.err = readBytes(errPath);
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

RunResult runCommand(std::vector<std::string> command, const std::string& directory,
                     const std::string& outputPath) {
  ScratchDir capture;
  // A relative outputPath is taken from the caller's directory, not from `directory`, since it is
  // opened before the child changes there.
  std::string outPath = outputPath.empty() ? capture.file("stdout") : outputPath;
  // Not inherited by the children of other threads' forks; the copy made for the program is.
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) throw std::runtime_error("cannot open " + outPath);
  RunResult result = runCommandInto(std::move(command), directory, out);
  close(out);
  result.out = outputPath.empty() ? readBytes(outPath) : "";
  return result;
}

RunResult runNetdeltUnder(const std::vector<std::string>& prefix, const std::string& directory,
                          const std::vector<std::string>& arguments) {
  return runProgramUnder(prefix, netdeltBinary(), directory, arguments);
}

std::string withElapsedSecondsAsZero(const std::string& console) {
  static const std::string kLine = "\r\nElapsed: ";
  std::size_t at = console.rfind(kLine);
  if (at == std::string::npos) return console;
  std::size_t digits = at + kLine.size();
  std::size_t end = console.find_first_not_of("0123456789", digits);
  if (end == digits || console.compare(end, 10, " seconds\r\n") != 0) return console;
  return console.substr(0, digits) + "0" + console.substr(end);
}

RunResult runProgramUnder(const std::vector<std::string>& prefix, const std::string& program,
                          const std::string& directory, const std::vector<std::string>& arguments) {
  RunResult result = runProgramAsItIs(prefix, program, directory, arguments);
  result.out = withElapsedSecondsAsZero(result.out);
  return result;
}

RunResult runProgramAsItIs(const std::vector<std::string>& prefix, const std::string& program,
                           const std::string& directory, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = prefix;
  const char* runner = getenv("NETDELT_RUNNER");
  if (runner != nullptr) {
    for (const std::string& word : splitAtBlanks(runner)) command.push_back(word);
  }
  command.push_back(program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  RunResult result = runCommand(command, directory);
  // Wine now and then fails to start a program at all ("wine client error", status 1 and not a
  // byte on standard output); the program itself prints its banner before anything else it
  // could end with 1 after. Such a start is tried again, a few times at most.
  for (int tries = 0; runner != nullptr && result.status == 1 && result.out.empty() && tries < 3; ++tries) {
    result = runCommand(command, directory);
  }
  return result;
}

RunResult runNetdelt(const std::string& directory, const std::vector<std::string>& arguments) {
  return runNetdeltUnder({}, directory, arguments);
}

std::string expectFatalReport(const std::string& err, const std::string& report) {
  EXPECT_EQ(err.substr(0, report.size()), report);
  std::string rest = err.size() > report.size() ? err.substr(report.size()) : "";
  EXPECT_EQ(rest.rfind("netdelt: ", 0), 0u) << rest;
  EXPECT_TRUE(rest.size() >= 2 && rest.compare(rest.size() - 2, 2, "\r\n") == 0) << rest;
  // With nothing after the report both sides are npos and this check passes; the two checks before
  // it catch that case.
  EXPECT_EQ(rest.find('\n'), rest.size() - 1) << "more than one line: " << rest;
  // 9 is the length of "netdelt: " and 11 adds the CR LF: "netdelt: disk full\r\n" has 20 bytes,
  // so 9 are taken from offset 9, "disk full". The checks above do not stop the function, hence
  // the guard on shorter text.
  return rest.size() >= 11 ? rest.substr(9, rest.size() - 11) : "";
}

std::string bannerText() {
  return crlf({"NETDELT - Net Nodelist Changes  v1.0",
               "Keeps a net's own record of its nodes and reports what each new nodelist changed.", "",
               "This program may be copied and given away freely, but not sold.",
               "It comes with no warranty of any kind; use it at your own risk.", ""});
}

std::string hereText(const std::string& directory) {
  std::string path = std::filesystem::canonical(directory).string();
  if (testsWindowsProgram()) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    path = "Z:" + path;
  }
  return "here (" + path + ")";
}

std::string usageText() {
  return crlf({"Usage:  NETDELT [zone]:[net]     NETDELT MAKENL [zone]:[net]",
               "        NETDELT [Ooutputfile] [Nnodelist] [Ddatafile] [zone]:[net]",
               "        NETDELT MAKENL [Ooutputfile] [Ddatafile] [zone]:[net]",
               "",
               "Example:  NETDELT 1:275 will process the nodelist called NODELIST and",
               "          produce a difference file called NETDELT.TXT for Zone 1 Net 275",
               "",
               "          NETDELT MAKENL 1:275 will process a MAKENL.CTL file and create a",
               "          difference file called NETDELT.TXT for Zone 1 Net 275",
               "",
               "          NETDELT OFRED.TXT NOTHERLST DMYDAT.DAT 1:275 will process a",
               "          nodelist file called OTHERLST, use a data file called MYDAT.DAT,",
               "          and produce a difference file called FRED.TXT for Zone 1 Net 275",
               "",
               "There is no command line error checking here!",
               "",
               "Data file maintained by the program will be NETDELT.DAT unless specified"});
}

std::string helpText() {
  std::string text = usageText();
  for (const char* name : {"called NODELIST", "called OTHERLST"}) {
    std::size_t at = text.find(name) + std::string(name).size();
    text.insert(at, ".*");
  }
  return text;
}

// A script's empty variable (netdelt $NET) must not pass for a run: status 1, and words.
