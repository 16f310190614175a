#include "base/file.h"

#include <utility>

#include "platform/error_numbers.h"
#include "base/fatal_error.h"

namespace {

// Past this many buffered bytes a text line goes to the file.
constexpr std::size_t kTextBufferSize = 64 * 1024;

void check(int result, const char* place, const std::string& name) {
  if (result != 0) fatalFileError(result, place, name);
}

}  // namespace

File::File(File&& other) noexcept
    : handle(std::exchange(other.handle, platform::FileHandle{})), name(std::move(other.name)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    platform::closeFile(handle);
    handle = std::exchange(other.handle, platform::FileHandle{});
    name = std::move(other.name);
  }
  return *this;
}

File::~File() { platform::closeFile(handle); }

File openFileOrStop(const std::string& name, platform::OpenMode mode, const char* place) {
  if (name.empty() || name.find_first_of("*?") != std::string::npos) {
    fatalFileError(errors::BadFileName, place, name);
  }
  File file;
  check(platform::openFile(name, mode, file.handle), place, name);
  file.name = name;
  return file;
}

void closeFileOrStop(File& file, const char* place) { check(platform::closeFile(file.handle), place, file.name); }

std::uint64_t fileSizeOrStop(const File& file, const char* place) {
  std::uint64_t size = 0;
  check(platform::fileSize(file.handle, size), place, file.name);
  return size;
}

void syncFileOrStop(const File& file, const char* place) {
  check(platform::syncFile(file.handle), place, file.name);
}

TextWriter::~TextWriter() {
  if (file.handle.isOpen() && !pending.empty()) {
    platform::writeFile(file.handle, pending.data(), pending.size());
  }
}

void writeTextLine(TextWriter& writer, std::string_view text, const char* place) {
  writer.pending += text;
  writer.pending += "\r\n";
  if (writer.pending.size() >= kTextBufferSize) flushText(writer, place);
}

void flushText(TextWriter& writer, const char* place) {
  if (writer.pending.empty()) return;
  int result = platform::writeFile(writer.file.handle, writer.pending.data(), writer.pending.size());
  // Emptied also when the write failed, so that closing while the stop unwinds does not write
  // the same bytes again; the buffer keeps its size for the next lines.
  writer.pending.clear();
  check(result, place, writer.file.name);
}

void closeText(TextWriter& writer, const char* place) {
  flushText(writer, place);
  closeFileOrStop(writer.file, place);
}
