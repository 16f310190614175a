#include "report/report_file.h"

#include <cstdio>
#include <cstring>

#include "base/fatal_error.h"
#include "database/data_file.h"
#include "platform/error_numbers.h"

namespace {

// Pads to at least two digits, so 7 gives "07"; a value over 99 keeps all its digits.
std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Room for what follows the net on a line of a record: its number, both names and the longest
// closing words, with a field's width to spare for the fixed-size copy of the last name.
constexpr std::size_t kRecordLineRoom = 8 + 3 * TextFieldWidth + 64 + TextFieldWidth;

// A node line is put together through a pointer into the writer's buffer, in which its first
// piece made room for the whole line: each piece after it a copy and no look at the room.
[[gnu::always_inline]] inline char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Words of the program's own: copies of a size known where they are put.
template <std::size_t N>
[[gnu::always_inline]] inline char* putWords(char* at, const char (&words)[N]) {
  std::memcpy(at, words, N - 1);
  return at + N - 1;
}

// A name of a RecordView (or a field's view) in a copy of a fixed size: its 36 bytes may be read,
// and the room after it is there.
[[gnu::always_inline]] inline char* putName(char* at, std::string_view name) {
  std::memcpy(at, name.data(), TextFieldWidth);
  return at + name.size();
}

// "net/" as each node line begins, with room made for the rest of a line of `more` bytes past a
// record's: a copy of a fixed size of the report's own copy of it, made at its first line (a
// report's lines are of one net), when it is short enough.
[[gnu::always_inline]] inline char* putNet(ReportFile& report, const std::string& net, std::size_t more) {
  TextWriter& out = report.out;
  const std::size_t room = net.size() + kRecordLineRoom + more;
  if (out.capacity - out.used < room) growTextBuffer(out, room);
  char* at = out.buffer.get() + out.used;
  if (report.netPrefixLength != net.size() + 1) {
    if (report.netPrefixLength != 0 || net.size() >= report.netPrefix.size()) return putWords(put(at, net), "/");
    std::memcpy(report.netPrefix.data(), net.data(), net.size());
    report.netPrefix[net.size()] = '/';
    report.netPrefixLength = net.size() + 1;
  }
  std::memcpy(at, report.netPrefix.data(), sizeof report.netPrefix);
  return at + report.netPrefixLength;
}

// "net/number " with the number as the record holds it.
[[gnu::always_inline]] inline char* putNode(ReportFile& report, const std::string& net, std::int16_t number) {
  char* at = putNet(report, net, 0);
  int value = number;
  if (value < 0) {
    *at++ = '-';
    value = -value;
  }
  // At most five digits (a record's number is 16 bits wide: 32768 at most), in pairs from a
  // table, with no loop.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto putPair = [](char* to, unsigned pair) { std::memcpy(to, kPairs + 2 * pair, 2); };
  auto held = static_cast<unsigned>(value);
  if (held < 10) {
    *at++ = static_cast<char>('0' + held);
  } else if (held < 100) {
    putPair(at, held);
    at += 2;
  } else if (held < 10000) {
    const unsigned high = held / 100;
    if (high < 10) {
      *at++ = static_cast<char>('0' + high);
    } else {
      putPair(at, high);
      at += 2;
    }
    putPair(at, held % 100);
    at += 2;
  } else {
    const unsigned rest = held % 10000;
    *at++ = static_cast<char>('0' + held / 10000);
    putPair(at, rest / 100);
    putPair(at + 2, rest % 100);
    at += 4;
  }
  *at++ = ' ';
  return at;
}

// The same with the number as the entry writes it, leading zeros and blanks included.
[[gnu::always_inline]] inline char* putEntryNumber(ReportFile& report, const std::string& net,
                                                   std::string_view numberText) {
  return putWords(put(putNet(report, net, numberText.size()), numberText), " ");
}

// "sysop, town" and the closing words, the names without their trailing blanks.
template <std::size_t N>
[[gnu::always_inline]] inline char* putNames(char* at, std::string_view sysop, std::string_view town,
                                             const char (&closing)[N]) {
  return putWords(putName(putWords(putName(at, sysop), ", "), town), closing);
}

}  // namespace

ReportFile openReport(const std::string& name) {
  Place place = Place::OpenReport;
  ReportFile report;
  report.name = name;
  switch (targetKindOf(name)) {
    case platform::PathKind::Missing:
      break;
    case platform::PathKind::Regular: {
      // O and D swapped, or O naming the database of another net: a report would destroy it.
      std::int64_t records = 0;
      if (looksLikeDataFile(name, records, place)) {
        FatalError stop{errors::FileInUse, place, name};
        stop.cause = Cause::ReportLooksLikeDataFile;
        stop.records = records;
        throw stop;
      }
      report.replacesReport = accessOfNamedFile(name, report.access);
      break;
    }
    default:
      // A directory, a pipe (which would hold the run), a device or a socket is no report.
      fatalFileError(errors::AccessDenied, place, name);
  }
  refuseBadFileName(name, place);
  std::string copy = temporaryNameBeside(name, kReportCopyName);
  report.out.file = createTemporaryFile(copy, place, report.replacesReport ? report.access.mode : 0666);
  report.copyName = TemporaryName(copy);
  return report;
}

std::string titleDateTime(const platform::LocalTime& now) {
  std::string date = twoDigits(now.month) + "-" + twoDigits(now.day) + "-" + std::to_string(now.year);
  // Hundredths of 50 and more make the next second; midnight wraps without touching the date.
  int seconds = now.hour * 3600 + now.minute * 60 + now.second + (now.hundredths >= 50 ? 1 : 0);
  // 23:59:59.50 rounds to 86400 seconds, which becomes 0 and prints as 00:00 under the date of the
  // day just ending.
  seconds %= 24 * 3600;
  return date + "  " + twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60);
}

void writeReportHeader(ReportFile& report, const std::string& zone, const std::string& net,
                       const platform::LocalTime& now) {
  Place place = Place::WriteReportHeader;
  std::size_t length = zone.size() + net.size() + 51;
  if (length > 32767) fatalFileError(errors::NumberOutOfRange, place, "", Cause::NetTooLongForTitle);
  writeTextLine(report.out, "LIST OF CHANGES TO ZONE " + zone + " NET " + net + "     " + titleDateTime(now), place);
  writeTextLine(report.out, std::string(length, '-'), place);
  writeTextLine(report.out, "", place);
}

namespace {

// The line's end, and the buffer's whole pieces handed to the file once they are there.
[[gnu::always_inline]] inline void endNodeLine(ReportFile& report, char* at) {
  TextWriter& out = report.out;
  out.used = static_cast<std::size_t>(putWords(at, "\r\n") - out.buffer.get());
  if (out.used >= kTextPieceSize) flushWholePieces(out, Place::WriteReportLine);
  ++report.nodeLines;
}

}  // namespace

void writeNewNodeLine(ReportFile& report, const std::string& net, const RecordView& record) {
  endNodeLine(report, putNames(putNode(report, net, record.nodeNumber), record.sysop, record.town, " is a new node."));
}

void writeMarkedDownLine(ReportFile& report, const std::string& net, const RecordView& record,
                         std::string_view entryNumberText) {
  endNodeLine(report,
              putNames(putEntryNumber(report, net, entryNumberText), record.sysop, record.town, " marked DOWN"));
}

void writeBackUpLine(ReportFile& report, const std::string& net, const RecordView& record,
                     std::string_view entryNumberText) {
  endNodeLine(report, putNames(putEntryNumber(report, net, entryNumberText), record.sysop, record.town,
                               " was down, now back up"));
}

void writeSysopChangedLine(ReportFile& report, const std::string& net, const RecordView& record,
                           const TextField& sysop) {
  // The new sysop first, then the old one.
  char* at = putNames(putNode(report, net, record.nodeNumber), fieldView(sysop), record.town,
                      " sysop name has changed from ");
  endNodeLine(report, put(at, record.sysop));
}

void writeTownChangedLine(ReportFile& report, const std::string& net, const RecordView& record,
                          const TextField& town) {
  char* at = putWords(put(putNode(report, net, record.nodeNumber), record.sysop), " town has changed from ");
  at = putWords(put(at, record.town), " to ");
  // The new town is shown with all its 36 characters, trailing blanks included.
  endNodeLine(report, put(at, std::string_view(town.data(), town.size())));
}

void writeDisappearedLine(ReportFile& report, const std::string& net, const RecordView& record) {
  endNodeLine(report,
              putNames(putNode(report, net, record.nodeNumber), record.sysop, record.town, " has disappeared."));
}

void writeDeletedLine(ReportFile& report, const std::string& net, const RecordView& record) {
  endNodeLine(report, putNames(putNode(report, net, record.nodeNumber), record.sysop, record.town,
                               " has been deleted from nodelist"));
}

void writeAddedLine(ReportFile& report, const std::string& net, const RecordView& record) {
  endNodeLine(report,
              putNames(putNode(report, net, record.nodeNumber), record.sysop, record.town, " added to database"));
}

// For a record held on its own, such as the new node compareEntry has just built; the view is
// needed only during the call.
void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const NodeRecord& record,
                     std::string_view entryNumberText, const TextField* newValue) {
  writeReportLine(report, kind, net, viewOf(record), entryNumberText, newValue);
}

void finishReport(ReportFile& report, const std::string& net) {
  Place place = Place::FinishReport;
  // Deleted lines count as well, so they must all be written before this call.
  if (report.nodeLines == 0) writeTextLine(report.out, "There have been no changes to Net " + net, place);
  flushText(report.out, place);
}
