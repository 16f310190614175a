#include "report/report_file.h"

#include <cstdio>
#include <cstring>

#include "base/fatal_error.h"
#include "database/data_file.h"
#include "platform/error_numbers.h"

namespace {

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Room for what follows the net on a line of a record: its number, both names and the longest
// closing words, with a field's width to spare for the fixed-size copy of the last name.
constexpr std::size_t kRecordLineRoom = 8 + 3 * TextFieldWidth + 64 + TextFieldWidth;

// "net/number " as each node line begins: the number as the record holds it. Makes room for the
// rest of a record's line too, which the names then take without a look at the room.
[[gnu::always_inline]] inline void putNode(TextWriter& out, const std::string& net, std::int16_t number) {
  if (out.capacity - out.used < net.size() + kRecordLineRoom) growTextBuffer(out, net.size() + kRecordLineRoom);
  appendText(out, net);
  char* at = out.buffer.get() + out.used;
  *at++ = '/';
  int value = number;
  if (value < 0) {
    *at++ = '-';
    value = -value;
  }
  // At most five digits, written from the last, two at a time.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto held = static_cast<unsigned>(value);
  const std::size_t count = held < 10 ? 1 : held < 100 ? 2 : held < 1000 ? 3 : held < 10000 ? 4 : 5;
  char* digit = at + count;
  while (held >= 100) {
    const unsigned pair = held % 100 * 2;
    held /= 100;
    *--digit = kPairs[pair + 1];
    *--digit = kPairs[pair];
  }
  if (held >= 10) {
    *--digit = kPairs[held * 2 + 1];
    *--digit = kPairs[held * 2];
  } else {
    *--digit = static_cast<char>('0' + held);
  }
  at += count;
  *at++ = ' ';
  out.used = static_cast<std::size_t>(at - out.buffer.get());
}

// A name of a RecordView (or a field's view) in a copy of a fixed size: its 36 bytes may be read,
// and the room after it is there (putNode or putEntryNumber made it).
[[gnu::always_inline]] inline void putName(TextWriter& out, std::string_view name) {
  std::memcpy(out.buffer.get() + out.used, name.data(), TextFieldWidth);
  out.used += name.size();
}

// The same with the number as the entry writes it, leading zeros and blanks included.
void putEntryNumber(TextWriter& out, const std::string& net, std::string_view numberText) {
  const std::size_t room = net.size() + numberText.size() + kRecordLineRoom;
  if (out.capacity - out.used < room) growTextBuffer(out, room);
  appendText(out, net);
  appendText(out, "/");
  appendText(out, numberText);
  appendText(out, " ");
}

// "sysop, town" and the closing words, the names without their trailing blanks. Put into each
// line's own function (as are putNode and putName), so that the copy of the closing words is one
// of a known size: a few moves instead of a call, for each of a report's lines.
[[gnu::always_inline]] inline void putNames(TextWriter& out, std::string_view sysop, std::string_view town,
                                            std::string_view closing) {
  putName(out, sysop);
  appendText(out, ", ");
  putName(out, town);
  appendText(out, closing);
}

void putNewNode(TextWriter& out, const std::string& net, const RecordView& record) {
  putNode(out, net, record.nodeNumber);
  putNames(out, record.sysop, record.town, " is a new node.");
}

void putMarkedDown(TextWriter& out, const std::string& net, const RecordView& record, std::string_view numberText) {
  putEntryNumber(out, net, numberText);
  putNames(out, record.sysop, record.town, " marked DOWN");
}

void putBackUp(TextWriter& out, const std::string& net, const RecordView& record, std::string_view numberText) {
  putEntryNumber(out, net, numberText);
  putNames(out, record.sysop, record.town, " was down, now back up");
}

// The new sysop first, then the old one.
void putSysopChanged(TextWriter& out, const std::string& net, const RecordView& record, const TextField& sysop) {
  putNode(out, net, record.nodeNumber);
  putNames(out, fieldView(sysop), record.town, " sysop name has changed from ");
  appendText(out, record.sysop);
}

void putTownChanged(TextWriter& out, const std::string& net, const RecordView& record, const TextField& town) {
  putNode(out, net, record.nodeNumber);
  appendText(out, record.sysop);
  appendText(out, " town has changed from ");
  appendText(out, record.town);
  appendText(out, " to ");
  // The new town is shown with all its 36 characters, trailing blanks included.
  appendText(out, std::string_view(town.data(), town.size()));
}

void putDisappeared(TextWriter& out, const std::string& net, const RecordView& record) {
  putNode(out, net, record.nodeNumber);
  putNames(out, record.sysop, record.town, " has disappeared.");
}

void putDeleted(TextWriter& out, const std::string& net, const RecordView& record) {
  putNode(out, net, record.nodeNumber);
  putNames(out, record.sysop, record.town, " has been deleted from nodelist");
}

void putAdded(TextWriter& out, const std::string& net, const RecordView& record) {
  putNode(out, net, record.nodeNumber);
  putNames(out, record.sysop, record.town, " added to database");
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

void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const RecordView& record,
                     std::string_view entryNumberText, const TextField* newValue) {
  // Each line is put together in the report's own buffer.
  TextWriter& out = report.out;
  switch (kind) {
    case ReportLineKind::NewNode:
      putNewNode(out, net, record);
      break;
    case ReportLineKind::MarkedDown:
      putMarkedDown(out, net, record, entryNumberText);
      break;
    case ReportLineKind::BackUp:
      putBackUp(out, net, record, entryNumberText);
      break;
    case ReportLineKind::SysopChanged:
      putSysopChanged(out, net, record, *newValue);
      break;
    case ReportLineKind::TownChanged:
      putTownChanged(out, net, record, *newValue);
      break;
    case ReportLineKind::Disappeared:
      putDisappeared(out, net, record);
      break;
    case ReportLineKind::Deleted:
      putDeleted(out, net, record);
      break;
    case ReportLineKind::Added:
      putAdded(out, net, record);
      break;
  }
  endTextLine(out, Place::WriteReportLine);
  ++report.nodeLines;
}

void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const NodeRecord& record,
                     std::string_view entryNumberText, const TextField* newValue) {
  writeReportLine(report, kind, net, viewOf(record), entryNumberText, newValue);
}

void finishReport(ReportFile& report, const std::string& net) {
  Place place = Place::FinishReport;
  if (report.nodeLines == 0) writeTextLine(report.out, "There have been no changes to Net " + net, place);
  flushText(report.out, place);
}
