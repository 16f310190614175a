#include "database/node_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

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

namespace {

// fitName(text) written at `into` (36 bytes), the length of its name given: the 36 bytes from
// the start of `text` may be read.
[[gnu::always_inline]] inline std::size_t fitNameWithSlackAt(std::string_view text, char* into) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // Sixteen bytes at a time: the text's bytes where they are neither past its end nor
  // underscores, blanks elsewhere; the bytes that are not blanks then as the bits of a mask, the
  // highest of which ends the name. Bytes 20 to 35 are the third sixteen, overlapping the second.
  static_assert(TextFieldWidth == 36);
  const __m128i textLength = _mm_set1_epi8(static_cast<char>(std::min(text.size(), TextFieldWidth)));
  const __m128i blanks = _mm_set1_epi8(' ');
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  auto fit = [&](std::size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i inside = _mm_cmpgt_epi8(textLength, _mm_add_epi8(places, _mm_set1_epi8(static_cast<char>(at))));
    const __m128i kept = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), inside);
    const __m128i fitted = _mm_or_si128(_mm_and_si128(kept, bytes), _mm_andnot_si128(kept, blanks));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), fitted);
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(fitted, blanks))) ^ 0xFFFFu);
  };
  const std::uint64_t named = fit(0) | fit(16) << 16 | fit(20) << 20;
  return static_cast<std::size_t>(std::bit_width(named));
#else
  const TextField field = fitName(text);
  std::memcpy(into, field.data(), TextFieldWidth);
  return fieldView(field).size();
#endif
}

[[gnu::always_inline]] inline TextField fitNameWithSlack(std::string_view text, std::size_t& length) {
  TextField field;
  length = fitNameWithSlackAt(text, field.data());
  return field;
}

}  // namespace

TextField fitMeasuredName(std::string_view text, bool slack, std::size_t& length) {
  if (slack) return fitNameWithSlack(text, length);
  TextField field = fitName(text);
  length = nameLength(field);
  return field;
}

std::size_t fitNameInto(std::string_view text, bool slack, char* into) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // Most names end in a byte that is neither a blank nor an underscore, within the field: their
  // 36 bytes from the text, underscores made blanks, with no look at where the name ends.
  const std::size_t length = std::min(text.size(), TextFieldWidth);
  if (slack && length > 0 && text[length - 1] != '_' && text[length - 1] != ' ') {
    auto put = [&](std::size_t at) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      bytes = _mm_xor_si128(bytes, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_set1_epi8('_' ^ ' ')));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(into + at), bytes);
    };
    put(0);
    put(16);
    put(20);
    return length;
  }
#endif
  if (slack) return fitNameWithSlackAt(text, into);
  const TextField field = fitName(text);
  std::memcpy(into, field.data(), TextFieldWidth);
  return nameLength(field);
}

std::size_t nameLength(const TextField& field) { return fieldView(field).size(); }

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

std::string_view fieldView(const TextField& field) { return fieldView(field.data()); }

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
