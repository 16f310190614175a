// The line in words that follows every stop on standard error: what went wrong, in which file
// (and line, and net, where the run knows them), and what cures it.
#ifndef NETDELT_RUN_ERROR_EXPLANATION_H_
#define NETDELT_RUN_ERROR_EXPLANATION_H_

#include <string>
#include <string_view>

#include "base/fatal_error.h"
#include "run/run_state.h"

// The words for `stop` (without the "netdelt: " in front), from its cause and facts and what
// the run knew: the one place where a stop is put into words.
std::string stopWords(const FatalError& stop, const RunFacts& run);

// Memory that ran out, as a stop with its words.
FatalError memoryStop(const RunFacts& run);

// The start of a line in double quotes, "..." after it when it is longer.
std::string quotedLine(std::string_view text);

// `text` with every byte below 32 written as \xNN, so that it stays on one line.
std::string oneLine(std::string_view text);

// The line as it goes to standard error: "netdelt: ", the words, CR LF.
std::string messageLine(std::string_view words);

#endif  // NETDELT_RUN_ERROR_EXPLANATION_H_
