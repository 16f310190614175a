/*
 * Raises the exceptions that stop a run and words the line that reports one. The stop functions
 * fill a FatalError or an EarlyEnd and throw it, so the callers' locals are destroyed on the way
 * up. A caught FatalError goes to fatalReportLine, which joins its number with the text that
 * placeName gives for its place.
 */
#include "base/fatal_error.h"

// With no default label in the switch, compilers that warn about unhandled enumerators can point
// at a Place added without its name.
const char* placeName(Place place) {
  switch (place) {
    case Place::Memory:
      return "memory";
    case Place::LockRunDirectory:
      return "lockRunDirectory";
    case Place::FindFirstFile:
      return "findFirstFile";
    case Place::ResolveDefaultName:
      return "resolveDefaultName";
    case Place::ResolveNameInAnyCase:
      return "resolveNameInAnyCase";
    case Place::ConvertMakenlControl:
      return "convertMakenlControl";
    case Place::OpenNodelistReader:
      return "openNodelistReader";
    case Place::SeekSection:
      return "seekSection";
    case Place::OpenDataFile:
      return "openDataFile";
    case Place::OpenReport:
      return "openReport";
    case Place::CreateNodeIndex:
      return "createNodeIndex";
    case Place::WriteReportHeader:
      return "writeReportHeader";
    case Place::WriteReportLine:
      return "writeReportLine";
    case Place::ParseEntryHead:
      return "parseEntryHead";
    case Place::ParseEntryNames:
      return "parseEntryNames";
    case Place::FindNode:
      return "findNode";
    case Place::RunComparison:
      return "runComparison";
    case Place::BuildDatabase:
      return "buildDatabase";
    case Place::CompactDataFile:
      return "compactDataFile";
    case Place::FinishReport:
      return "finishReport";
    case Place::FinishRun:
      return "finishRun";
    case Place::FinishSection:
      return "finishSection";
    case Place::ReplaceReport:
      return "replaceReport";
    case Place::ReplaceDataFile:
      return "replaceDataFile";
  }
  // Reached only by a value that matches no case; the Error line then ends after the number and a
  // blank.
  return "";
}

void fatalError(int number, Place place) { throw FatalError{number, place, "", ""}; }

void fatalFileError(int number, Place place, const std::string& file) {
  throw FatalError{number, place, file, ""};
}

void fatalFileError(int number, Place place, const std::string& file, Cause cause) {
  FatalError stop{number, place, file};
  stop.cause = cause;
  throw stop;
}

void endRun(int status, const std::string& detail) { throw EarlyEnd{status, detail}; }

// Number 64 in Place::ResolveDefaultName gives "Error 64 resolveDefaultName"; file, cause and
// detail stay out of the line.
std::string fatalReportLine(const FatalError& error) {
  std::string line = "Error ";
  line.append(std::to_string(error.number)).append(" ").append(placeName(error.place)).append("\r\n");
  return line;
}
