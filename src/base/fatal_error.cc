#include "base/fatal_error.h"

void fatalError(int number, const char* place) { throw FatalError{number, place, "", ""}; }

void fatalFileError(int number, const char* place, const std::string& file) {
  throw FatalError{number, place, file, ""};
}

void endRun(int status, const std::string& detail) { throw EarlyEnd{status, detail}; }

std::string fatalReportLine(const FatalError& error) {
  std::string line = "Error ";
  line.append(std::to_string(error.number)).append(" ").append(error.place).append("\r\n");
  return line;
}
