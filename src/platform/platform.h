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

// Writes the bytes to standard output / standard error in one request; failures are ignored.
void writeStdout(const std::string& bytes);
void writeStderr(const std::string& bytes);

// An open file. `handle` is the system's descriptor; -1 when closed.
struct FileHandle {
  std::intptr_t handle = -1;
  bool isOpen() const { return handle != -1; }
};

// How a file is opened. Read and ReadWriteCreate accept only a plain file (links followed):
// a directory, a device or a pipe is refused with error 75, and the open never blocks.
enum class OpenMode {
  Read,              // existing file, reading only
  ReadWriteCreate,   // reading and writing, created empty when missing
  WriteTruncate,     // writing only, created when missing, emptied when present
  CreateNewNoFollow, // writing and reading, the name must not exist (no link is followed)
};

// Opens `name`; on success returns 0 and sets `file`.
int openFile(const std::string& name, OpenMode mode, FileHandle& file);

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

// Who may do what with a file: on POSIX its permission bits, owner and group; on Windows its
// read-only, hidden, system and archive attributes.
struct FileAccess {
  std::uint32_t mode = 0;
  std::int64_t owner = -1;
  std::int64_t group = -1;
};
int accessOfOpenFile(FileHandle file, FileAccess& access);

// Gives `file` the access of another file: the permission bits always, the owner and group
// where this process may set them.
int setAccessOfOpenFile(FileHandle file, const FileAccess& access);

// An exclusive lock on the current directory, held by one process at a time. It leaves no file
// behind and is let go when the process ends, however it ends.
struct DirectoryLock {
  std::intptr_t handle = -1;
  bool isHeld() const { return handle != -1; }
};

// Takes the lock, waiting while another process holds it; error 70 when it is still held after
// `waitSeconds`.
int lockCurrentDirectory(DirectoryLock& lock, double waitSeconds);

// Lets the lock go (a lock not held is left alone).
void unlockDirectory(DirectoryLock& lock);

// What a name in a directory denotes, without following a symbolic link.
enum class PathKind { Missing, Regular, Directory, SymbolicLink, Other };
PathKind pathKind(const std::string& name);

// Deletes the file `name` (a link itself, never its target).
int removeFile(const std::string& name);

// Gives `from` the name `to` in one atomic step, replacing a file (or link) of that name. On
// POSIX the directory is synced after the rename, so the new name survives a power loss; on
// Windows no call makes a rename on one volume durable at once (MOVEFILE_WRITE_THROUGH only
// matters for a copy across volumes), and a sharing violation (a scanner holding `to` open) is
// tried again for about a second. `from` must have been flushed to the disk before.
int replaceFile(const std::string& from, const std::string& to);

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

// Seconds from a fixed moment, never going back; for measuring the run.
double monotonicSeconds();

// Makes the whole pages of the memory [start, start + size) present and writable in one
// request, so that filling them takes no page fault per page. Only a hint: where it cannot be
// done the pages come one fault at a time when first written, as they would.
void prepareMemory(void* start, std::size_t size);

// The local date and time of day.
struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
LocalTime localTime();

}  // namespace platform

#endif  // NETDELT_PLATFORM_PLATFORM_H_
