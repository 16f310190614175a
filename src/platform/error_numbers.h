// The numbered errors with which a run can stop, as the fatal report shows them and as the
// process's exit status carries them.
#ifndef NETDELT_PLATFORM_ERROR_NUMBERS_H_
#define NETDELT_PLATFORM_ERROR_NUMBERS_H_

namespace errors {

constexpr int IllegalFunctionCall = 5;  // a line lacks the commas around a field
constexpr int Overflow = 6;             // a number out of the range it is converted to
constexpr int OutOfMemory = 7;
constexpr int BadTableSize = 9;         // the node index cannot be made for this data file
constexpr int FileNotFound = 53;
constexpr int DeviceFault = 57;
constexpr int FileExists = 58;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;        // a line read where the file has none left
constexpr int BadRecordNumber = 63;
constexpr int BadFileName = 64;         // empty, or holding "*" or "?"
constexpr int TooManyFiles = 67;
constexpr int PermissionDenied = 70;    // sharing, locking, write-protected medium
constexpr int DiskNotReady = 71;        // a drive with no medium in it
constexpr int DiskMediaError = 72;      // a bad sector, a failed checksum on the medium
constexpr int RenameAcrossDisks = 74;
constexpr int PathFileAccess = 75;      // access denied, a directory where a file belongs
constexpr int PathNotFound = 76;

}  // namespace errors

#endif  // NETDELT_PLATFORM_ERROR_NUMBERS_H_
