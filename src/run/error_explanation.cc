#include "run/error_explanation.h"

#include <vector>

#include "base/file.h"
#include "database/node_record.h"
#include "platform/error_numbers.h"

namespace {

std::string netText(const RunContext& context) { return context.zone + ":" + context.net; }

// The source file as the user knows it: MAKENL mode reads a converted copy of MAKENL.CTL.
std::string sourceText(const RunContext& context) {
  return context.sourceName.empty() ? std::string(context.makenlMode ? "MAKENL.CTL" : "the nodelist")
                                    : context.sourceName;
}

// "line 12 of NODELIST.001, inside net 2:100," -- the converted MAKENL.CTL has no comment lines,
// so its line numbers are not the control file's.
std::string lineText(const RunContext& context) {
  if (context.makenlMode) return "a line of " + sourceText(context) + ", inside net " + netText(context) + ",";
  return "line " + std::to_string(context.lineNumber) + " of " + sourceText(context) + ", inside net " +
         netText(context) + ",";
}

// What the first bytes of the nodelist say about why no line of it was found.
std::string whatTheSourceIs(const RunContext& context) {
  if (context.sourceName.empty()) return "";
  std::string head = readFileHead(context.sourceName, 64 * 1024);
  auto startsWith = [&head](std::string_view magic, std::size_t at = 0) {
    return head.size() >= at + magic.size() && std::string_view(head).substr(at, magic.size()) == magic;
  };
  const std::string& name = context.sourceName;
  if (startsWith("PK\x03\x04")) return name + " is a zip archive, not a nodelist: unpack it";
  if (startsWith("Rar!")) return name + " is a RAR archive, not a nodelist: unpack it";
  if (startsWith("7z\xbc\xaf\x27\x1c")) return name + " is a 7-Zip archive, not a nodelist: unpack it";
  if (startsWith("\x1f\x8b")) return name + " is compressed with gzip, not a nodelist: unpack it";
  if (startsWith("\x60\xea")) return name + " is an ARJ archive, not a nodelist: unpack it";
  if (startsWith("-lh", 2)) return name + " is an LHA archive, not a nodelist: unpack it";
  if (head.size() > 1 && head[0] == 0x1a && head[1] >= 1 && head[1] <= 20) {
    return name + " is an ARC archive, not a nodelist: unpack it";
  }
  return "";
}

std::string explainPositioning(const RunContext& context) {
  if (std::string archive = whatTheSourceIs(context); !archive.empty()) return archive;
  const std::string& sought = context.sought;
  if (context.makenlMode) {
    return sourceText(context) + " has no line that begins \"Host,\": the net's Host line must be in it";
  }
  if (sought.rfind("Zone,", 0) == 0) {
    return sourceText(context) + " has no line \"" + sought + "\": check the zone of " + netText(context) +
           ", or whether this is the whole nodelist";
  }
  return sourceText(context) + " has no line \"" + sought + "\" after \"Zone," + context.zone +
         ",\": check the net of " + netText(context);
}

// The words for a failing operation on a file, by the error number alone.
std::string explainFileError(int number, const std::string& file) {
  switch (number) {
    case errors::FileNotFound:
      return file + " is not there any more, although it was a moment ago: run again";
    case errors::DeviceFault:
      return "the device failed while reading or writing " + file + " (I/O error): check the disk";
    case errors::FileExists:
      return file + " exists already";
    case errors::DiskFull:
      return "the disk is full (or a file size limit was reached) while writing " + file +
             ": make room and run again";
    case errors::UnexpectedEnd:
      return file + " ended before the line the run needed";
    case errors::BadFileName:
      return "\"" + file + "\" is no file name (it is empty or holds * or ?): put the name right after D or O, "
             "as in Dnet123.dat";
    case errors::NoFreeHandle:
      return "no file handle is free to open " + file + ": close other programs, or raise the limit (ulimit -n)";
    case errors::FileInUse:
      return file + " is in use by another program or locked, or its disk is write-protected: run again once "
             "it is free";
    case errors::DiskNotReady:
      return "the drive of " + file + " is not ready: put the disk in";
    case errors::MediaError:
      return "the disk of " + file + " has a bad spot (media error): copy the files to another disk";
    case errors::RenameAcrossDrives:
      return "the new data file cannot be moved onto the drive of " + file + ": keep the data file on one drive";
    case errors::AccessDenied:
      return "access to " + file + " is denied (a read-only file or directory, a directory, a device, a link "
             "loop or a name too long): check the name and its permissions";
    case errors::PathNotFound:
      return "the folder that " + file + " should be in does not exist: check the name";
    case errors::OutOfMemory:
      return "memory ran out while reading " + file;
    default:
      return "error " + std::to_string(number) + " on " + file;
  }
}

}  // namespace

std::string explainFatalError(const FatalError& error, const RunContext& context) {
  const std::string& place = error.place;
  const std::string& data = context.dataFileName;
  switch (error.number) {
    case errors::MissingField:
      if (place == "parseEntryHead") {
        return lineText(context) + " has no node number between two commas: " + quotedLine(context.currentLine);
      }
      return lineText(context) + " has fewer than five commas: " + quotedLine(context.currentLine);
    case errors::NumberOutOfRange:
      if (place == "writeReportHeader") {
        return "zone and net " + quotedLine(netText(context)) + " are too long for the report's title";
      }
      if (place == "findNode" || place == "buildDatabase") {
        return lineText(context) + " has a node number outside 0 to 65535: " + quotedLine(context.currentLine);
      }
      return lineText(context) + " has a node number beyond any range: " + quotedLine(context.currentLine);
    case errors::OutOfMemory:
      return "memory ran out: a line of " + sourceText(context) + " may be too long to hold";
    case errors::UnusableDataFile:
      if (context.dataLength >= 0 && context.dataLength < static_cast<std::int64_t>(RecordSize)) {
        return data + " is " + std::to_string(context.dataLength) + " bytes long, less than one 75-byte record: "
               "it is no data file of this program; move it away, and the next run builds a new one";
      }
      return data + " holds " + std::to_string(context.dataLength / static_cast<std::int64_t>(RecordSize)) +
             " records, more than the " + std::to_string(MaxRecords) + " a data file may hold: it is no data "
             "file of this program; move it away, and the next run builds a new one";
    case errors::TooManyRecords:
      return "net " + netText(context) + " would need more than " + std::to_string(MaxRecords) +
             " records, the most a data file holds; " + (data.empty() ? "the data file" : data) +
             " is unchanged";
    case errors::UnexpectedEnd:
      if (place == "seekSection") return explainPositioning(context);
      if (!data.empty() && error.file == data) {
        return data + " gave fewer bytes than its length: another program changed it during the run; run again";
      }
      if (context.inSection) {
        return sourceText(context) + " ends inside net " + netText(context) + " after line " +
               std::to_string(context.lineNumber) + ", with no \";\" line and no end-of-file mark: it may be cut "
               "short; fetch it again";
      }
      break;
    case errors::FileInUse:
      break;
    case errors::AccessDenied:
      if (place == "openDataFile") {
        return "the data file " + error.file + " is not a plain file that may be written (a device, a pipe, a "
               "directory, a read-only file): name a data file with D";
      }
      break;
    case errors::BadFileName:
      return explainFileError(error.number, error.file);
    default:
      break;
  }
  if (error.file.empty()) return "error " + std::to_string(error.number) + " in " + place;
  return explainFileError(error.number, error.file);
}

std::string quotedLine(std::string_view text) {
  // A whole line of a nodelist can be long; its start tells which line it is.
  constexpr std::size_t kShown = 60;
  std::string result(1, '"');
  result.append(text.substr(0, kShown));
  if (text.size() > kShown) result.append("...");
  result.push_back('"');
  return result;
}

std::string oneLine(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line;
  line.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32) {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 15];
    } else {
      line += c;
    }
  }
  return line;
}

std::string messageLine(std::string_view words) { return "netdelt: " + oneLine(words) + "\r\n"; }
