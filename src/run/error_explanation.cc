#include "run/error_explanation.h"

#include <optional>

#include "database/node_record.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace {

// What the words of a stop go by: the stop itself and what the run knew.
struct Stopped {
  const FatalError& error;
  const RunFacts& run;
};

std::string netText(const Stopped& stopped) { return stopped.run.settings.zone + ":" + stopped.run.settings.net; }

// The source file as the user knows it: MAKENL mode reads a converted copy of MAKENL.CTL.
std::string sourceText(const Stopped& stopped) {
  return stopped.run.sourceName.empty() ? std::string(stopped.run.settings.makenlMode ? "MAKENL.CTL" : "the nodelist")
                                        : stopped.run.sourceName;
}

// "line 12 of NODELIST.001, inside net 2:100," -- the converted MAKENL.CTL has no comment lines,
// so its line numbers are not the control file's.
std::string lineText(const Stopped& stopped) {
  if (stopped.run.settings.makenlMode) {
    return "a line of " + sourceText(stopped) + ", inside net " + netText(stopped) + ",";
  }
  return "line " + std::to_string(stopped.error.lineNumber) + " of " + sourceText(stopped) + ", inside net " +
         netText(stopped) + ",";
}

const char* sourceKindWords(SourceKind kind) {
  switch (kind) {
    case SourceKind::Text:
      break;
    case SourceKind::Zip:
      return " is a zip archive";
    case SourceKind::Rar:
      return " is a RAR archive";
    case SourceKind::SevenZip:
      return " is a 7-Zip archive";
    case SourceKind::Gzip:
      return " is compressed with gzip";
    case SourceKind::Arj:
      return " is an ARJ archive";
    case SourceKind::Lha:
      return " is an LHA archive";
    case SourceKind::Arc:
      return " is an ARC archive";
  }
  return "";
}

// A list that ends without an end-of-file mark, and whose lines do not give the check number
// its first line states, was cut short or padded out on its way: its net is not to blame.
bool cutShortOrPadded(const Stopped& stopped) {
  const std::optional<ListEnding>& ending = stopped.error.ending;
  return ending && !ending->endMark && ending->checkNumberWrong;
}

// The nodelist's last line, stopped at for its commas, with neither a line end nor an
// end-of-file mark after it: the download stopped inside the line.
bool cutInsideLastLine(const Stopped& stopped) {
  if (stopped.run.settings.makenlMode) return false;
  const std::optional<ListEnding>& ending = stopped.error.ending;
  return ending && !ending->endMark && !ending->lastLineEnded && ending->lines == stopped.error.lineNumber;
}

// The search for a line of the source reached its end. Like the stops at an entry line, it
// comes only once the source has been found: its name is known.
std::string explainNoSuchLine(const Stopped& stopped) {
  if (stopped.error.sourceKind != SourceKind::Text) {
    return stopped.run.sourceName + sourceKindWords(stopped.error.sourceKind) + ", not a nodelist: unpack it";
  }
  const std::string& sought = stopped.error.sought;
  const std::string& zone = stopped.run.settings.zone;
  if (stopped.run.settings.makenlMode) {
    return sourceText(stopped) + " has no line that begins \"Host,\": the net's Host line must be in it";
  }
  if (cutShortOrPadded(stopped)) {
    return sourceText(stopped) + " ended before a line \"" + sought + "\", with no end-of-file mark, and its lines "
           "do not give the check number its first line states: it is cut short or padded out; fetch it again";
  }
  if (sought.rfind("Zone,", 0) == 0) {
    return sourceText(stopped) + " has no line \"" + sought + "\": check the zone of " + netText(stopped) +
           ", or whether this is the whole nodelist";
  }
  return sourceText(stopped) + " has no line \"" + sought + "\" after \"Zone," + zone + ",\": check the net of " +
         netText(stopped);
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

// "the data file" or "the report", and the option that names it.
const char* roleWords(FileRole role) { return role == FileRole::DataFile ? "data file" : "report"; }
const char* roleOption(FileRole role) { return role == FileRole::DataFile ? "D" : "O"; }

// The name as found, with the name as typed where the directory holds it in another case.
std::string shownName(const FatalError& error) {
  return error.given.empty() || error.given == error.file ? error.file : error.given + " (" + error.file + " here)";
}

// The words of a stop whose cause says more than its number; empty for one that does not.
std::string explainCause(const Stopped& stopped) {
  const FatalError& error = stopped.error;
  const std::string& file = error.file;
  const std::string notOurs = ": it is no data file of this program; move it away, and the next run builds a new one";
  switch (error.cause) {
    case Cause::FileOperation:
      break;
    case Cause::MemoryRanOut:
      // Before the run's net is begun no source is in hand; after, the words of error 7 below.
      if (!stopped.run.netBegun) return "memory ran out";
      break;
    case Cause::NoSuchLine:
      return explainNoSuchLine(stopped);
    case Cause::NetIsRegion:
      return netText(stopped) + " is a region of " + stopped.run.sourceName + " (line " +
             std::to_string(error.lineNumber) + " begins \"Region," + stopped.run.settings.net +
             ",\"), not a net: netdelt follows one net, so name one of its nets";
    case Cause::NetNotInZone:
      return "net " + stopped.run.settings.net + " is not in zone " + stopped.run.settings.zone + " of " +
             stopped.run.sourceName + " (the next zone, line " + std::to_string(error.lineNumber) +
             ", begins before any \"" + error.sought + "\" line)";
    case Cause::ListEndsInsideNet:
      return sourceText(stopped) + " ends inside net " + netText(stopped) + " after line " +
             std::to_string(error.lineNumber) + ", with no \";\" line and no end-of-file mark: it may be cut "
             "short; fetch it again";
    case Cause::NoNodeNumber:
    case Cause::TooFewCommas:
      if (cutInsideLastLine(stopped)) {
        return lineText(stopped) + " lacks its commas and is the last line, with no line end after it (" +
               quotedLine(error.line) + "): " + sourceText(stopped) + " is cut short; fetch it again";
      }
      if (error.cause == Cause::NoNodeNumber) {
        return lineText(stopped) + " has no node number between two commas: " + quotedLine(error.line);
      }
      return lineText(stopped) + " has fewer than five commas: " + quotedLine(error.line);
    case Cause::NumberBeyondAnyRange:
      return lineText(stopped) + " has a node number beyond any range: " + quotedLine(error.line);
    case Cause::NodeNumberOutOfRange:
      return lineText(stopped) + " has a node number outside 0 to 65535: " + quotedLine(error.line);
    case Cause::NetTooLongForTitle:
      return "zone and net " + quotedLine(netText(stopped)) + " are too long for the report's title";
    case Cause::LinkLeadsNowhere:
      return file + " is a symbolic link that leads to no file (its target is missing, or the links form a "
             "loop): point it at the data file, or remove it";
    case Cause::ForeignStatusByte:
      return file + " is not a data file of this program (record " + std::to_string(error.recordNumber) +
             " has status byte " + std::to_string(error.statusByte) + "): check the D option";
    case Cause::AllBytesZero:
      return file + " is not a data file of this program (its " + std::to_string(error.bytes) +
             (error.bytes == 1 ? " byte is zero" : " bytes are all zero") + "): check the D option";
    case Cause::ShorterThanRecord:
      return file + " is " + std::to_string(error.bytes) + " bytes long, less than one 75-byte record" + notOurs;
    case Cause::MoreRecordsThanAllowed:
      return file + " holds " + std::to_string(error.records) + " records, more than the " +
             std::to_string(MaxRecords) + " a data file may hold" + notOurs;
    case Cause::DataFileShort:
      return file + " gave fewer bytes than its length: another program changed it during the run; run again";
    case Cause::FileChanged:
      return file + " changed while the run looked at it (another file took its name): another program is at "
             "work in this directory; run again when it is done";
    case Cause::ReportLooksLikeDataFile:
      return file + " looks like a data file (" + std::to_string(error.records) +
             (error.records == 1 ? " record" : " records") + "): the report would overwrite it; check the O option";
    case Cause::TemporaryFileThere:
      return file + " is there already, and this directory takes no locks: another run may be using it; if none "
             "is, remove it";
    case Cause::TemporaryNotPlainFile:
      return file + " is not a plain file (a link, a directory or a device): it is this program's temporary "
             "file; remove it";
    case Cause::FileOfTheRun:
      return std::string("the ") + roleWords(error.role) + " " + shownName(error) + " would be a file this run "
             "reads or writes otherwise (the nodelist, MAKENL.CTL, the data file or " + error.other +
             "): name another " + roleWords(error.role) + " with " + roleOption(error.role);
    case Cause::ReportIsDataFile:
      return "the report " + shownName(error) + " would be the data file " + error.other + ": name another report "
             "with O";
    case Cause::ReportIsBackup:
      return "the report " + shownName(error) + " would be the data file's backup " + error.other + ": name "
             "another report with O";
    case Cause::LockStillHeld:
      return "another netdelt run has worked in this directory for 10 seconds: run again when it has ended";
  }
  return "";
}

}  // namespace

std::string stopWords(const FatalError& error, const RunFacts& run) {
  const Stopped stopped{error, run};
  if (std::string words = explainCause(stopped); !words.empty()) return words;
  switch (error.number) {
    case errors::OutOfMemory:
      return "memory ran out: a line of " + sourceText(stopped) + " may be too long to hold";
    case errors::TooManyRecords:
      return "net " + netText(stopped) + " would need more than " + std::to_string(MaxRecords) +
             " records, the most a data file holds; " + run.settings.dataFileName + " is unchanged";
    case errors::AccessDenied:
      if (!error.file.empty() && permissionQuestion(error.file)) return explainRefusedPermission(error.file);
      if (error.role == FileRole::DataFile) {
        return "the data file " + error.file + " is not a plain file that may be written (a device, a pipe, a "
               "directory, a read-only file): name a data file with D";
      }
      break;
    case errors::BadFileName:
      // An empty name is one of them.
      return explainFileError(error.number, error.file);
    default:
      break;
  }
  if (error.file.empty()) return "error " + std::to_string(error.number) + " in " + placeName(error.place);
  return explainFileError(error.number, error.file);
}

FatalError memoryStop(const RunFacts& run) {
  FatalError stop{errors::OutOfMemory, Place::Memory};
  stop.cause = Cause::MemoryRanOut;
  stop.detail = stopWords(stop, run);
  return stop;
}

std::string quotedLine(std::string_view text) {
  // A whole line of a nodelist can be long; its start tells which line it is.
  constexpr std::size_t kShown = 60;
  std::string result(1, '"');
  // The count is in bytes and substr stops at the end of a shorter text: 60 bytes are shown whole,
  // 61 give the first 60 and "...".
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
    // Where char is signed, a byte above 127 would be negative and pass the test below 32;
    // unsigned, it is kept as it is. Byte 27 gives 1 and 11, written \x1B.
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

// CR LF is added after the escaping, or it would come out as \x0D\x0A.
std::string messageLine(std::string_view words) { return "netdelt: " + oneLine(words) + "\r\n"; }
