#include "support/nodelist_text.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/scratch.h"

std::string recordBytes(std::uint8_t status, std::int16_t nodeNumber, const std::string& sysop,
                        const std::string& town) {
  std::string bytes(75, ' ');
  std::uint16_t pattern = static_cast<std::uint16_t>(nodeNumber);
  bytes[0] = static_cast<char>(status);
  bytes[1] = static_cast<char>(pattern & 0xFF);
  bytes[2] = static_cast<char>(pattern >> 8);
  bytes.replace(3, std::min<std::size_t>(sysop.size(), 36), sysop.substr(0, 36));
  bytes.replace(39, std::min<std::size_t>(town.size(), 36), town.substr(0, 36));
  return bytes;
}

std::string withoutTitleDate(const std::string& report) {
  static const std::regex title("^(LIST OF CHANGES TO ZONE [^\\r]* NET [^\\r]*     )"
                                "(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}  ([01][0-9]|2[0-3]):[0-5][0-9]\\r\\n");
  std::smatch match;
  if (!std::regex_search(report, match, title)) {
    ADD_FAILURE() << "no dated title in report:\n" << report;
    return report;
  }
  return match[1].str() + "<date>  <time>\r\n" + match.suffix().str();
}

std::string runConsole(const std::string& readingLine, const std::string& dataName,
                       const std::string& reportName, bool firstBuild) {
  std::vector<std::string> lines = {readingLine, "Reading datafile " + dataName, "Writing file " + reportName};
  if (firstBuild) lines.push_back("Creating new data file");
  lines.push_back("Elapsed: 0 seconds");
  return crlf(lines);
}
