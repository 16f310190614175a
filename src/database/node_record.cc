#include "database/node_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

RecordBytes encodeRecord(const NodeRecord& record) {
  RecordBytes bytes;
  std::uint16_t number = static_cast<std::uint16_t>(record.nodeNumber);
  bytes[0] = record.status;
  bytes[1] = static_cast<unsigned char>(number & 0xFF);
  bytes[2] = static_cast<unsigned char>(number >> 8);
  std::memcpy(bytes.data() + 3, record.sysop.data(), TextFieldWidth);
  std::memcpy(bytes.data() + 3 + TextFieldWidth, record.town.data(), TextFieldWidth);
  return bytes;
}

std::int16_t decodeNodeNumber(const unsigned char* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)));
}

NodeRecord decodeRecord(const unsigned char* bytes) {
  NodeRecord record;
  record.status = bytes[0];
  record.nodeNumber = decodeNodeNumber(bytes);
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

bool fitsName(std::string_view text, std::string_view name) {
  // The field's trailing blanks are the text's trailing blanks and underscores within its first
  // 36 characters.
  std::size_t length = std::min(text.size(), TextFieldWidth);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '_')) --length;
  if (length != name.size()) return false;
  if (length < 8) {
    for (std::size_t k = 0; k < length; ++k) {
      if ((text[k] == '_' ? ' ' : text[k]) != name[k]) return false;
    }
    return true;
  }
  // Eight bytes at a time, the last eight overlapping the ones before, the underscores made
  // blanks in the word: a byte of `other` is 0 just where the text has an underscore, and adding
  // 0x7F to its low seven bits sets its high bit just where one of them is set, with no carry
  // into the next byte.
  auto sameEight = [&](std::size_t at) {
    constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kUnderscores = 0x5F5F5F5F5F5F5F5Full;
    std::uint64_t word, stored;
    std::memcpy(&word, text.data() + at, 8);
    std::memcpy(&stored, name.data() + at, 8);
    const std::uint64_t other = word ^ kUnderscores;
    const std::uint64_t notUnderscore = (((other & kLowSeven) + kLowSeven) | other) & ~kLowSeven;
    const std::uint64_t underscore = (notUnderscore ^ ~kLowSeven) >> 7;  // 1 in each underscore's byte
    return (word ^ underscore * ('_' ^ ' ')) == stored;
  };
  for (std::size_t k = 0; k + 8 < length; k += 8) {
    if (!sameEight(k)) return false;
  }
  return sameEight(length - 8);
}

std::string_view fieldView(const TextField& field) { return fieldView(field.data()); }

std::string_view fieldView(const char* field) {
#if defined(__SSE2__)
  // The bytes that are not blanks as the bits of one mask (bytes 20 to 31 are looked at twice):
  // the field ends after the highest, with no branch on where that is.
  const __m128i blanks = _mm_set1_epi8(' ');
  auto notBlank = [&](std::size_t at) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + at));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blanks))) ^ 0xFFFFu);
  };
  static_assert(TextFieldWidth == 36);
  const std::uint64_t mask = notBlank(0) | notBlank(16) << 16 | notBlank(20) << 20;
  return std::string_view(field, static_cast<std::size_t>(64 - std::countl_zero(mask)));
#else
  // Most names are far shorter than the field (report lines trim up to three fields each), so
  // the blanks are passed over eight at a time first.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  std::size_t length = TextFieldWidth;
  while (length >= 8) {
    std::uint64_t word;
    std::memcpy(&word, field + length - 8, 8);
    if (word != kEightBlanks) break;
    length -= 8;
  }
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string_view(field, length);
#endif
}

RecordView viewOf(const NodeRecord& record) {
  return RecordView{record.nodeNumber, fieldView(record.sysop), fieldView(record.town)};
}

std::int16_t storedNodeNumber(std::int32_t nodeNumber) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(nodeNumber) & 0xFFFF));
}

void refuseRecordBeyondLimit(std::int64_t number, Place place) {
  // Record numbers are 16 bits wide: the 32768th has none.
  if (!withinRecordLimit(number)) fatalError(errors::TooManyRecords, place);
}
