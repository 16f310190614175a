// Running the built netdelt as a user would: in a directory, with arguments, capturing what it
// prints and how it ends.
#ifndef NETDELT_TESTS_SUPPORT_RUN_PROGRAM_H_
#define NETDELT_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <string>
#include <vector>

struct RunResult {
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error
  int status = -1;  // exit status; -1 when the process did not exit normally
};

// Runs `command` (found on PATH when it names no directory) in `directory`, standard input
// /dev/null, standard output into `outputPath` when one is given (and then not captured), and
// nothing else inherited but the three standard streams.
RunResult runCommand(std::vector<std::string> command, const std::string& directory,
                     const std::string& outputPath = "");

// The same with standard output the open descriptor `output` (a pipe, say) and not captured; a
// broken pipe's signal is at its default in the program, as a shell starts it.
RunResult runCommandInto(std::vector<std::string> command, const std::string& directory, int output);

// Runs netdelt in `directory` with `arguments` as separate argv entries. The program is the
// build's netdelt unless NETDELT_BINARY names another; NETDELT_RUNNER, when set, is a command
// put in front of it (an emulator, for instance), split at blanks. The number of the console's
// last line "Elapsed: N seconds" comes back as 0: a run on a loaded machine may take a second,
// and only the test of that line looks at it (runProgramAsItIs).
RunResult runNetdelt(const std::string& directory, const std::vector<std::string>& arguments);

// The same with a command put in front of the program (strace, prlimit, ...).
RunResult runNetdeltUnder(const std::vector<std::string>& prefix, const std::string& directory,
                          const std::vector<std::string>& arguments);

// The same for another program built from netdelt's core (the fault driver, say), put after the
// prefix and NETDELT_RUNNER as netdelt is.
RunResult runProgramUnder(const std::vector<std::string>& prefix, const std::string& program,
                          const std::string& directory, const std::vector<std::string>& arguments);

// The same with the console exactly as the program wrote it, Elapsed line and all.
RunResult runProgramAsItIs(const std::vector<std::string>& prefix, const std::string& program,
                           const std::string& directory, const std::vector<std::string>& arguments);

// `console` with the number of its "Elapsed: N seconds" line, when it ends with one, made 0.
std::string withElapsedSecondsAsZero(const std::string& console);

// The path of the program under test.
std::string netdeltBinary();

// Whether the program under test is the Windows build (netdelt.exe, run through Wine), where
// names follow Windows's rules.
bool testsWindowsProgram();

// Checks a stop's standard error: exactly `report` ("Error N place" and CR LF), then one line
// that begins "netdelt: " and says it in words; gives those words.
std::string expectFatalReport(const std::string& err, const std::string& report);

// How the program names `directory` when it says "here": its full path as the system gives
// it, links resolved (under Wine, as drive Z: shows it).
std::string hereText(const std::string& directory);

// The six banner lines a run always prints first.
std::string bannerText();

// The seventeen lines of the usage text after a slip (no word, an unknown option, a cut name),
// and the usage text of --help, which names the files the examples read as the search finds
// them (NODELIST.*, OTHERLST.*).
std::string usageText();
std::string helpText();

#endif  // NETDELT_TESTS_SUPPORT_RUN_PROGRAM_H_
