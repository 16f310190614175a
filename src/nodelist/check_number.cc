/*
 * Takes the check number stated in a nodelist's first line, computes the one the following lines
 * give, and compares the two. The CRC is passed in and returned as a plain value, so text can be
 * fed in pieces.
 */
#include "nodelist/check_number.h"

#include <array>

namespace {

std::array<std::uint16_t, 256> makeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      // For byte 1, seven shifts take 0x0100 to 0x8000; the eighth drops the top bit and XORs, so
      // entry 1 is 0x1021.
      crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    table[byte] = crc;
  }
  return table;
}

const std::array<std::uint16_t, 256> kTable = makeTable();

std::uint16_t crcByte(std::uint16_t crc, unsigned char byte) {
  return static_cast<std::uint16_t>((crc << 8) ^ kTable[((crc >> 8) ^ byte) & 0xFF]);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string statedCheckNumber(std::string_view firstLine) {
  constexpr std::size_t kLength = 7;  // ": " and five digits
  if (firstLine.size() < kLength) return "";
  // Only the last seven characters count: a line ending in ": 01234" gives "01234", but six digits
  // after the colon give nothing.
  std::string_view tail = firstLine.substr(firstLine.size() - kLength);
  if (tail[0] != ':' || tail[1] != ' ') return "";
  for (std::size_t k = 2; k < kLength; ++k) {
    if (!isDigit(tail[k])) return "";
  }
  return std::string(tail.substr(2));
}

std::uint16_t crc16(std::uint16_t crc, std::string_view bytes) {
  for (char c : bytes) crc = crcByte(crc, static_cast<unsigned char>(c));
  return crc;
}

std::uint16_t computedCheckNumber(LineSource& source, Place place) {
  std::uint16_t crc = 0;
  bool firstLine = true;
  rereadLines(source, place, [&](std::string_view line, bool ended) {
    if (!firstLine) {
      crc = crc16(crc, line);
      if (ended) crc = crc16(crc, "\r\n");
    }
    firstLine = false;
  });
  return crc;
}

std::string fiveDigits(std::uint16_t number) {
  // At most 65535, so never over five digits and the subtraction cannot wrap; 42 becomes "00042".
  std::string digits = std::to_string(number);
  return std::string(5 - digits.size(), '0') + digits;
}

std::optional<CheckNumberMismatch> checkNumberMismatch(NodelistReader& reader, Place place) {
  // Tested first, so that the file is not read again when there is nothing to compare.
  if (!reader.endedAtFileEnd || reader.checkNumber.empty()) return std::nullopt;
  std::string computed = fiveDigits(computedCheckNumber(reader.source, place));
  if (computed == reader.checkNumber) return std::nullopt;
  return CheckNumberMismatch{reader.checkNumber, computed};
}
