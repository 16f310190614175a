// Console output: the program's own lines on standard output.
#ifndef NETDELT_BASE_CONSOLE_H_
#define NETDELT_BASE_CONSOLE_H_

#include <string>

// Writes `text` and CR LF to standard output in one request; a failed write is ignored.
void printLine(const std::string& text);

// Writes `bytes` (whole lines) to standard error in one request; a failed write is ignored.
void printError(const std::string& bytes);

// Writes `bytes` to standard output as they are, in one request; 0, or the error number of a
// write that failed (platform::systemReason words why). For output whose every byte counts,
// such as netdelt-dump's listing.
int writeOutput(const std::string& bytes);

#endif  // NETDELT_BASE_CONSOLE_H_
