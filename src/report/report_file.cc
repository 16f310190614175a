#include "report/report_file.h"

#include <cstdio>

#include "platform/error_numbers.h"
#include "run/fatal_error.h"

namespace {

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string numberText(std::int16_t number) { return std::to_string(number); }

}  // namespace

ReportFile openReport(const std::string& name) {
  ReportFile report;
  report.out.file = openFileOrStop(name, platform::OpenMode::WriteTruncate, "openReport");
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
  if (length > 32767) fatalError(errors::Overflow, place);
  report.titleLength = static_cast<std::int16_t>(length);
  writeTextLine(report.out, "LIST OF CHANGES TO ZONE " + zone + " NET " + net + "     " + titleDateTime(now), place);
  writeTextLine(report.out, std::string(length, '-'), place);
  writeTextLine(report.out, "", place);
}

void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const NodeRecord& record,
                     std::string_view entryNumberText, const TextField* newValue) {
  std::string stored = net + "/" + numberText(record.nodeNumber) + " ";
  std::string entry = net + "/" + std::string(entryNumberText) + " ";
  std::string sysop = fieldText(record.sysop);
  std::string town = fieldText(record.town);
  std::string line;
  switch (kind) {
    case ReportLineKind::NewNode:
      line = stored + sysop + ", " + town + " is a new node.";
      break;
    case ReportLineKind::MarkedDown:
      line = entry + sysop + ", " + town + " marked DOWN";
      break;
    case ReportLineKind::BackUp:
      line = entry + sysop + ", " + town + " was down, now back up";
      break;
    case ReportLineKind::SysopChanged:
      line = stored + fieldText(*newValue) + ", " + town + " sysop name has changed from " + sysop;
      break;
    case ReportLineKind::TownChanged:
      line = stored + sysop + " town has changed from " + town + " to " +
             std::string(newValue->data(), newValue->size());
      break;
    case ReportLineKind::Disappeared:
      line = stored + sysop + ", " + town + " has disappeared.";
      break;
    case ReportLineKind::Deleted:
      line = stored + sysop + ", " + town + " has been deleted from nodelist";
      break;
    case ReportLineKind::Added:
      line = stored + sysop + ", " + town + " added to database";
      break;
  }
  writeTextLine(report.out, line, "writeReportLine");
}

void finishReport(ReportFile& report, const std::string& net) {
  const char* place = "finishReport";
  flushText(report.out, place);
  std::uint32_t size = static_cast<std::uint32_t>(fileSizeOrStop(report.out.file, place));
  if (size == 2u * static_cast<std::uint32_t>(report.titleLength) + 6u) {
    writeTextLine(report.out, "There have been no changes to Net " + net, place);
  }
  closeText(report.out, place);
}
