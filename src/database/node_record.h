// The data file's 75-byte node record and its 36-character text fields.
#ifndef NETDELT_DATABASE_NODE_RECORD_H_
#define NETDELT_DATABASE_NODE_RECORD_H_

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/fatal_error.h"

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

inline constexpr std::size_t RecordSize = 75;
inline constexpr std::size_t TextFieldWidth = 36;

// The most records a data file may hold: record numbers and the node index are 16-bit signed.
inline constexpr std::int64_t MaxRecords = 32767;

// True when a data file of `count` records is within MaxRecords: the one test of the limit.
inline constexpr bool withinRecordLimit(std::int64_t count) { return count <= MaxRecords; }

// Stops the run with error 63 when the record numbered `number` (from 1) would be beyond
// MaxRecords.
void refuseRecordBeyondLimit(std::int64_t number, Place place);

using TextField = std::array<char, TextFieldWidth>;

// The status byte.
enum class NodeStatus : std::uint8_t { Listed = 0, Down = 2, Removed = 255 };

// True for the status bytes this program writes (Listed, Down, and Removed, which a run stopped
// between the sweep and the compaction leaves): any other byte means the file is not a data file
// at all (a report, a nodelist named by mistake), and writing over it would destroy it.
inline bool isOwnStatus(unsigned char status) {
  return status == static_cast<unsigned char>(NodeStatus::Listed) ||
         status == static_cast<unsigned char>(NodeStatus::Down) ||
         status == static_cast<unsigned char>(NodeStatus::Removed);
}

// One node. On disk: status (1 byte), node number (signed 16-bit, little-endian), sysop (36
// bytes), town (36 bytes), with no padding.
struct NodeRecord {
  std::uint8_t status = 0;  // a NodeStatus value; other bytes are kept as read
  std::int16_t nodeNumber = 0;
  TextField sysop{};
  TextField town{};
};

// What a report line shows of a record: its number and its names without trailing blanks, as
// views into where the record is kept. The 36 bytes from the start of each name may be read
// (its field's, or the record store's names), which lets a report line copy a name in a copy of
// a fixed size.
struct RecordView {
  std::int16_t nodeNumber = 0;
  std::string_view sysop;
  std::string_view town;
};

// The record whose 75 bytes stand at `bytes`.
NodeRecord decodeRecord(const unsigned char* bytes);
// The node number of the record at `bytes`.
inline std::int16_t decodeNodeNumber(const unsigned char* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)));
}

// `text` in a field: its first 36 characters, blanks after them.
TextField fitField(std::string_view text);

// A name from the nodelist in a field: its first 36 characters, every underscore (the
// nodelist's blank) a blank, blanks after them.
TextField fitName(std::string_view text);

// fitName(text), with the length of the name in the field (nameLength's) in `length`: many bytes
// at a time when `slack` says the 36 bytes from the start of `text` may be read.
TextField fitMeasuredName(std::string_view text, bool slack, std::size_t& length);

// The name of fitName(text) written at `into`, and its length (nameLength's): 36 bytes are
// written, those after the name of no account. Many bytes at a time when `slack` says the 36
// bytes from the start of `text` may be read.
std::size_t fitNameInto(std::string_view text, bool slack, char* into);

// The length of the name in the field: fieldView(field).size().
std::size_t nameLength(const TextField& field);

// True when fitName(text) is the field whose name, without its trailing blanks, is `name`:
// found without making the field.
bool fitsName(std::string_view text, std::string_view name);

// The same, many bytes at a time where it can: the 36 bytes from the start of `text` and of `name`
// may be read (whatever their values past the names).
inline bool fitsNameWithSlack(std::string_view text, std::string_view name) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // Most texts are the name itself, with no blanks or underscores after it: a text of the name's
  // length fits when its bytes, underscores made blanks, are the name's (a text whose last byte
  // is a blank or an underscore cannot fit then, as the name ends in neither). Sixteen bytes at
  // a time, the bytes that differ as the bits of a mask, only those of the name's own places
  // counted; bytes 20 to 35 are the third sixteen, overlapping the second.
  static_assert(TextFieldWidth == 36);
  if (text.size() == name.size()) {
    auto differing = [&](std::size_t at) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
      bytes = _mm_xor_si128(bytes, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_set1_epi8('_' ^ ' ')));
      const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name.data() + at));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, stored))) ^ 0xFFFFu);
    };
    const std::uint64_t places = (std::uint64_t{1} << name.size()) - 1;
    // Most names are of sixteen bytes or fewer.
    if (name.size() <= 16) return (differing(0) & places) == 0;
    return ((differing(0) | differing(16) << 16 | differing(20) << 20) & places) == 0;
  }
#endif
  return fitsName(text, name);
}

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
// Sixteen bytes from kTextPlaces + 16 - n: n bytes of all ones, then zeros.
inline constexpr unsigned char kTextPlaces[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

// True when fitName(text) is the 36 bytes at `field`, found many bytes at a time: the 36 bytes
// from the start of `text` may be read.
inline bool fitsFieldWithSlack(std::string_view text, const char* field) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // The fitted text is the text's bytes, underscores made blanks, up to its length (36 at most),
  // and blanks after: a field fits where each of its bytes is the text's inside that length and
  // a blank outside it. Sixteen bytes at a time; bytes 20 to 35 are the third sixteen,
  // overlapping the second.
  static_assert(TextFieldWidth == 36);
  const __m128i blanks = _mm_set1_epi8(' ');
  auto load = [](const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); };
  auto folded = [&](std::size_t at) {
    const __m128i bytes = load(text.data() + at);
    return _mm_xor_si128(bytes, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_set1_epi8('_' ^ ' ')));
  };
  const __m128i f0 = load(field), f1 = load(field + 16), f2 = load(field + 20);
  if (text.size() <= 16) {
    // Most names: the text's bytes where it has them and blanks after, against the field's first
    // sixteen; its other twenty must be blanks.
    const __m128i inside = load(kTextPlaces + 16 - text.size());
    const __m128i fitted = _mm_xor_si128(_mm_and_si128(_mm_xor_si128(folded(0), blanks), inside), blanks);
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(fitted, f0),
                                       _mm_and_si128(_mm_cmpeq_epi8(f1, blanks), _mm_cmpeq_epi8(f2, blanks)));
    return _mm_movemask_epi8(same) == 0xFFFF;
  }
  auto bits = [](__m128i v) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))); };
  const std::size_t length = text.size() < TextFieldWidth ? text.size() : TextFieldWidth;
  const std::uint64_t inside = (std::uint64_t{1} << length) - 1;
  constexpr std::uint64_t kField = (std::uint64_t{1} << TextFieldWidth) - 1;
  const std::uint64_t blank = bits(_mm_cmpeq_epi8(f1, blanks)) << 16 | bits(_mm_cmpeq_epi8(f2, blanks)) << 20;
  const std::uint64_t same = bits(_mm_cmpeq_epi8(folded(0), f0)) | bits(_mm_cmpeq_epi8(folded(16), f1)) << 16 |
                             bits(_mm_cmpeq_epi8(folded(20), f2)) << 20;
  return ((same & inside) | (blank & ~inside & kField)) == kField;
#else
  const TextField fitted = fitName(text);
  return std::memcmp(fitted.data(), field, TextFieldWidth) == 0;
#endif
}

// The field with its trailing blanks (byte 32 only) removed, as a view into the field itself.
std::string_view fieldView(const TextField& field);
// The same of the 36 bytes at `field`.
inline std::string_view fieldView(const char* field) {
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

// The record's number and names, as views into the record.
RecordView viewOf(const NodeRecord& record);

// The low 16 bits of a node number, read as a signed number: what a record stores.
std::int16_t storedNodeNumber(std::int32_t nodeNumber);

#endif  // NETDELT_DATABASE_NODE_RECORD_H_
