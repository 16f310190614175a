// What the fuzz targets share: a scratch directory of their own, whole-file writes, the quiet
// console, and a check that stops the fuzzer with a message when a property fails.
#ifndef NETDELT_FUZZ_FUZZ_SUPPORT_H_
#define NETDELT_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A directory made once per process (under /dev/shm when there is one, so that the program's
// syncs cost nothing), removed with its contents when the process ends.
const std::string& scratchDirectory();

// Deletes every entry of the scratch directory.
void emptyScratchDirectory();

// Writes `bytes` as the whole of the file at `path`; aborts when that fails.
void writeWholeFile(const std::string& path, std::string_view bytes);

// Reads the whole file at `path`; false when it cannot be opened.
bool readWholeFile(const std::string& path, std::string& bytes);

// Points standard output at /dev/null, so that the program's console lines do not bury the
// fuzzer's own.
void silenceStdout();

// Prints `what` with the input in escaped form and aborts, which the fuzzer reports as a crash.
[[noreturn]] void propertyFailed(const char* what, const std::uint8_t* data, std::size_t size);

#define FUZZ_CHECK(condition, data, size)                                                  \
  do {                                                                                     \
    if (!(condition)) propertyFailed(__FILE__ ": " #condition, (data), (size));           \
  } while (0)

#endif  // NETDELT_FUZZ_FUZZ_SUPPORT_H_
