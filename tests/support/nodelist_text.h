// Small builders for the text files the end-to-end tests feed the program, and for reading
// back what it wrote.
#ifndef NETDELT_TESTS_SUPPORT_NODELIST_TEXT_H_
#define NETDELT_TESTS_SUPPORT_NODELIST_TEXT_H_

#include <cstdint>
#include <string>
#include <vector>

// One 75-byte data-file record.
std::string recordBytes(std::uint8_t status, std::int16_t nodeNumber, const std::string& sysop,
                        const std::string& town);

// The report with its title's "MM-DD-YYYY  HH:MM" replaced by "<date>  <time>"; the text comes
// back unchanged (and the test fails) when the title does not carry a date and time there.
std::string withoutTitleDate(const std::string& report);

// The console lines a successful run prints after the banner, up to the elapsed line.
std::string runConsole(const std::string& readingLine, const std::string& dataName,
                       const std::string& reportName, bool firstBuild);

#endif  // NETDELT_TESTS_SUPPORT_NODELIST_TEXT_H_
