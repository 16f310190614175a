// The operating system's services, as NETDELT uses them: console output, files, directory
// listing, the clocks and process exit. Everything that differs between POSIX and Windows lives
// behind these declarations; posix.cc and windows.cc are the only two implementations.
//
// Failing calls return one of the program's error numbers (see error_numbers.h), never a raw
// system code, so that callers stay the same on every system.
#ifndef NETDELT_PLATFORM_PLATFORM_H_
#define NETDELT_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Prepares the process: binary standard streams, no signal on a closed pipe.
void initProcess();

// Holds off SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and the console's close)
// for the rest of the process: once the run has begun to put its files in place it finishes and
// ends with its own status, and a signal that came meanwhile dies with the process unseen.
void holdTerminationSignals();

// Writes the bytes to standard output / standard error in one request; 0, or the error number
// of a write that failed, which console lines ignore.
int writeStdout(const std::string& bytes);
int writeStderr(const std::string& bytes);

// An open file. `handle` is the system's descriptor; -1 when closed.
struct FileHandle {
  std::intptr_t handle = -1;
  bool isOpen() const { return handle != -1; }
};

// How a file is opened. Read accepts only a plain file (links followed): a directory, a device
// or a pipe is refused with error 75, and the open never blocks and never takes a terminal as
// the process's own. The only open that creates a file makes it new, under a name that must not
// exist, so that nothing is ever created or written through a name that was looked at before.
enum class OpenMode {
  Read,               // existing file, reading only
  CreateNewNoFollow,  // writing and reading, the name must not exist (no link is followed)
};

// Opens `name`; on success returns 0 and sets `file`. A file that the open creates gets the
// permission bits `permissions` (less the umask) on POSIX from the start; Windows ignores them.
int openFile(const std::string& name, OpenMode mode, FileHandle& file, std::uint32_t permissions = 0666);

// Reads up to `size` bytes at the current position; `got` is 0 at the end of the file.
int readFile(FileHandle file, void* buffer, std::size_t size, std::size_t& got);

// Reads up to `size` bytes at `offset` without moving the position; short only at the end.
int readAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t size, std::size_t& got);

// Writes all `size` bytes at the current position (or at `offset`). A write the system takes
// only in part gives the disk-full error.
int writeFile(FileHandle file, const void* buffer, std::size_t size);
int writeAt(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t size);

// The file's length in bytes; 0 for a character device.
int fileSize(FileHandle file, std::uint64_t& size);

// Pushes the file's contents to the storage device.
int syncFile(FileHandle file);

// Starts writing the `size` bytes at `offset` to the storage device without waiting, so that a
// later syncFile has less left to wait for. Only a hint: nothing is told of a failure, which
// syncFile meets and tells.
void startWriteBack(FileHandle file, std::uint64_t offset, std::size_t size);

// Closes the file (a closed handle is left alone) and marks the handle closed.
int closeFile(FileHandle& file);

// What makes a file the same file under every name and link: device and inode on POSIX,
// volume serial number and file index on Windows.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file.
int identityOfOpenFile(FileHandle file, FileIdentity& identity);

// The identity of the plain file that `name` leads to, links followed; false when the name
// leads to no plain file.
bool identityOfName(const std::string& name, FileIdentity& identity);

// When a file's contents last changed, as the file system keeps it: whole seconds since
// 1970-01-01 UTC (before it: negative) and the nanoseconds within that second, 0 to 999999999.
// Windows keeps it in steps of 100 nanoseconds, FAT in steps of two seconds.
struct FileTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
  auto operator<=>(const FileTime&) const = default;
};

// The modification time of the file `name` leads to, links followed.
int modificationTimeOfName(const std::string& name, FileTime& time);

// Who may do what with a file: on POSIX its permission bits, owner and group; on Windows its
// read-only, hidden, system and archive attributes.
struct FileAccess {
  std::uint32_t mode = 0;
  std::int64_t owner = -1;
  std::int64_t group = -1;
};
int accessOfOpenFile(FileHandle file, FileAccess& access);

// The access of the file that `name` leads to (links followed); false when it leads to none.
bool accessOfName(const std::string& name, FileAccess& access);

// Gives `file`, a new file this process made, the access of another file: the permission bits
// and the owner and group where this process may set them. A file system that keeps no modes
// or owners (FAT) leaves the file as it was made, which is no failure.
int setAccessOfOpenFile(FileHandle file, const FileAccess& access);

// An exclusive lock on a directory, held by one process at a time. It leaves no file behind and
// is let go when the process ends, however it ends.
struct DirectoryLock {
  std::intptr_t handle = -1;
  bool isHeld() const { return handle != -1; }
};

// How an attempt at a directory's lock ended, when it did not fail.
enum class LockOutcome {
  Taken,      // the lock is held now
  StillHeld,  // another process held it for the whole wait
  NotKept,    // the directory's file system takes no locks: nothing keeps two processes apart
};

// Takes the lock on `directory` ("" for the current one; a directory part as splitDirectory
// gives it), waiting up to `waitSeconds` while another process holds it. Returns 0 with the
// outcome, or the error number of a failure of another kind (the directory cannot be opened).
int lockDirectory(const std::string& directory, DirectoryLock& lock, double waitSeconds, LockOutcome& outcome);

// Lets the lock go (a lock not held is left alone).
void unlockDirectory(DirectoryLock& lock);

// What the lock on `directory` is known by: the same for every name of one directory (on Windows
// the lock's own name, on POSIX its device and inode), so that a run takes each lock once and
// every run takes its locks in one order.
std::string directoryLockName(const std::string& directory);

// What a name in a directory denotes, without following a symbolic link. Device is a
// character or block device (on Windows NUL, CON, COM1); Other what no other kind fits.
enum class PathKind { Missing, Regular, Directory, SymbolicLink, Pipe, Device, Socket, Other };
PathKind pathKind(const std::string& name);

// What a name leads to, symbolic links followed: Missing also for a link that leads nowhere
// (a missing target, a loop of links); never SymbolicLink.
PathKind targetKind(const std::string& name);

// 0 when this process may replace the file `name` leads to (links followed) with a new file of
// its own: the file may be written, or, where `name` does not exist, its directory may take a
// new entry. Otherwise the error number an open for writing would give (a read-only file 75, a
// running program's file or a write-protected medium 70, a missing directory 76). Nothing is
// opened.
int mayReplace(const std::string& name);

// Deletes the file `name` (a link itself, never its target).
int removeFile(const std::string& name);

// Gives the plain file that `from` leads to (symbolic links followed) the further name `to`, a
// hard link; `to` must not exist. Returns 0 or the error number. `copyInstead` is set when the
// file system cannot link this file there at all (FAT keeps no hard links, the file that a link
// leads to lies on another file system, it has as many names as it may have), so that a copy
// of its bytes must stand in for the link.
int linkFile(const std::string& from, const std::string& to, bool& copyInstead);

// The text a symbolic link holds (where it points); false when `name` is no symbolic link.
bool linkTarget(const std::string& name, std::string& target);

// Gives `from` the name `to` in one atomic step, replacing a file (or link) of that name. The
// new name is durable only once its directory has been synced (syncDirectoryOf). On Windows a
// sharing violation (a scanner holding `to` open) is tried again for about a second, and is
// error 70, in use, when it lasts. `from` must have been flushed to the disk before.
int replaceFile(const std::string& from, const std::string& to);

// Pushes the directory that holds `name` to the disk, so that a rename in it survives a power
// loss. On Windows no call does this for a rename on one volume (NTFS writes its journal
// within seconds); it does nothing there.
int syncDirectoryOf(const std::string& name);

// One entry of a directory listing.
struct DirectoryEntry {
  std::string name;
  bool regularFile = false;  // an ordinary, visible file (a link to one counts)
};

// Lists `directory` ("" for the current one) in the system's own order, leaving out "." and
// "..". Returns 0, or the error number of a directory that cannot be read to its end.
int listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries);

// Splits a file name into its directory part (with its final separator) and its name part.
void splitDirectory(const std::string& path, std::string& directory, std::string& name);

// True where the file system itself finds a name in any letter case (Windows), so that the
// program need not look for another spelling.
bool namesIgnoreCase();

// The name part `name` as the file system compares it with another, letter case aside: on
// Windows without the trailing dots and blanks that it drops ("netdelt.$$$." is netdelt.$$$);
// elsewhere they are part of the name, and it comes back as it is.
std::string comparableName(const std::string& name);

// The system's own words for why the last failing call of this layer failed, as its C library
// words the system's error code ("No such file or directory"): for netdelt-dump, which shows
// them beside the file it could not open, read or write. "unknown error" when the system gave
// no code.
std::string systemReason();

// True when the last failing call of this layer was refused for want of permission (EACCES or
// EPERM; on Windows, access denied).
bool lastFailureWasPermission();

// The user name of the owner of what `name` leads to (links followed); empty where it cannot be
// told (a missing file, an owner with no name, Windows).
std::string ownerNameOf(const std::string& name);

// The current directory as a full path; empty when it cannot be told.
std::string currentDirectoryPath();

// Seconds from a fixed moment, never going back; for measuring the run.
double monotonicSeconds();

// Makes the whole pages of the memory [start, start + size) present and writable in one
// request, so that filling them takes no page fault per page. Only a hint: where it cannot be
// done the pages come one fault at a time when first written, as they would.
void prepareMemory(void* start, std::size_t size);

// A file's first bytes in memory, mapped for reading: read where the file's pages lie, with no
// copy. `bytes` is null when nothing is mapped.
struct FileMapping {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
};

// Maps the first `size` bytes (at least one) of the open file for reading, its pages made present
// in one request. False where the system does not map the file (Windows here, a file system
// that cannot, a refused request): the caller then reads the bytes instead. A mapped page that
// cannot be read later, because another program cut the file short meanwhile, reads as zeros,
// and mappedBytesLost() is true from then on: the read never ends the process.
bool mapForReading(FileHandle file, std::size_t size, FileMapping& mapping);

// Ends the mapping; nothing when none is made.
void unmap(FileMapping& mapping);

// True once a page of the last mapping made could not be read (its bytes were lost): what was
// read from the mapping since it was made is not all the file's.
bool mappedBytesLost();

// Lets the pages of [offset, offset + size) of the mapping go from the process's memory: they
// are the file's and come back from it when read again. Only a hint.
void releaseMappedPages(const FileMapping& mapping, std::size_t offset, std::size_t size);

// The local date and time of day.
struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
LocalTime localTime();

}  // namespace platform

#endif  // NETDELT_PLATFORM_PLATFORM_H_
