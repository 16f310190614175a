/*
 * Wraps the platform's file calls in owning objects and turns their error numbers into stops. A
 * File owns one handle, FileBytes owns a mapping or a copy in memory, and a TextWriter gathers
 * text in a buffer in front of its File. The functions that take a Place pass the platform's
 * result through check, which throws on anything but 0, while the looking functions hand back a
 * bool or a kind instead. Text goes from the append functions into the buffer, leaves it in whole
 * pieces at line ends, and needs closeText at the end for what remains.
 */
#include "base/file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

namespace {

// Zero means success; another result becomes the number of the stop, with `name` as the file it
// tells of.
void check(int result, Place place, const std::string& name) {
  if (result != 0) fatalFileError(result, place, name);
}

}  // namespace

// The source is left with a default handle, so that its destructor does not close the file that
// now belongs here.
File::File(File&& other) noexcept
    : handle(std::exchange(other.handle, platform::FileHandle{})), name(std::move(other.name)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The handle held so far has to be closed before it is overwritten, or nothing would own it
    // any more. The result is dropped because a noexcept function cannot stop the run.
    platform::closeFile(handle);
    handle = std::exchange(other.handle, platform::FileHandle{});
    name = std::move(other.name);
  }
  return *this;
}

// A failed close goes unreported here: a throw from a destructor, above all while a stop unwinds,
// would end the process. Where the failure matters, closeFileOrStop comes first.
File::~File() { platform::closeFile(handle); }

// `data` points into the mapping or into the copy. Moving either one leaves the bytes at their
// address, so the pointer stays good in the new owner, and the source ends with no bytes.
FileBytes::FileBytes(FileBytes&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      size(std::exchange(other.size, 0)),
      mapping(std::exchange(other.mapping, platform::FileMapping{})),
      copy(std::move(other.copy)),
      cutShort(other.cutShort) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    // Only the mapping has to be let go by hand; the assignment to `copy` below frees the old copy
    // itself.
    platform::unmap(mapping);
    data = std::exchange(other.data, nullptr);
    size = std::exchange(other.size, 0);
    mapping = std::exchange(other.mapping, platform::FileMapping{});
    copy = std::move(other.copy);
    cutShort = other.cutShort;
  }
  return *this;
}

FileBytes::~FileBytes() { platform::unmap(mapping); }

FileBytes holdFileBytes(const File& file, std::size_t size, Place place) {
  FileBytes bytes;
  bytes.size = size;
  // An empty file gets neither mapping nor copy: `data` stays null, and a caller must look at
  // `size` before reading through it.
  if (size == 0) return bytes;
  if (platform::mapForReading(file.handle, size, bytes.mapping)) {
    bytes.data = bytes.mapping.bytes;
    return bytes;
  }
  // The new array is not initialized, so whatever the reads below leave unfilled has to be zeroed
  // before anyone sees it.
  bytes.copy.reset(new unsigned char[size]);
  // In 64 KB pieces at offsets that are multiples of it, as the file's pages lie.
  constexpr std::size_t kPiece = 64 * 1024;
  std::size_t got = 0;
  // A size of 150000 is read as 65536, 65536 and 18928 bytes.
  for (std::size_t offset = 0; offset < size; offset += kPiece) {
    const std::size_t piece = std::min(kPiece, size - offset);
    const std::size_t read = readAtOrStop(file, offset, bytes.copy.get() + offset, piece, place);
    got += read;
    // A short read means the end of the file, so there is nothing to fetch for later offsets, and
    // `got` counts an unbroken run from the start.
    if (read < piece) break;
  }
  if (got < size) {
    std::memset(bytes.copy.get() + got, 0, size - got);
    bytes.cutShort = true;
  }
  bytes.data = bytes.copy.get();
  return bytes;
}

bool fileBytesLost(const File& file, const FileBytes& bytes, Place place) {
  // The two forms lose bytes at different times: a copy is settled once it has been read, so its
  // flag is enough, while a mapping can lose bytes for as long as it is held. The question
  // therefore belongs after the mapped bytes were used, not before.
  if (bytes.cutShort) return true;
  if (bytes.mapping.bytes == nullptr) return false;
  // A page the file no longer has raised a fault, which the platform made a page of zeros; the
  // bytes past a shorter end within its last page read as zeros with no fault at all.
  return platform::mappedBytesLost() || fileSizeOrStop(file, place) < bytes.size;
}

void releaseFileBytes(const FileBytes& bytes, std::size_t offset, std::size_t size) {
  platform::releaseMappedPages(bytes.mapping, offset, size);
}

void refuseBadFileName(const std::string& name, Place place) {
  if (name.empty() || name.find_first_of("*?") != std::string::npos) {
    fatalFileError(errors::BadFileName, place, name);
  }
}

File openFileOrStop(const std::string& name, platform::OpenMode mode, Place place) {
  refuseBadFileName(name, place);
  File file;
  // The handle is opened straight into its owner, and `file.name` is set only afterwards, so a
  // failure is told with `name`.
  check(platform::openFile(name, mode, file.handle), place, name);
  file.name = name;
  return file;
}

// The check is made on the open handle, not on the name, so renaming something over the name after
// the open cannot change which file is read. A refusal closes the file as it unwinds.
File openCheckedOrStop(const std::string& name, const platform::FileIdentity& looked, Place place) {
  File file = openFileOrStop(name, platform::OpenMode::Read, place);
  refuseAnotherFile(file, looked, place);
  return file;
}

void refuseAnotherFile(const File& file, const platform::FileIdentity& looked, Place place) {
  if (identityOrStop(file, place) == looked) return;
  fatalFileError(errors::FileInUse, place, file.name, Cause::FileChanged);
}

bool openToLookAt(const std::string& name, File& file) {
  if (platform::openFile(name, platform::OpenMode::Read, file.handle) != 0) return false;
  file.name = name;
  return true;
}

// Unlike the destructor, this makes a failed close stop the run.
void closeFileOrStop(File& file, Place place) { check(platform::closeFile(file.handle), place, file.name); }

std::uint64_t fileSizeOrStop(const File& file, Place place) {
  std::uint64_t size = 0;
  check(platform::fileSize(file.handle, size), place, file.name);
  return size;
}

void syncFileOrStop(const File& file, Place place) {
  check(platform::syncFile(file.handle), place, file.name);
}

namespace {

// Where a file's write-back is started as it grows: every 512 KB. The greatest such point at or
// before `end`.
std::uint64_t writeBackPointBefore(std::uint64_t end) {
  constexpr std::uint64_t kStretch = 512 * 1024;
  // The integer division rounds down: 1300000 gives 2 * 524288 = 1048576.
  return end / kStretch * kStretch;
}

}  // namespace

// A write of 65536 bytes at 500000 ends at 565536, so `from` is 0 and `to` is 524288, and that
// stretch is started. The same write at 0 crosses no point and starts nothing. With writes that
// follow one another, each `from` equals the `to` before it, so no stretch is asked for twice.
void startWriteBack(const File& file, std::uint64_t offset, std::size_t size) {
  const std::uint64_t from = writeBackPointBefore(offset);
  const std::uint64_t to = writeBackPointBefore(offset + size);
  if (to > from) platform::startWriteBack(file.handle, from, static_cast<std::size_t>(to - from));
}

void startWriteBackOfTheRest(const File& file, std::uint64_t size) {
  // Only a file too small for a stretch: a larger one's last stretch started early measured
  // slower (its blocks then join the report's sync).
  if (size > 0 && writeBackPointBefore(size) == 0) platform::startWriteBack(file.handle, 0, static_cast<std::size_t>(size));
}

std::size_t readOrStop(const File& file, void* buffer, std::size_t size, Place place) {
  std::size_t got = 0;
  check(platform::readFile(file.handle, buffer, size, got), place, file.name);
  return got;
}

std::size_t readAtOrStop(const File& file, std::uint64_t offset, void* buffer, std::size_t size,
                         Place place) {
  std::size_t got = 0;
  check(platform::readAt(file.handle, offset, buffer, size, got), place, file.name);
  return got;
}

void writeAtOrStop(const File& file, std::uint64_t offset, const void* buffer, std::size_t size,
                   Place place) {
  check(platform::writeAt(file.handle, offset, buffer, size), place, file.name);
}

platform::FileIdentity identityOrStop(const File& file, Place place) {
  platform::FileIdentity identity;
  check(platform::identityOfOpenFile(file.handle, identity), place, file.name);
  return identity;
}

bool identityOfNamedFile(const std::string& name, platform::FileIdentity& identity) {
  return platform::identityOfName(name, identity);
}

platform::FileAccess accessOrStop(const File& file, Place place) {
  platform::FileAccess access;
  check(platform::accessOfOpenFile(file.handle, access), place, file.name);
  return access;
}

void setAccessOrStop(const File& file, const platform::FileAccess& access, Place place) {
  check(platform::setAccessOfOpenFile(file.handle, access), place, file.name);
}

platform::PathKind pathKindOf(const std::string& name) { return platform::pathKind(name); }

platform::PathKind targetKindOf(const std::string& name) { return platform::targetKind(name); }

bool linkTargetOf(const std::string& name, std::string& target) { return platform::linkTarget(name, target); }

bool accessOfNamedFile(const std::string& name, platform::FileAccess& access) {
  return platform::accessOfName(name, access);
}

void removeFileOrStop(const std::string& name, Place place) {
  check(platform::removeFile(name), place, name);
}

void replaceFileOrStop(const std::string& from, const std::string& to, Place place) {
  check(platform::replaceFile(from, to), place, to);
}

void syncDirectoryOrStop(const std::string& name, Place place) {
  check(platform::syncDirectoryOf(name), place, name);
}

std::vector<platform::DirectoryEntry> listDirectoryOrStop(const std::string& directory, const std::string& shownName,
                                                          Place place) {
  std::vector<platform::DirectoryEntry> entries;
  check(platform::listDirectory(directory, entries), place, shownName);
  return entries;
}

bool readFileHeadIfReadable(const std::string& name, std::size_t size, std::string& head) {
  head.clear();
  platform::FileHandle file;
  if (platform::openFile(name, platform::OpenMode::Read, file) != 0) return false;
  // The string is first made long enough to be read into, then cut to the count that arrived; a
  // failed read leaves it empty.
  head.resize(size);
  std::size_t got = 0;
  int result = platform::readAt(file, 0, head.data(), head.size(), got);
  platform::closeFile(file);
  head.resize(result == 0 ? got : 0);
  return result == 0;
}

bool modificationTimeOf(const std::string& name, platform::FileTime& time) {
  return platform::modificationTimeOfName(name, time) == 0;
}

// The counters are zeroed along with the buffer's departure. A source that kept its capacity would
// let the next append copy through a null pointer.
TextWriter::TextWriter(TextWriter&& other) noexcept
    : file(std::move(other.file)),
      buffer(std::move(other.buffer)),
      capacity(std::exchange(other.capacity, 0)),
      used(std::exchange(other.used, 0)),
      written(std::exchange(other.written, 0)) {}

TextWriter& TextWriter::operator=(TextWriter&& other) noexcept {
  if (this != &other) {
    // This closes the file held so far, and the text still buffered for it is dropped, so
    // closeText has to come first where that text matters.
    file = std::move(other.file);
    buffer = std::move(other.buffer);
    capacity = std::exchange(other.capacity, 0);
    used = std::exchange(other.used, 0);
    written = std::exchange(other.written, 0);
  }
  return *this;
}

// A first line of 10 bytes gives 65536 + 4096 = 69632 bytes, and the next growth at least 139264.
// Doubling keeps the copying small over many growths. The writer changes only after the new buffer
// is made, so a failed allocation leaves it as it was.
void growTextBuffer(TextWriter& writer, std::size_t size) {
  // The first line brings the usual size, room for a line past the flushing point included; a
  // longer line gets what it needs, in one step.
  std::size_t capacity = std::max({writer.used + size, 2 * writer.capacity, kTextPieceSize + 4096});
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (writer.used > 0) std::memcpy(grown.get(), writer.buffer.get(), writer.used);
  writer.buffer = std::move(grown);
  writer.capacity = capacity;
}

void writeTextLine(TextWriter& writer, std::string_view text, Place place) {
  // Room for the text and its CR LF is made at once, so that one line grows the buffer at most
  // once. `text` must not point into this buffer, which growing frees.
  if (writer.capacity - writer.used < text.size() + 2) growTextBuffer(writer, text.size() + 2);
  appendText(writer, text);
  endTextLine(writer, place);
}

void appendNumber(TextWriter& writer, std::int32_t number) {
  // digits10 is 9 for 32 bits, so this is 11, the length of "-2147483648". With that much room
  // std::to_chars cannot fail, and its error code needs no look.
  constexpr std::size_t kMost = std::numeric_limits<std::int32_t>::digits10 + 2;  // digits and sign
  if (writer.capacity - writer.used < kMost) growTextBuffer(writer, kMost);
  // Taken after the growth, which may have put another buffer in place.
  char* start = writer.buffer.get() + writer.used;
  writer.used += static_cast<std::size_t>(std::to_chars(start, start + kMost, number).ptr - start);
}

void flushWholePieces(TextWriter& writer, Place place) {
  // With 70000 bytes buffered, 65536 go to the file and 4464 move to the front of the buffer.
  const std::size_t whole = writer.used / kTextPieceSize * kTextPieceSize;
  check(platform::writeFile(writer.file.handle, writer.buffer.get(), whole), place, writer.file.name);
  // The pieces go to the disk while the run writes the next ones.
  startWriteBack(writer.file, writer.written, whole);
  // Advanced only after the write-back call, which needs the offset where these pieces began.
  // `written` is that offset as long as the file is written from its start.
  writer.written += whole;
  const std::size_t rest = writer.used - whole;
  if (rest > 0) std::memmove(writer.buffer.get(), writer.buffer.get() + whole, rest);
  writer.used = rest;
}

void flushText(TextWriter& writer, Place place) {
  // Also covers a writer that never got a line and so has no buffer.
  if (writer.used == 0) return;
  check(platform::writeFile(writer.file.handle, writer.buffer.get(), writer.used), place, writer.file.name);
  writer.written += writer.used;
  // The buffer keeps its size for the next lines.
  writer.used = 0;
}

// The flush has to come before the close, which takes away the handle it writes to. TextWriter has
// no destructor that flushes, so a writer that is merely dropped loses its last lines.
void closeText(TextWriter& writer, Place place) {
  flushText(writer, place);
  closeFileOrStop(writer.file, place);
}
