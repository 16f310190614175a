// The check number of a nodelist edition: the first line ends with ": " and five digits, the
// CRC-16 (XMODEM) of every line after it, so a list cut short or changed on its way can be told.
#ifndef NETDELT_NODELIST_CHECK_NUMBER_H_
#define NETDELT_NODELIST_CHECK_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fatal_error.h"
#include "base/file.h"

// The five digits at the end of `firstLine` when it ends with ": " and five digits; else empty.
std::string statedCheckNumber(std::string_view firstLine);

// The CRC-16 with polynomial 0x1021, initial value 0, most significant bit first, of `bytes`
// continued from `crc`.
std::uint16_t crc16(std::uint16_t crc, std::string_view bytes);

// The check number of the file's lines after the first, each with CR LF as the line reader
// splits them (so LF-only and CR LF copies give the same number), up to a Ctrl-Z. Reads the
// file from its start without moving its position.
std::uint16_t computedCheckNumber(const File& file, Place place);

#endif  // NETDELT_NODELIST_CHECK_NUMBER_H_
