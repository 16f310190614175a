// The two ways a run stops before its normal end. Both unwind to main, so that every open file
// is flushed and closed by its owner before the process ends.
#ifndef NETDELT_BASE_FATAL_ERROR_H_
#define NETDELT_BASE_FATAL_ERROR_H_

#include <cstdint>
#include <string>

// Where a stop arose: each step of a run that can fail. The names that the Error line prints
// are scripts' interface; some are older than the functions that now do the work.
enum class Place {
  Memory,
  LockRunDirectory,
  FindFirstFile,
  ResolveDefaultName,
  ResolveNameInAnyCase,
  ConvertMakenlControl,
  OpenNodelistReader,
  SeekSection,
  OpenDataFile,
  OpenReport,
  CreateNodeIndex,
  WriteReportHeader,
  WriteReportLine,
  ParseEntryHead,
  ParseEntryNames,
  FindNode,
  RunComparison,
  BuildDatabase,
  CompactDataFile,
  FinishReport,
  FinishRun,
  FinishSection,
  ReplaceReport,
  ReplaceDataFile,
  ListDataFile,
};

// The name the Error line prints for `place`.
const char* placeName(Place place);

// A numbered failure of a file or text operation. Whoever stops the run puts in what it knows:
// the file, the source line in hand, the line sought, or the whole explanation in words.
struct FatalError {
  int number = 0;
  Place place = Place::Memory;
  std::string file = {};         // the file the failing operation was about, when there is one
  std::string detail = {};       // what went wrong in words, where the thrower can tell
  std::int64_t lineNumber = 0;   // of the source line in hand, from 1; 0 when there is none
  std::string line = {};         // that line
  std::string sought = {};       // the start of the line a search was looking for
};

// The early end after the usage text or an "ERROR:" line; `detail` says in words what to do.
struct EarlyEnd {
  int status;
  std::string detail;
};

// Stops the run with error `number`, reported as having arisen in `place`.
[[noreturn]] void fatalError(int number, Place place);

// The same for a failing operation on the file `file`.
[[noreturn]] void fatalFileError(int number, Place place, const std::string& file);

// Ends the run at once with exit status `status`; nothing more is printed on standard output.
[[noreturn]] void endRun(int status, const std::string& detail = "");

// The one line that reports a fatal error: "Error", the number, the place, CR LF.
std::string fatalReportLine(const FatalError& error);

#endif  // NETDELT_BASE_FATAL_ERROR_H_
