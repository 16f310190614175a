// The two ways a run stops before its normal end. Both unwind to main, so that every open file
// is flushed and closed by its owner before the process ends.
#ifndef NETDELT_BASE_FATAL_ERROR_H_
#define NETDELT_BASE_FATAL_ERROR_H_

#include <string>

// A numbered failure of a file or text operation; `place` names the operation.
struct FatalError {
  int number;
  std::string place;
  std::string file;    // the file the failing operation was about, when there is one
  std::string detail;  // what went wrong in words, where the run can tell more than the number
};

// The early end after the usage text or an "ERROR:" line; `detail` says in words what to do.
struct EarlyEnd {
  int status;
  std::string detail;
};

// Stops the run with error `number`, reported as having arisen in `place`.
[[noreturn]] void fatalError(int number, const char* place);

// The same for a failing operation on the file `file`.
[[noreturn]] void fatalFileError(int number, const char* place, const std::string& file);

// Ends the run at once with exit status `status`; nothing more is printed on standard output.
[[noreturn]] void endRun(int status, const std::string& detail = "");

// The one line that reports a fatal error: "Error", the number, the place, CR LF.
std::string fatalReportLine(const FatalError& error);

#endif  // NETDELT_BASE_FATAL_ERROR_H_
