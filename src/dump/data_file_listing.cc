#include "dump/data_file_listing.h"

#include <cstddef>
#include <string>
#include <vector>

#include "base/default_names.h"
#include "base/fatal_error.h"
#include "base/file.h"
#include "database/node_record.h"
#include "dump/dump_exit.h"
#include "dump/standard_output.h"
#include "platform/platform.h"

namespace {

// Lines are handed to standard output in batches of about this size.
constexpr std::size_t kBatchBytes = 64 * 1024;

// The file is read this many bytes at a time: 64 records.
constexpr std::size_t kReadBytes = 64 * RecordSize;

int cannotWrite(const std::string& reason) {
  return failWith(dump_exit::CannotWrite,
                  "cannot write the listing: " + reason + "; check where standard output goes");
}

std::string wholeRecordsListed(std::size_t records) {
  if (records == 0) return "there is no whole record";
  if (records == 1) return "the 1 whole record is";
  return "the " + std::to_string(records) + " whole records are";
}

// What a name that is not a plain file leads to, in words; empty for a plain file, and for a
// name whose kind cannot be told (the open that follows gives the system's reason then).
std::string otherKind(const std::string& name) {
  switch (targetKindOf(name)) {
    case platform::PathKind::Directory:
      return "a directory";
    case platform::PathKind::Pipe:
      return "a pipe";
    case platform::PathKind::Device:
      return "a device";
    case platform::PathKind::Socket:
      return "a socket";
    default:
      return "";
  }
}

}  // namespace

int listDataFile(const DumpOptions& options) {
  std::string name;
  const std::string sought = options.file ? *options.file : kDefaultDataFileName;
  try {
    // A typed name is found in any letter case, as netdelt finds its D value: net123.dat is the
    // NET123.DAT from a DOS disk. Windows finds any case by itself.
    if (!options.file) {
      name = resolveDefaultName(kDefaultDataFileName);
    } else {
      name = platform::namesIgnoreCase() ? sought : resolveNameInAnyCase(sought, Place::ResolveNameInAnyCase);
    }
  } catch (const FatalError& error) {
    // The directory could not be listed, so a file of the name in other letters may not have been seen.
    return failWith(dump_exit::CannotRead, "cannot list the current directory to look for " + quotedName(sought) +
                                               " (error " + std::to_string(error.number) + "); name the data file");
  }

  // A pipe would hold the open until something writes to it, and a device may never end:
  // neither is a data file, as netdelt itself refuses them.
  if (std::string kind = otherKind(name); !kind.empty()) {
    return failWith(dump_exit::CannotRead, "cannot open " + quotedName(name) + ": it is " + kind +
                                               ", not a plain file; name the data file itself");
  }

  // Reading only, the name as typed. The file is never created, locked or written; a data
  // file that netdelt is busy with can be looked at all the same.
  File file;
  if (!openToLookAt(name, file)) {
    return failWith(dump_exit::CannotRead,
                    "cannot open " + quotedName(name) + ": " + platform::systemReason() +
                        "; name a data file you may read, or run in the net's directory");
  }

  std::string lines = listingHeader(options.style.format);
  std::size_t records = 0;
  std::vector<unsigned char> bytes;  // read and not listed yet: a piece of a record between two reads
  for (;;) {
    const std::size_t kept = bytes.size();
    bytes.resize(kept + kReadBytes);
    std::size_t got = 0;
    try {
      got = readOrStop(file, bytes.data() + kept, kReadBytes, Place::OpenDataFile);
    } catch (const FatalError&) {
      const std::string reason = platform::systemReason();
      return failWith(dump_exit::CannotRead, "cannot read " + quotedName(name) + ": " + reason +
                                                 "; check the file and the disk it is on");
    }
    bytes.resize(kept + got);
    if (got == 0) break;
    std::size_t at = 0;
    for (; bytes.size() - at >= RecordSize; at += RecordSize) {
      appendRecordLine(lines, ++records, decodeRecord(bytes.data() + at), options.style);
      if (lines.size() >= kBatchBytes) {
        if (std::string reason = writeStandardOutput(lines); !reason.empty()) return cannotWrite(reason);
        lines.clear();
      }
    }
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  if (std::string reason = writeStandardOutput(lines); !reason.empty()) return cannotWrite(reason);

  if (!bytes.empty()) {
    const std::size_t piece = bytes.size();
    std::size_t length = records * RecordSize + piece;
    return failWith(dump_exit::NotWholeRecords,
                    quotedName(name) + " is " + std::to_string(length) + " bytes, not whole " +
                        std::to_string(RecordSize) + "-byte records: the last " + std::to_string(piece) +
                        " bytes are a piece of a record and are not listed (" + wholeRecordsListed(records) +
                        "); check that it is a NETDELT data file");
  }
  return dump_exit::Listed;
}
