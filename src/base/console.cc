#include "base/console.h"

#include "platform/platform.h"

void printLine(const std::string& text) { platform::writeStdout(text + "\r\n"); }
