#include "database/node_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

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
  // Every byte looked at, with no branch on where they differ: most names are the same, and
  // the loop is then one the compiler runs over many bytes at a time.
  unsigned char differ = 0;
  for (std::size_t k = 0; k < length; ++k) {
    differ |= static_cast<unsigned char>((text[k] == '_' ? ' ' : text[k]) ^ name[k]);
  }
  return differ == 0;
}

bool fitsField(std::string_view text, const char* field) {
  // Every byte looked at, with no branch on where they differ: most names are the same, and the
  // loop is then one the compiler runs over many bytes at a time.
  const std::size_t length = std::min(text.size(), TextFieldWidth);
  unsigned char differ = 0;
  for (std::size_t k = 0; k < TextFieldWidth; ++k) {
    const char c = k < length ? (text[k] == '_' ? ' ' : text[k]) : ' ';
    differ |= static_cast<unsigned char>(c ^ field[k]);
  }
  return differ == 0;
}

bool fitsFieldWithSlack(std::string_view text, const char* field) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // Sixteen bytes of each at a time: the text's underscores made blanks and its bytes from the
  // 36th or its end on made blanks, as fitName does, then compared with the field's. Bytes 20 to
  // 35 are the third sixteen, overlapping the second.
  static_assert(TextFieldWidth == 36);
  const __m128i length = _mm_set1_epi8(static_cast<char>(std::min(text.size(), TextFieldWidth)));
  const __m128i underscores = _mm_set1_epi8('_');
  const __m128i blanks = _mm_set1_epi8(' ');
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  auto same = [&](std::size_t at) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i inside = _mm_cmplt_epi8(_mm_add_epi8(places, _mm_set1_epi8(static_cast<char>(at))), length);
    const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(bytes, underscores), _mm_xor_si128(inside, _mm_set1_epi8(-1)));
    bytes = _mm_or_si128(_mm_andnot_si128(blank, bytes), _mm_and_si128(blank, blanks));
    const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field + at));
    return _mm_cmpeq_epi8(bytes, stored);
  };
  const __m128i all = _mm_and_si128(_mm_and_si128(same(0), same(16)), same(20));
  return _mm_movemask_epi8(all) == 0xFFFF;
#else
  return fitsField(text, field);
#endif
}

std::string_view fieldView(const TextField& field) { return fieldView(field.data()); }

std::string_view fieldView(const char* field) {
  // Most names are far shorter than the field (report lines trim up to three fields each), so
  // the blanks are passed over eight at a time first.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
  std::size_t length = TextFieldWidth;
  while (length >= 8) {
    std::uint64_t word;
    std::memcpy(&word, field + length - 8, 8);
    // In the first word from the end that is not all blanks, the bytes that are not blanks are
    // the ones not zero once the blanks are taken out; the last of them ends the name.
    const std::uint64_t kept = word ^ kEightBlanks;
    if (kept != 0) {
      const int after = std::endian::native == std::endian::little ? std::countl_zero(kept) : std::countr_zero(kept);
      return std::string_view(field, length - static_cast<std::size_t>(after / 8));
    }
    length -= 8;
  }
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string_view(field, length);
}

RecordView viewOf(const NodeRecord& record) {
  return RecordView{record.nodeNumber, fieldView(record.sysop), fieldView(record.town)};
}

RecordView viewOfRecordAt(const unsigned char* bytes) {
  const char* sysop = reinterpret_cast<const char*>(bytes + 3);
  return RecordView{decodeNodeNumber(bytes), fieldView(sysop), fieldView(sysop + TextFieldWidth)};
}

std::int16_t storedNodeNumber(std::int32_t nodeNumber) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(nodeNumber) & 0xFFFF));
}

void refuseRecordBeyondLimit(std::int64_t number, Place place) {
  // Record numbers are 16 bits wide: the 32768th has none.
  if (!withinRecordLimit(number)) fatalError(errors::TooManyRecords, place);
}
