#include "report/report_file.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/error_numbers.h"
#include "run/fatal_error.h"

namespace {

std::string twoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

void appendNumber(std::string& out, std::int16_t number) {
  char text[8];
  std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
  out.append(text, end.ptr);
}

// The field without its trailing blanks, as fieldText gives it. Most names are far shorter
// than the field, so the blanks are passed over eight at a time first.
void appendField(std::string& out, const TextField& field) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  std::size_t length = TextFieldWidth;
  while (length >= 8) {
    std::uint64_t word;
    std::memcpy(&word, field.data() + length - 8, 8);
    if (word != kEightBlanks) break;
    length -= 8;
  }
  while (length > 0 && field[length - 1] == ' ') --length;
  out.append(field.data(), length);
}

// "sysop, town" and the line's closing words.
void appendNames(std::string& out, const TextField& sysop, const TextField& town, const char* closing) {
  appendField(out, sysop);
  out += ", ";
  appendField(out, town);
  out += closing;
}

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
  // Built in place in one buffer that keeps its size from line to line: a run writes up to
  // three lines per record, and the program runs on one thread.
  static std::string line;
  line.clear();
  line += net;
  line += '/';
  if (kind == ReportLineKind::MarkedDown || kind == ReportLineKind::BackUp) {
    line += entryNumberText;
  } else {
    appendNumber(line, record.nodeNumber);
  }
  line += ' ';
  switch (kind) {
    case ReportLineKind::NewNode:
      appendNames(line, record.sysop, record.town, " is a new node.");
      break;
    case ReportLineKind::MarkedDown:
      appendNames(line, record.sysop, record.town, " marked DOWN");
      break;
    case ReportLineKind::BackUp:
      appendNames(line, record.sysop, record.town, " was down, now back up");
      break;
    case ReportLineKind::SysopChanged:
      appendNames(line, *newValue, record.town, " sysop name has changed from ");
      appendField(line, record.sysop);
      break;
    case ReportLineKind::TownChanged:
      appendField(line, record.sysop);
      line += " town has changed from ";
      appendField(line, record.town);
      line += " to ";
      // The new town is shown with all its 36 characters, trailing blanks included.
      line.append(newValue->data(), newValue->size());
      break;
    case ReportLineKind::Disappeared:
      appendNames(line, record.sysop, record.town, " has disappeared.");
      break;
    case ReportLineKind::Deleted:
      appendNames(line, record.sysop, record.town, " has been deleted from nodelist");
      break;
    case ReportLineKind::Added:
      appendNames(line, record.sysop, record.town, " added to database");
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
