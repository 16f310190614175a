// The line in words that follows every stop on standard error: what went wrong, in which file
// (and line, and net, where the run knows them), and what cures it.
#ifndef NETDELT_RUN_ERROR_EXPLANATION_H_
#define NETDELT_RUN_ERROR_EXPLANATION_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal_error.h"

// Where the run stood when it stopped, as far as the words about a stop need it.
struct RunContext {
  bool makenlMode = false;
  std::string zone, net;        // as typed, once taken from the command line
  std::string sourceName;       // the nodelist as found, or MAKENL.CTL as found
  std::string dataFileName;     // once known
  std::int64_t dataLength = -1; // in bytes, once the data file is open
  std::string reportFileName;   // once known
  bool inSection = false;       // the Host line has been found
  std::int64_t lineNumber = 0;  // of the source's line in hand
  std::string currentLine;      // the source's line in hand
  std::string sought;           // the line the positioning looked for, when it stopped there
};

// The words for `error` (without the "netdelt: " in front).
std::string explainFatalError(const FatalError& error, const RunContext& context);

// The start of a line in double quotes, "..." after it when it is longer.
std::string quotedLine(std::string_view text);

// `text` with every byte below 32 written as \xNN, so that it stays on one line.
std::string oneLine(std::string_view text);

// The line as it goes to standard error: "netdelt: ", the words, CR LF.
std::string messageLine(std::string_view words);

#endif  // NETDELT_RUN_ERROR_EXPLANATION_H_
