#include "dump/data_file_listing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/default_names.h"
#include "base/fatal_error.h"
#include "database/node_record.h"
#include "dump/dump_exit.h"
#include "dump/standard_output.h"

namespace {

constexpr const char* kDefaultName = "netdelt.dat";

// Lines are handed to standard output in batches of about this size.
constexpr std::size_t kBatchBytes = 64 * 1024;

std::string reason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

int cannotWrite(int error) {
  return failWith(dump_exit::CannotWrite,
                  "cannot write the listing: " + reason(error) + "; check where standard output goes");
}

std::string wholeRecordsListed(std::size_t records) {
  if (records == 0) return "there is no whole record";
  if (records == 1) return "the 1 whole record is";
  return "the " + std::to_string(records) + " whole records are";
}

// What a name that is not a plain file leads to, in words; empty for a plain file, and for a
// name whose kind cannot be told (the open that follows gives the system's reason then).
std::string otherKind(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code unknown;
  switch (fs::status(name, unknown).type()) {
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "";
  }
}

// Closes the file on every way out of listDataFile. Only read from, so closing cannot lose data.
struct ClosesFile {
  std::FILE* file;
  ~ClosesFile() { std::fclose(file); }
};

}  // namespace

int listDataFile(const DumpOptions& options) {
  std::string name;
  if (options.file) {
    name = *options.file;
  } else {
    try {
      name = resolveDefaultName(kDefaultName);
    } catch (const FatalError& error) {
      // The directory could not be listed, so an existing NETDELT.DAT may not have been seen.
      return failWith(dump_exit::CannotRead, "cannot list the current directory to look for " +
                                                 quotedName(kDefaultName) + " (error " +
                                                 std::to_string(error.number) + "); name the data file");
    }
  }

  // A pipe would hold the open until something writes to it, and a device may never end:
  // neither is a data file, as netdelt itself refuses them.
  if (std::string kind = otherKind(name); !kind.empty()) {
    return failWith(dump_exit::CannotRead, "cannot open " + quotedName(name) + ": it is " + kind +
                                               ", not a plain file; name the data file itself");
  }

  // "rb": reading only. The file is never created, locked or written; a data file that
  // netdelt is busy with can be looked at all the same.
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    const int error = errno;
    return failWith(dump_exit::CannotRead,
                    "cannot open " + quotedName(name) + ": " + reason(error) +
                        "; name a data file you may read, or run in the net's directory");
  }
  ClosesFile closes{file};

  std::string lines = listingHeader(options.style.format);
  std::size_t records = 0;
  std::size_t piece = 0;
  for (;;) {
    RecordBytes bytes;
    errno = 0;
    std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    if (got == bytes.size()) {
      appendRecordLine(lines, ++records, decodeRecord(bytes.data()), options.style);
      if (lines.size() >= kBatchBytes) {
        if (int error = writeStandardOutput(lines)) return cannotWrite(error);
        lines.clear();
      }
      continue;
    }
    if (std::ferror(file)) {
      const int error = errno;
      return failWith(dump_exit::CannotRead, "cannot read " + quotedName(name) + ": " + reason(error) +
                                                 "; check the file and the disk it is on");
    }
    piece = got;
    break;
  }
  if (int error = writeStandardOutput(lines)) return cannotWrite(error);
  if (int error = flushStandardOutput()) return cannotWrite(error);

  if (piece != 0) {
    std::size_t length = records * RecordSize + piece;
    return failWith(dump_exit::NotWholeRecords,
                    quotedName(name) + " is " + std::to_string(length) + " bytes, not whole " +
                        std::to_string(RecordSize) + "-byte records: the last " + std::to_string(piece) +
                        " bytes are a piece of a record and are not listed (" + wholeRecordsListed(records) +
                        "); check that it is a NETDELT data file");
  }
  return dump_exit::Listed;
}
