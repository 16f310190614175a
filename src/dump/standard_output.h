// Standard output, with its failures kept rather than ignored: a listing that did not all
// arrive must not end with status 0.
#ifndef NETDELT_DUMP_STANDARD_OUTPUT_H_
#define NETDELT_DUMP_STANDARD_OUTPUT_H_

#include <string>

// Writes `bytes` to standard output at once (nothing is held back for later); empty when they
// all went, else the system's words for why not.
std::string writeStandardOutput(const std::string& bytes);

#endif  // NETDELT_DUMP_STANDARD_OUTPUT_H_
