// Console output: the program's own lines on standard output.
#ifndef NETDELT_BASE_CONSOLE_H_
#define NETDELT_BASE_CONSOLE_H_

#include <string>

// Writes `text` and CR LF to standard output in one request; a failed write is ignored.
void printLine(const std::string& text);

// Writes `bytes` (whole lines, with their CR LF) to standard error in one request.
void printError(const std::string& bytes);

#endif  // NETDELT_BASE_CONSOLE_H_
