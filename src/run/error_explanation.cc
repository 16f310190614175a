#include "run/error_explanation.h"

#include <optional>
#include <vector>

#include "base/file.h"
#include "database/node_record.h"
#include "nodelist/list_ending.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace {

// What the words of a stop go by: the run's settings, the source as found, and the stop itself.
struct Stopped {
  const FatalError& error;
  const RunSettings& settings;
  const std::string& sourceName;
};

std::string netText(const Stopped& stopped) { return stopped.settings.zone + ":" + stopped.settings.net; }

// The source file as the user knows it: MAKENL mode reads a converted copy of MAKENL.CTL.
std::string sourceText(const Stopped& stopped) {
  return stopped.sourceName.empty() ? std::string(stopped.settings.makenlMode ? "MAKENL.CTL" : "the nodelist")
                                    : stopped.sourceName;
}

// "line 12 of NODELIST.001, inside net 2:100," -- the converted MAKENL.CTL has no comment lines,
// so its line numbers are not the control file's.
std::string lineText(const Stopped& stopped) {
  if (stopped.settings.makenlMode) return "a line of " + sourceText(stopped) + ", inside net " + netText(stopped) + ",";
  return "line " + std::to_string(stopped.error.lineNumber) + " of " + sourceText(stopped) + ", inside net " +
         netText(stopped) + ",";
}

// What the first bytes of the nodelist say about why no line of it was found.
std::string whatTheSourceIs(const Stopped& stopped) {
  if (stopped.sourceName.empty()) return "";
  std::string head = readFileHead(stopped.sourceName, 64 * 1024);
  auto startsWith = [&head](std::string_view magic, std::size_t at = 0) {
    return head.size() >= at + magic.size() && std::string_view(head).substr(at, magic.size()) == magic;
  };
  const std::string& name = stopped.sourceName;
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

// A list that ends without an end-of-file mark, and whose lines do not give the check number
// its first line states, was cut short or padded out on its way: its net is not to blame.
bool cutShortOrPadded(const Stopped& stopped) {
  std::optional<ListEnding> ending = lookAtListEnding(stopped.sourceName);
  return ending && !ending->endMark && ending->checkNumberWrong;
}

// The nodelist's last line, stopped at for its commas, with neither a line end nor an
// end-of-file mark after it: the download stopped inside the line.
bool cutInsideLastLine(const Stopped& stopped) {
  if (stopped.settings.makenlMode || stopped.sourceName.empty()) return false;
  std::optional<ListEnding> ending = lookAtListEnding(stopped.sourceName);
  return ending && !ending->endMark && !ending->lastLineEnded && ending->lines == stopped.error.lineNumber;
}

std::string explainPositioning(const Stopped& stopped) {
  if (std::string archive = whatTheSourceIs(stopped); !archive.empty()) return archive;
  const std::string& sought = stopped.error.sought;
  if (stopped.settings.makenlMode) {
    return sourceText(stopped) + " has no line that begins \"Host,\": the net's Host line must be in it";
  }
  if (!stopped.sourceName.empty() && cutShortOrPadded(stopped)) {
    return sourceText(stopped) + " ended before a line \"" + sought + "\", with no end-of-file mark, and its lines "
           "do not give the check number its first line states: it is cut short or padded out; fetch it again";
  }
  if (sought.rfind("Zone,", 0) == 0) {
    return sourceText(stopped) + " has no line \"" + sought + "\": check the zone of " + netText(stopped) +
           ", or whether this is the whole nodelist";
  }
  return sourceText(stopped) + " has no line \"" + sought + "\" after \"Zone," + stopped.settings.zone +
         ",\": check the net of " + netText(stopped);
}

// A plain file (or a link to one) that the system would not let this user open, or a missing
// one it would not let it create: nothing else is a question of permission, whatever an earlier
// call's failure left behind.
bool permissionQuestion(const std::string& file) {
  if (!platform::lastFailureWasPermission()) return false;
  platform::PathKind kind = platform::pathKind(file);
  return kind == platform::PathKind::Missing || platform::targetKind(file) == platform::PathKind::Regular;
}

// A file the system would not let this user open or create: the owner, who may. A missing
// file was to be made in its directory, whose owner is the one to ask.
std::string explainRefusedPermission(const std::string& file) {
  if (platform::pathKind(file) != platform::PathKind::Missing) {
    std::string owner = platform::ownerNameOf(file);
    if (owner.empty()) return "permission to open " + file + " is refused: run netdelt as the user it belongs to";
    return "permission to open " + file + " is refused: it belongs to " + owner + "; run netdelt as " + owner +
           ", or give this user access to it";
  }
  std::string directory, name;
  platform::splitDirectory(file, directory, name);
  std::string where = directory.empty() ? "." : directory;
  std::string shown = directory.empty() ? "the current directory" : directory;
  std::string owner = platform::ownerNameOf(where);
  if (owner.empty()) {
    return "permission to create " + file + " is refused: run netdelt as the user " + shown + " belongs to";
  }
  return "permission to create " + file + " is refused: " + shown + " belongs to " + owner + "; run netdelt as " +
         owner + ", or let this user write there";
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

std::string explainFatalError(const FatalError& error, const RunSettings& settings, const std::string& sourceName) {
  const Stopped stopped{error, settings, sourceName};
  const Place place = error.place;
  const std::string& data = settings.dataFileName;
  switch (error.number) {
    case errors::MissingField:
      if (cutInsideLastLine(stopped)) {
        return lineText(stopped) + " lacks its commas and is the last line, with no line end after it (" +
               quotedLine(error.line) + "): " + sourceText(stopped) + " is cut short; fetch it again";
      }
      if (place == Place::ParseEntryHead) {
        return lineText(stopped) + " has no node number between two commas: " + quotedLine(error.line);
      }
      return lineText(stopped) + " has fewer than five commas: " + quotedLine(error.line);
    case errors::NumberOutOfRange:
      if (place == Place::WriteReportHeader) {
        return "zone and net " + quotedLine(netText(stopped)) + " are too long for the report's title";
      }
      if (place == Place::FindNode || place == Place::BuildDatabase) {
        return lineText(stopped) + " has a node number outside 0 to 65535: " + quotedLine(error.line);
      }
      return lineText(stopped) + " has a node number beyond any range: " + quotedLine(error.line);
    case errors::OutOfMemory:
      return "memory ran out: a line of " + sourceText(stopped) + " may be too long to hold";
    case errors::TooManyRecords:
      return "net " + netText(stopped) + " would need more than " + std::to_string(MaxRecords) +
             " records, the most a data file holds; " + data + " is unchanged";
    case errors::UnexpectedEnd:
      if (place == Place::SeekSection) return explainPositioning(stopped);
      if (error.file == data) {
        return data + " gave fewer bytes than its length: another program changed it during the run; run again";
      }
      if (place == Place::RunComparison || place == Place::BuildDatabase) {
        return sourceText(stopped) + " ends inside net " + netText(stopped) + " after line " +
               std::to_string(error.lineNumber) + ", with no \";\" line and no end-of-file mark: it may be cut "
               "short; fetch it again";
      }
      break;
    case errors::FileInUse:
      break;
    case errors::AccessDenied:
      if (!error.file.empty() && permissionQuestion(error.file)) return explainRefusedPermission(error.file);
      if (place == Place::OpenDataFile) {
        return "the data file " + error.file + " is not a plain file that may be written (a device, a pipe, a "
               "directory, a read-only file): name a data file with D";
      }
      break;
    case errors::BadFileName:
      return explainFileError(error.number, error.file);
    default:
      break;
  }
  if (error.file.empty()) return "error " + std::to_string(error.number) + " in " + placeName(place);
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
