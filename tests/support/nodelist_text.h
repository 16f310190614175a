// Small builders for the text files the end-to-end tests feed the program, and for reading
// back what it wrote.
#ifndef NETDELT_TESTS_SUPPORT_NODELIST_TEXT_H_
#define NETDELT_TESTS_SUPPORT_NODELIST_TEXT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "database/node_record.h"

// One 75-byte data-file record: the status byte, the node number's two bytes low first, and
// the sysop and town filled with blanks to 36 bytes (a longer text fails the test). Built by
// hand, not with the program's encoder, so that a fault shared by the encoder and the decoder
// still shows.
std::string recordBytes(NodeStatus status, std::int16_t nodeNumber, const std::string& sysop,
                        const std::string& town);

// The same with a status byte this program never writes, for files it did not write.
std::string recordBytes(std::uint8_t statusByte, std::int16_t nodeNumber, const std::string& sysop,
                        const std::string& town);

// The report with its title's "MM-DD-YYYY  HH:MM" replaced by "<date>  <time>"; the text comes
// back unchanged (and the test fails) when it does not begin with a dated title.
std::string withoutTitleDate(const std::string& report);

// The same for text that need not be a comparison report (a first build's report, any file
// a run left): without a dated title it comes back unchanged, and the test goes on.
std::string withoutTitleDateIfAny(const std::string& text);

// The three header lines of a comparison report of `net` in `zone`, with the title's date
// and time as withoutTitleDate leaves them.
std::string reportHeaderLines(const std::string& zone, const std::string& net);

// The whole report of a comparison run that found nothing to report, title date masked.
std::string noChangesReport(const std::string& zone, const std::string& net);

// The console lines a successful run prints after the banner, up to the elapsed line.
std::string runConsole(const std::string& readingLine, const std::string& dataName,
                       const std::string& reportName, bool firstBuild);

#endif  // NETDELT_TESTS_SUPPORT_NODELIST_TEXT_H_
