/*
 * Takes the check number that ends a nodelist's first line, as text, and computes a CRC-16 over
 * the lines after it, as a number. The computation reads the file in blocks and carries the CRC
 * and the line state from one to the next. It stops at the end of the file or at the first byte
 * 26, which is not counted.
 */
#include "nodelist/check_number.h"

#include <array>
#include <vector>

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfData = 26;

// Each entry is the CRC of one byte from a zero start, top bit first: byte 1 reaches 0x8000 after
// seven shifts, and the eighth gives 0x1021.
std::array<std::uint16_t, 256> makeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    std::uint16_t crc = static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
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

// The line has to come without its line ending, since a CR at the end would give an empty result.
// Leading zeros stay: ": 00123" gives "00123".
std::string statedCheckNumber(std::string_view firstLine) {
  constexpr std::size_t kLength = 7;  // ": " and five digits
  if (firstLine.size() < kLength) return "";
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

std::uint16_t computedCheckNumber(const File& file, Place place) {
  std::vector<char> buffer(64 * 1024);
  std::uint16_t crc = 0;
  bool inFirstLine = true;
  bool lineFeedEaten = false;  // a LF next belongs to the CR before it
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t got = readAtOrStop(file, offset, buffer.data(), buffer.size(), place);
    if (got == 0) return crc;
    offset += got;
    for (std::size_t k = 0; k < got; ++k) {
      char c = buffer[k];
      if (c == kEndOfData) return crc;
      // The flag outlives the block, so a CR LF split between two reads is still one line end. CR
      // LF LF is two.
      bool eaten = lineFeedEaten && c == kLineFeed;
      lineFeedEaten = c == kCarriageReturn;
      if (eaten) continue;
      if (c == kCarriageReturn || c == kLineFeed) {
        // CR, LF and CR LF all count as CR LF, so the result does not depend on the file's line
        // ends.
        if (!inFirstLine) crc = crc16(crc, "\r\n");
        inFirstLine = false;
      } else if (!inFirstLine) {
        crc = crcByte(crc, static_cast<unsigned char>(c));
      }
    }
  }
}
