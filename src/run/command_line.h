// The command line: its tokens and the questions the run asks of them.
#ifndef NETDELT_RUN_COMMAND_LINE_H_
#define NETDELT_RUN_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <vector>

// The tokens of the command line in the order they stand there. Every token is kept, however
// many there are.
struct ArgumentList {
  std::vector<std::string> tokens;
};

// The choices a run takes from its command line.
struct RunSettings {
  bool makenlMode = false;
  std::string zone;
  std::string net;
  std::optional<std::string> nodelistBaseName;
  std::string dataFileName;    // as found, once the run has looked for it
  std::string reportFileName;  // the same
};

// True for the bytes that part the words of the command line: TAB, blank, "/" and "-".
bool isCommandSeparator(char c);

// Splits `commandTail` at its separators; separators never make empty tokens.
ArgumentList tokenizeCommandLine(const std::string& commandTail);

// True when the command line is the one token "help", "h" or "?", in any letter case (so
// --help, -h, -?, /? too): the run shows the usage text.
bool isHelpRequest(const ArgumentList& arguments);

// True when the command line is the one token "version" or "v", in any letter case (so -V
// too): the run shows the banner alone.
bool isVersionRequest(const ArgumentList& arguments);

// The first of the program's arguments, as the shell passed them, that is written as a long
// option ("--" and more) other than --help and --version in any letter case; nothing when there
// is none. Taken apart at its dashes, --dry-run would be a D option.
std::optional<std::string> findUnknownOption(const std::vector<std::string>& arguments);

// True when some token is MAKENL in any letter case.
bool hasMakenlToken(const ArgumentList& arguments);

// Sets zone and net from the first token holding a colon. Without one, prints the "ERROR:"
// line and ends the run.
void takeZoneAndNet(const ArgumentList& arguments, RunSettings& settings);

// The rest of the first token whose first character is `letter` in either case.
std::optional<std::string> findOptionValue(const ArgumentList& arguments, char letter);

#endif  // NETDELT_RUN_COMMAND_LINE_H_
