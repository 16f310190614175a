// Warnings: `netdelt: ` lines on standard error that change nothing else. They are kept until
// the run ends, so that a stop's `Error N place` stays the first line on standard error.
#ifndef NETDELT_RUN_WARNINGS_H_
#define NETDELT_RUN_WARNINGS_H_

#include <string>

// Keeps the warning `words` (without the "netdelt: " in front) for the end of the run.
void warn(const std::string& words);

// The warnings kept so far, each as a whole line, in the order they arose; none are kept after.
std::string takeWarningLines();

#endif  // NETDELT_RUN_WARNINGS_H_
