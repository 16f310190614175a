// The numbered errors with which a run can stop, as the fatal report shows them and as the
// process's exit status carries them. The numbers are the ones DOS programs of this kind
// reported, which scripts and users already know; the names say the condition.
#ifndef NETDELT_PLATFORM_ERROR_NUMBERS_H_
#define NETDELT_PLATFORM_ERROR_NUMBERS_H_

namespace errors {

constexpr int MissingField = 5;         // a line of the section lacks the commas around a field
constexpr int NumberOutOfRange = 6;     // a number outside the range it must lie in
constexpr int OutOfMemory = 7;
constexpr int UnusableDataFile = 9;     // a data file of part of a record, or of too many records
constexpr int FileNotFound = 53;
constexpr int DeviceFault = 57;
constexpr int FileExists = 58;
constexpr int DiskFull = 61;
constexpr int UnexpectedEnd = 62;       // a line read where the file has none left
constexpr int TooManyRecords = 63;      // more records than a data file may hold
constexpr int BadFileName = 64;         // empty, or holding "*" or "?"
constexpr int NoFreeHandle = 67;
constexpr int FileInUse = 70;           // sharing, locking, another run, a write-protected medium
constexpr int DiskNotReady = 71;        // a drive with no medium in it
constexpr int MediaError = 72;          // a bad sector, a failed checksum on the medium
constexpr int RenameAcrossDrives = 74;
constexpr int AccessDenied = 75;        // access denied, a directory or device where a file belongs
constexpr int PathNotFound = 76;

}  // namespace errors

#endif  // NETDELT_PLATFORM_ERROR_NUMBERS_H_
