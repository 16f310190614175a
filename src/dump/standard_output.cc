/*
 * Maps writeOutput's zero to an empty string, anything else to the system's reason.
 */
#include "dump/standard_output.h"

#include "base/console.h"
#include "platform/platform.h"

std::string writeStandardOutput(const std::string& bytes) {
  return writeOutput(bytes) == 0 ? "" : platform::systemReason();
}
