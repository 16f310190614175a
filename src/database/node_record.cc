#include "database/node_record.h"

#include <algorithm>
#include <cstring>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

void encodeRecordAt(const NodeRecord& record, unsigned char* bytes) {
  std::uint16_t number = static_cast<std::uint16_t>(record.nodeNumber);
  bytes[0] = record.status;
  bytes[1] = static_cast<unsigned char>(number & 0xFF);
  bytes[2] = static_cast<unsigned char>(number >> 8);
  std::memcpy(bytes + 3, record.sysop.data(), TextFieldWidth);
  std::memcpy(bytes + 3 + TextFieldWidth, record.town.data(), TextFieldWidth);
}

RecordBytes encodeRecord(const NodeRecord& record) {
  RecordBytes bytes;
  encodeRecordAt(record, bytes.data());
  return bytes;
}

NodeRecord decodeRecord(const unsigned char* bytes) {
  NodeRecord record;
  record.status = bytes[0];
  record.nodeNumber = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)));
  std::memcpy(record.sysop.data(), bytes + 3, TextFieldWidth);
  std::memcpy(record.town.data(), bytes + 3 + TextFieldWidth, TextFieldWidth);
  return record;
}

TextField fitField(std::string_view text) {
  TextField field;
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), TextFieldWidth), field.begin());
  return field;
}

TextField fitName(std::string_view text) {
  TextField field = fitField(text);
  // Without a branch, so that the loop runs over the field many bytes at a time.
  for (char& c : field) c = c == '_' ? ' ' : c;
  return field;
}

std::string_view fieldView(const TextField& field) {
  // Most names are far shorter than the field (report lines trim up to three fields each), so
  // the blanks are passed over eight at a time first.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  std::size_t length = TextFieldWidth;
  while (length >= 8) {
    std::uint64_t word;
    std::memcpy(&word, field.data() + length - 8, 8);
    if (word != kEightBlanks) break;
    length -= 8;
  }
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string_view(field.data(), length);
}

std::int16_t storedNodeNumber(std::int32_t nodeNumber) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(nodeNumber) & 0xFFFF));
}

void refuseRecordBeyondLimit(std::int64_t number, Place place) {
  // Record numbers are 16 bits wide: the 32768th has none.
  if (number > MaxRecords) fatalError(errors::TooManyRecords, place);
}
