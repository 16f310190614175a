#include "dump/dump_exit.h"

#include <string>

#include "base/console.h"

int failWith(int status, std::string_view message) {
  // One write, so that the line is not split by output of another process on the same stream.
  std::string line = "netdelt-dump: ";
  line.append(message).push_back('\n');
  printError(line);
  return status;
}

std::string quotedName(std::string_view text) {
  // Put together piece by piece: GCC 12 at -O3 warns, wrongly, about "'" + std::string(text).
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  out.append(text);
  out.push_back('\'');
  return out;
}
