// A whole run on a hostile nodelist and a hostile data file, in a scratch directory emptied for
// every input. The input is a flags byte, then the nodelist (or MAKENL.CTL when the flags' low
// bit is set), then, after the first "==DATA==", the data file; without that mark there is no
// data file and the run is a first build. Stops with the error numbers that bad input can cause
// are expected; any other stop, a crash or a sanitizer report is a finding. After the run, what
// the run promises about its files must hold.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "fuzz_support.h"
#include "platform/error_numbers.h"
#include "run/run_sequence.h"
#include "run/warnings.h"

namespace {

constexpr std::string_view kDataMark = "==DATA==";

int originalDirectory = -1;

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool expectedStop(int number) {
  switch (number) {
    case errors::MissingField:  // a line without the commas of its fields
    case errors::NumberOutOfRange:             // a node number out of range
    case errors::UnusableDataFile:         // a data file without a whole record
    case errors::UnexpectedEnd:         // no zone, net or ";" line where one must be
    case errors::TooManyRecords:      // a section of more than 32767 lines
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silenceStdout();
  originalDirectory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (originalDirectory < 0) {
    std::perror("netdelt fuzz: open .");
    std::abort();
  }
  scratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool makenl = (data[0] & 1) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t mark = rest.find(kDataMark);
  std::string_view nodelist = rest.substr(0, mark);
  const bool hasData = mark != std::string_view::npos;

  emptyScratchDirectory();
  const std::string& directory = scratchDirectory();
  writeWholeFile(directory + (makenl ? "/MAKENL.CTL" : "/NODELIST.001"), nodelist);
  std::string_view dataBytes;
  if (hasData) {
    dataBytes = rest.substr(mark + kDataMark.size());
    writeWholeFile(directory + "/netdelt.dat", dataBytes);
  }
  const bool firstBuild = dataBytes.empty();

  if (::chdir(directory.c_str()) != 0) {
    std::perror("netdelt fuzz: chdir");
    std::abort();
  }
  int status = -1;
  try {
    status = runNetdelt(makenl ? std::vector<std::string>{"MAKENL", "9:123"} : std::vector<std::string>{"9:123"});
  } catch (const FatalError& error) {
    if (!expectedStop(error.number)) {
      std::fprintf(stderr, "\nunexpected stop: %s", fatalReportLine(error).c_str());
      propertyFailed("only the stops that bad input causes", data, size);
    }
  } catch (const EarlyEnd& end) {
    status = end.status;
  }
  // A stopped run leaves its warnings for main to print; the next input starts without them.
  takeWarningLines();
  // A run that got to its renames holds off the termination signals until its process ends;
  // here the process goes on, and Ctrl-C must still stop the fuzzer.
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  sigaddset(&held, SIGHUP);
  ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
  if (::fchdir(originalDirectory) != 0) std::abort();

  const std::string dataPath = directory + "/netdelt.dat";
  // The data file is never lost, whatever the run met, and a run that stops changes nothing.
  if (hasData) FUZZ_CHECK(exists(dataPath), data, size);
  // Nor does a stop leave a data file where there was none.
  if (!hasData && status != 0) FUZZ_CHECK(!exists(dataPath), data, size);
  if (status != 0) {
    std::string kept;
    if (exists(dataPath)) {
      FUZZ_CHECK(readWholeFile(dataPath, kept), data, size);
      FUZZ_CHECK(kept == dataBytes, data, size);
    }
    return 0;
  }

  std::string after, report;
  FUZZ_CHECK(readWholeFile(dataPath, after), data, size);
  FUZZ_CHECK(readWholeFile(directory + "/netdelt.txt", report), data, size);
  FUZZ_CHECK(after.size() % 75 == 0, data, size);
  for (std::size_t at = 0; at < after.size(); at += 75) {
    // Removed records are swept out by the compaction; a first build writes none.
    FUZZ_CHECK(static_cast<unsigned char>(after[at]) != 255, data, size);
  }
  // The new data file took the data file's name, and the converted MAKENL.CTL went with it.
  FUZZ_CHECK(!exists(directory + "/netdelt.$$$"), data, size);
  if (firstBuild) {
    // One "added to database" line for every record.
    std::size_t lines = 0;
    for (std::size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 2)) ++lines;
    FUZZ_CHECK(lines == after.size() / 75, data, size);
  }
  return 0;
}
