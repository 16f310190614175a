// Standard output, with its failures kept rather than ignored: a listing that did not all
// arrive must not end with status 0.
#ifndef NETDELT_DUMP_STANDARD_OUTPUT_H_
#define NETDELT_DUMP_STANDARD_OUTPUT_H_

#include <string_view>

// Writes `bytes` to standard output; 0, or the system's error number when a write fails.
int writeStandardOutput(std::string_view bytes);

// Pushes out what standard output still buffers; 0, or the system's error number.
int flushStandardOutput();

#endif  // NETDELT_DUMP_STANDARD_OUTPUT_H_
