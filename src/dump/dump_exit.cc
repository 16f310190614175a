#include "dump/dump_exit.h"

#include <cstdio>
#include <string>

int failWith(int status, std::string_view message) {
  // One write, so that the line is not split by output of another process on the same stream.
  std::string line = "netdelt-dump: ";
  line.append(message).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return status;
}
