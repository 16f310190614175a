// Files as the rest of the program holds them: owned handles that close themselves, and whose
// failures stop the run with their error number. Above this layer no code calls the platform's
// file calls itself.
#ifndef NETDELT_BASE_FILE_H_
#define NETDELT_BASE_FILE_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "platform/platform.h"

// An open file that is closed when its owner goes away, also while a stop unwinds.
struct File {
  platform::FileHandle handle;
  std::string name;

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();
};

// Stops the run with error 64 for an empty name or one holding "*" or "?".
void refuseBadFileName(const std::string& name, Place place);

// Opens `name` or stops the run (error 64 for an empty name or one holding "*" or "?").
File openFileOrStop(const std::string& name, platform::OpenMode mode, Place place);

// Opens `name` for reading, as openFileOrStop does, and checks that it is the plain file `looked`
// that a look at the name found before: another file put under the name in the meantime (a
// link planted, a file swapped in) stops the run with error 70 before a byte of it is read.
File openCheckedOrStop(const std::string& name, const platform::FileIdentity& looked, Place place);

// Stops the run with error 70 unless the open `file` is the one a look at its name found.
void refuseAnotherFile(const File& file, const platform::FileIdentity& looked, Place place);

// Opens the plain file `name` for reading, to look at what it is (or, for netdelt-dump, to list
// it); false when it cannot be opened (missing, not a plain file, not readable, as
// platform::systemReason words it), which then counts as "not such a file". The name is taken
// as it is: "*" and "?" are not refused.
bool openToLookAt(const std::string& name, File& file);

// Closes the file or stops the run.
void closeFileOrStop(File& file, Place place);

// The file's length in bytes (0 for a device).
std::uint64_t fileSizeOrStop(const File& file, Place place);

// Pushes the file's contents to the storage device or stops the run.
void syncFileOrStop(const File& file, Place place);

// Starts the write-back of the file's bytes written so far, while the run goes on, when the
// `size` bytes at `offset`, written just now, complete a stretch of 512 KB: its sync then waits
// for less. Asking for few, large write-backs costs less than one for each piece written. A hint
// that cannot fail.
void startWriteBack(const File& file, std::uint64_t offset, std::size_t size);

// Starts the write-back of a file of `size` bytes, all written, that is too small for a stretch:
// its sync, made after another file's, finds it on its way.
void startWriteBackOfTheRest(const File& file, std::uint64_t size);

// Reads up to `size` bytes at the current position; gives the count, 0 at the end of the file.
std::size_t readOrStop(const File& file, void* buffer, std::size_t size, Place place);

// Reads up to `size` bytes at `offset`; gives the count, short only at the end of the file.
std::size_t readAtOrStop(const File& file, std::uint64_t offset, void* buffer, std::size_t size,
                         Place place);

// Writes all `size` bytes at `offset` or stops the run.
void writeAtOrStop(const File& file, std::uint64_t offset, const void* buffer, std::size_t size,
                   Place place);

// The identity of the open file, the same under every name and link.
platform::FileIdentity identityOrStop(const File& file, Place place);

// The identity of the plain file that `name` leads to; false when it leads to none.
bool identityOfNamedFile(const std::string& name, platform::FileIdentity& identity);

// The permission bits (and owner and group) of the open file, and giving them to another.
platform::FileAccess accessOrStop(const File& file, Place place);
void setAccessOrStop(const File& file, const platform::FileAccess& access, Place place);

// What `name` denotes, links not followed.
platform::PathKind pathKindOf(const std::string& name);

// What `name` leads to, links followed (Missing for a link that leads nowhere).
platform::PathKind targetKindOf(const std::string& name);

// Where the symbolic link `name` points; false when `name` is no symbolic link.
bool linkTargetOf(const std::string& name, std::string& target);

// The access of the file `name` leads to; false when it leads to none.
bool accessOfNamedFile(const std::string& name, platform::FileAccess& access);

// Deletes the file `name` or stops the run.
void removeFileOrStop(const std::string& name, Place place);

// Gives `from` the name `to` in one atomic step, or stops the run naming `to`.
void replaceFileOrStop(const std::string& from, const std::string& to, Place place);

// Pushes the directory that holds `name` to the disk, so that its renames survive a power loss.
void syncDirectoryOrStop(const std::string& name, Place place);

// The entries of `directory` ("" for the current one) in the system's order, or a stop that
// names it as `shownName`.
std::vector<platform::DirectoryEntry> listDirectoryOrStop(const std::string& directory, const std::string& shownName,
                                                          Place place);

// Up to `size` bytes from the start of the file `name`, for looking at what a file is: false
// when it cannot be opened or read, else `head` holds what the file has, up to `size` bytes.
bool readFileHeadIfReadable(const std::string& name, std::size_t size, std::string& head);

// The time the contents of the file `name` leads to last changed, links followed; false when
// the system cannot tell it.
bool modificationTimeOf(const std::string& name, platform::FileTime& time);

// The first bytes of an open file, held for reading: mapped where the system maps files (read
// where they lie, with no copy), else read into memory once. Let go of when the owner goes away.
struct FileBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  platform::FileMapping mapping;          // when mapped
  std::unique_ptr<unsigned char[]> copy;  // when read
  bool cutShort = false;                  // read: the file gave fewer bytes (the rest are zeros)

  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  ~FileBytes();
};

// The first `size` bytes of the file, mapped or read. A read that fails stops the run.
FileBytes holdFileBytes(const File& file, std::size_t size, Place place);

// True when bytes read from `bytes` may not be all the file's: `file`, which they were taken
// from, was cut short by another program, before the read or (mapped) since, and the bytes it
// lost read as zeros. A look at the file's length that fails stops the run.
bool fileBytesLost(const File& file, const FileBytes& bytes, Place place);

// Lets the memory of [offset, offset + size) of mapped bytes go until they are read again: they
// come back from the file. Bytes read into memory stay.
void releaseFileBytes(const FileBytes& bytes, std::size_t offset, std::size_t size);

// A text file written through a buffer, flushed by closeText. A stop that unwinds past it drops
// what is buffered: the file is a temporary copy, which the stop removes.
struct TextWriter {
  File file;
  std::unique_ptr<char[]> buffer;  // made when the first line comes; grows for a longer line
  std::size_t capacity = 0;
  std::size_t used = 0;            // bytes of `buffer` not yet handed to the file
  std::uint64_t written = 0;       // bytes handed to the file

  TextWriter() = default;
  TextWriter(TextWriter&& other) noexcept;
  TextWriter& operator=(TextWriter&& other) noexcept;
};

// Appends `text` and CR LF.
void writeTextLine(TextWriter& writer, std::string_view text, Place place);

// Makes room for `size` more bytes in the writer's buffer.
void growTextBuffer(TextWriter& writer, std::size_t size);

// A line put together in the writer's buffer: pieces appended one after the other, then
// endTextLine. Nothing reaches the file before the line's end. A report line is a dozen pieces,
// so the common case is a copy and no call.
inline void appendText(TextWriter& writer, std::string_view text) {
  if (writer.capacity - writer.used < text.size()) growTextBuffer(writer, text.size());
  if (!text.empty()) std::memcpy(writer.buffer.get() + writer.used, text.data(), text.size());
  writer.used += text.size();
}
void appendNumber(TextWriter& writer, std::int32_t number);

// The size of the pieces a TextWriter hands to its file: past it, a line's end hands them over.
inline constexpr std::size_t kTextPieceSize = 64 * 1024;

// Hands the buffer's whole pieces to the file and keeps the rest, less than a piece, for the next
// lines: a file written in whole pieces reaches the disk faster at its sync than one written in
// pieces of odd lengths.
void flushWholePieces(TextWriter& writer, Place place);

// Ends the line put together with CR LF (as writeTextLine ends its line). In line: a report
// ends a line for every node it tells of.
inline void endTextLine(TextWriter& writer, Place place) {
  appendText(writer, "\r\n");
  if (writer.used >= kTextPieceSize) flushWholePieces(writer, place);
}

// Hands everything buffered to the file.
void flushText(TextWriter& writer, Place place);

// Flushes and closes.
void closeText(TextWriter& writer, Place place);

#endif  // NETDELT_BASE_FILE_H_
