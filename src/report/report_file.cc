#include "report/report_file.h"

#include <charconv>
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

// Copies `text` to `out` and gives the end of the copy.
char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* putField(char* out, const TextField& field) {
  return put(out, fieldView(field));
}

// "sysop, town" and the line's closing words.
char* putNames(char* out, const TextField& sysop, const TextField& town, std::string_view closing) {
  out = putField(out, sysop);
  out = put(out, ", ");
  out = putField(out, town);
  return put(out, closing);
}

// The words after "sysop, town" of the line kinds that show nothing else.
std::string_view closingWords(ReportLineKind kind) {
  switch (kind) {
    case ReportLineKind::NewNode:
      return " is a new node.";
    case ReportLineKind::MarkedDown:
      return " marked DOWN";
    case ReportLineKind::BackUp:
      return " was down, now back up";
    case ReportLineKind::Disappeared:
      return " has disappeared.";
    case ReportLineKind::Deleted:
      return " has been deleted from nodelist";
    case ReportLineKind::Added:
      return " added to database";
    default:
      return "";
  }
}

}  // namespace

ReportFile openReport(const std::string& name) {
  const char* place = "openReport";
  ReportFile report;
  report.name = name;
  switch (targetKindOf(name)) {
    case platform::PathKind::Missing:
      break;
    case platform::PathKind::Regular: {
      // O and D swapped, or O naming the database of another net: a report would destroy it.
      std::int64_t records = 0;
      if (looksLikeDataFile(name, records)) {
        throw FatalError{errors::FileInUse, place, name,
                         name + " looks like a data file (" + std::to_string(records) +
                             (records == 1 ? " record" : " records") +
                             "): the report would overwrite it; check the O option"};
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
  const char* place = "writeReportHeader";
  std::size_t length = zone.size() + net.size() + 51;
  if (length > 32767) fatalError(errors::NumberOutOfRange, place);
  report.titleLength = static_cast<std::int16_t>(length);
  writeTextLine(report.out, "LIST OF CHANGES TO ZONE " + zone + " NET " + net + "     " + titleDateTime(now), place);
  writeTextLine(report.out, std::string(length, '-'), place);
  writeTextLine(report.out, "", place);
}

void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const NodeRecord& record,
                     std::string_view entryNumberText, const TextField* newValue) {
  // The longest line holds the net, "/", the number, " ", three fields and the longest closing
  // words.
  std::string& work = report.work;
  std::size_t most = net.size() + entryNumberText.size() + 3 * TextFieldWidth + 64;
  if (work.size() < most) work.resize(most);
  char* out = put(work.data(), net);
  out = put(out, "/");
  if (kind == ReportLineKind::MarkedDown || kind == ReportLineKind::BackUp) {
    out = put(out, entryNumberText);
  } else {
    out = std::to_chars(out, out + 8, record.nodeNumber).ptr;
  }
  out = put(out, " ");
  switch (kind) {
    case ReportLineKind::SysopChanged:
      out = putNames(out, *newValue, record.town, " sysop name has changed from ");
      out = putField(out, record.sysop);
      break;
    case ReportLineKind::TownChanged:
      out = putField(out, record.sysop);
      out = put(out, " town has changed from ");
      out = putField(out, record.town);
      out = put(out, " to ");
      // The new town is shown with all its 36 characters, trailing blanks included.
      out = put(out, std::string_view(newValue->data(), newValue->size()));
      break;
    default:
      out = putNames(out, record.sysop, record.town, closingWords(kind));
      break;
  }
  writeTextLine(report.out, std::string_view(work.data(), static_cast<std::size_t>(out - work.data())),
                "writeReportLine");
}

void finishReport(ReportFile& report, const std::string& net) {
  const char* place = "finishReport";
  flushText(report.out, place);
  std::uint32_t size = static_cast<std::uint32_t>(fileSizeOrStop(report.out.file, place));
  if (size == 2u * static_cast<std::uint32_t>(report.titleLength) + 6u) {
    writeTextLine(report.out, "There have been no changes to Net " + net, place);
  }
  flushText(report.out, place);
}
