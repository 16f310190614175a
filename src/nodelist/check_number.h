// The check number of a nodelist edition: the first line ends with ": " and five digits, the
// CRC-16 (XMODEM) of every line after it, so a list cut short or changed on its way can be told.
#ifndef NETDELT_NODELIST_CHECK_NUMBER_H_
#define NETDELT_NODELIST_CHECK_NUMBER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/fatal_error.h"
#include "nodelist/nodelist_reader.h"

// The five digits at the end of `firstLine` when it ends with ": " and five digits; else empty.
std::string statedCheckNumber(std::string_view firstLine);

// The CRC-16 with polynomial 0x1021, initial value 0, most significant bit first, of `bytes`
// continued from `crc`.
std::uint16_t crc16(std::uint16_t crc, std::string_view bytes);

// The check number of the source's lines after the first, each with CR LF as the line reader
// splits them (so LF-only and CR LF copies give the same number), up to a Ctrl-Z. Reads the
// file from its start; the source reads on where it was.
std::uint16_t computedCheckNumber(LineSource& source, Place place);

// The check number as five digits, with leading zeros.
std::string fiveDigits(std::uint16_t number);

// An edition whose lines do not give the check number its first line states.
struct CheckNumberMismatch {
  std::string stated;    // the five digits of the first line
  std::string computed;  // the five digits its lines give
};

// After the section's last line, with the source still open: the mismatch, when the section ran
// to the end of a nodelist that states a check number and its lines give another; nothing
// when they agree or there was nothing to check (a section ended by ";", MAKENL.CTL).
std::optional<CheckNumberMismatch> checkNumberMismatch(NodelistReader& reader, Place place);

#endif  // NETDELT_NODELIST_CHECK_NUMBER_H_
