// The two ways a run stops before its normal end. Both unwind to main, so that every open file
// is flushed and closed by its owner before the process ends.
#ifndef NETDELT_BASE_FATAL_ERROR_H_
#define NETDELT_BASE_FATAL_ERROR_H_

#include <cstdint>
#include <optional>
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
};

// The name the Error line prints for `place`.
const char* placeName(Place place);

// What went wrong, where the error number alone does not say it: each cause has its own words.
// A stop of cause FileOperation is told by its number and its file.
enum class Cause {
  FileOperation,
  MemoryRanOut,            // the program's memory, not a file's operation
  // The net's source.
  NoSuchLine,              // the search for `sought` reached the end of the data
  NetIsRegion,             // `lineNumber` begins "Region,NET,"
  NetNotInZone,            // the next zone begins at `lineNumber`, before the net's Host line
  ListEndsInsideNet,       // no ";" line and no end mark after line `lineNumber`
  NoNodeNumber,            // the entry has fewer than two commas
  TooFewCommas,            // the entry has fewer than five
  NumberBeyondAnyRange,    // the node number is no number that fits in 32 bits
  NodeNumberOutOfRange,    // the node number is outside 0 to 65535
  NetTooLongForTitle,
  // The data file.
  LinkLeadsNowhere,
  ForeignStatusByte,       // record `recordNumber` has status byte `statusByte`
  AllBytesZero,            // all `bytes` bytes
  ShorterThanRecord,       // `bytes` long
  MoreRecordsThanAllowed,  // `records` of them
  DataFileShort,           // it gave fewer bytes than its length
  // Any file.
  FileChanged,             // another file took its name while the run looked at it
  ReportLooksLikeDataFile, // `records` of them
  TemporaryFileThere,
  TemporaryNotPlainFile,
  FileOfTheRun,            // `file`, the `role` named as `given`, is a file the run uses: `other`
  ReportIsDataFile,        // `other` is the data file's name
  ReportIsBackup,          // `other` is the backup's name
  LockStillHeld,
};

// Which of the two files the run writes a stop is about, where it tells.
enum class FileRole { None, DataFile, Report };

// What the first bytes of the net's source say it is, when it is no text.
enum class SourceKind { Text, Zip, Rar, SevenZip, Gzip, Arj, Lha, Arc };

// How a nodelist file ends: whole lists end with an end-of-file mark, or at least with a line
// end, and give the check number their first line states; a download cut short, or padded out
// with NULs to its size, does neither.
struct ListEnding {
  bool endMark = false;           // a Ctrl-Z ends the data
  bool lastLineEnded = true;      // the data ends with a CR or LF (or holds no byte)
  std::int64_t lines = 0;         // as the line reader counts them, up to the end of the data
  bool checkNumberWrong = false;  // the first line states a check number that the lines do not give
};

// A numbered failure of a file or text operation, with its cause and the facts that whoever
// stopped the run knew; the run turns them into words once (`detail`), with its own settings.
struct FatalError {
  int number = 0;
  Place place = Place::Memory;
  std::string file = {};         // the file the failing operation was about, when there is one
  std::string detail = {};       // the words, put in by the run from what follows
  std::int64_t lineNumber = 0;   // of the source line in hand, from 1; 0 when there is none
  std::string line = {};         // that line
  std::string sought = {};       // the start of the line a search was looking for
  Cause cause = Cause::FileOperation;
  FileRole role = FileRole::None;
  std::string given = {};        // `file` as the command line gave it
  std::string other = {};        // the name `file` collides with
  std::int64_t records = 0;
  std::int64_t bytes = 0;
  std::int64_t recordNumber = 0;
  int statusByte = 0;
  SourceKind sourceKind = SourceKind::Text;
  std::optional<ListEnding> ending = {};  // how the source ends, where the stop looked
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

// The same for a failure whose cause says more than its number.
[[noreturn]] void fatalFileError(int number, Place place, const std::string& file, Cause cause);

// Ends the run at once with exit status `status`; nothing more is printed on standard output.
[[noreturn]] void endRun(int status, const std::string& detail = "");

// The one line that reports a fatal error: "Error", the number, the place, CR LF.
std::string fatalReportLine(const FatalError& error);

#endif  // NETDELT_BASE_FATAL_ERROR_H_
