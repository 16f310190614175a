#include "support/nodelist_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>

#include "support/scratch.h"

namespace {

// The text with its title's date and time masked; nothing when its first line is no dated
// title. Only the first line is matched, so that a long report costs the pattern nothing.
std::optional<std::string> maskedTitleDate(const std::string& text) {
  if (!text.starts_with("LIST OF CHANGES TO ZONE ")) return std::nullopt;
  std::size_t end = std::min(text.find("\r\n"), text.size());
  static const std::regex title(
      "(LIST OF CHANGES TO ZONE [^\\r]* NET [^\\r]*     )"
      "(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}  ([01][0-9]|2[0-3]):[0-5][0-9]");
  std::smatch match;
  const std::string line = text.substr(0, end);
  if (!std::regex_match(line, match, title)) return std::nullopt;
  return match[1].str() + "<date>  <time>" + text.substr(end);
}

}  // namespace

std::string recordBytes(NodeStatus status, std::int16_t nodeNumber, const std::string& sysop,
                        const std::string& town) {
  return recordBytes(static_cast<std::uint8_t>(status), nodeNumber, sysop, town);
}

std::string recordBytes(std::uint8_t statusByte, std::int16_t nodeNumber, const std::string& sysop,
                        const std::string& town) {
  // A fixture says what the record holds: a longer text is the fixture's mistake.
  if (sysop.size() > 36 || town.size() > 36) ADD_FAILURE() << "a record's text is longer than 36 bytes";
  std::string bytes(75, ' ');
  std::uint16_t pattern = static_cast<std::uint16_t>(nodeNumber);
  bytes[0] = static_cast<char>(statusByte);
  bytes[1] = static_cast<char>(pattern & 0xFF);
  bytes[2] = static_cast<char>(pattern >> 8);
  bytes.replace(3, std::min<std::size_t>(sysop.size(), 36), sysop.substr(0, 36));
  bytes.replace(39, std::min<std::size_t>(town.size(), 36), town.substr(0, 36));
  return bytes;
}

std::string withoutTitleDate(const std::string& report) {
  std::optional<std::string> masked = maskedTitleDate(report);
  if (!masked) {
    ADD_FAILURE() << "no dated title in report:\n" << report;
    return report;
  }
  return *masked;
}

std::string withoutTitleDateIfAny(const std::string& text) { return maskedTitleDate(text).value_or(text); }

std::string reportHeaderLines(const std::string& zone, const std::string& net) {
  // The rule is as long as the dated title: its words, zone, net and "MM-DD-YYYY  HH:MM".
  std::string title = "LIST OF CHANGES TO ZONE " + zone + " NET " + net + "     <date>  <time>";
  return crlf({title, std::string(zone.size() + net.size() + 51, '-'), ""});
}

std::string noChangesReport(const std::string& zone, const std::string& net) {
  return reportHeaderLines(zone, net) + crlf({"There have been no changes to Net " + net});
}

std::string runConsole(const std::string& readingLine, const std::string& dataName,
                       const std::string& reportName, bool firstBuild) {
  std::vector<std::string> lines = {readingLine, "Reading datafile " + dataName, "Writing file " + reportName};
  if (firstBuild) lines.push_back("Creating new data file");
  lines.push_back("Elapsed: 0 seconds");
  return crlf(lines);
}
