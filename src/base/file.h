// Files as the rest of the program holds them: owned handles that close themselves, and whose
// failures stop the run with their error number.
#ifndef NETDELT_BASE_FILE_H_
#define NETDELT_BASE_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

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

// Opens `name` or stops the run (error 64 for an empty name or one holding "*" or "?").
File openFileOrStop(const std::string& name, platform::OpenMode mode, const char* place);

// Closes the file or stops the run.
void closeFileOrStop(File& file, const char* place);

// The file's length in bytes (0 for a device).
std::uint64_t fileSizeOrStop(const File& file, const char* place);

// Pushes the file's contents to the storage device or stops the run.
void syncFileOrStop(const File& file, const char* place);

// A text file written through a buffer; the buffer is flushed before every close, also when a
// stop unwinds past it.
struct TextWriter {
  File file;
  std::string pending;

  TextWriter() = default;
  TextWriter(TextWriter&&) = default;
  TextWriter& operator=(TextWriter&&) = default;
  ~TextWriter();
};

// Appends `text` and CR LF.
void writeTextLine(TextWriter& writer, std::string_view text, const char* place);

// Hands everything buffered to the file.
void flushText(TextWriter& writer, const char* place);

// Flushes and closes.
void closeText(TextWriter& writer, const char* place);

#endif  // NETDELT_BASE_FILE_H_
