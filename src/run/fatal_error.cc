/*
 * Ends a run by throwing, so that open files and temporary names are released during unwinding.
 */
#include "run/fatal_error.h"

void fatalError(int number, const char* place) { throw FatalError{number, place}; }

void endRun(int status) { throw EarlyEnd{status}; }

std::string fatalReportLine(const FatalError& error) {
  std::string line = "Error ";
  line.append(std::to_string(error.number)).append(" ").append(error.place).append("\r\n");
  return line;
}
