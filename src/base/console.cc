/*
 * Hands text on to the platform's standard streams; only writeOutput gives back the write's
 * result.
 */
#include "base/console.h"

#include "platform/platform.h"

void printLine(const std::string& text) { platform::writeStdout(text + "\r\n"); }

void printError(const std::string& bytes) { platform::writeStderr(bytes); }

int writeOutput(const std::string& bytes) { return platform::writeStdout(bytes); }
