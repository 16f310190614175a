// One run that the test expects to stop: the directory before it, the command line, and
// everything the run must leave (console, standard error, exit status, the whole directory).
// Tables of stops name their fields ({.title = ..., .before = ...}); the fields after `after`
// are left out where they keep their defaults.
#ifndef NETDELT_TESTS_ROBUSTNESS_STOP_CASE_H_
#define NETDELT_TESTS_ROBUSTNESS_STOP_CASE_H_

#include <functional>
#include <string>
#include <vector>

#include "robustness/directory_snapshot.h"
#include "support/scratch.h"

struct Stop {
  std::string title;
  Snapshot before;  // regular files only; links and directories come from `prepare`
  std::vector<std::string> arguments;
  std::string console;
  std::string err;
  int status;
  Snapshot after;
  std::function<void(const ScratchDir&)> prepare = nullptr;
  std::vector<std::string> prefix = {};  // prlimit, strace, ... in front of the program
  // The same made for the run's directory (strace's -P wants the file's full path); after `prefix`.
  std::function<std::vector<std::string>(const ScratchDir&)> prefixIn = nullptr;
  std::string program = "";              // a program in the directory to run in netdelt's place
  std::string words = "";                // the words after "netdelt: " that follow `err`, when checked
};

// Runs the stop in a fresh directory (the program inherits no descriptor beyond the standard
// three) and checks all it left (a fatal report must be followed by one "netdelt: " line); `afterwards` then gets the
// directory for further steps.
void expectStop(const Stop& stop, const std::function<void(const ScratchDir&)>& afterwards = nullptr);

// A symbolic link `name` in the directory that points to `target`.
void plantLink(const ScratchDir& directory, const std::string& target, const std::string& name);

#endif  // NETDELT_TESTS_ROBUSTNESS_STOP_CASE_H_
