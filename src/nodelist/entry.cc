#include "nodelist/entry.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/fatal_error.h"
#include "base/upper_case.h"
#include "nodelist/line_scan.h"
#include "nodelist/number_text.h"
#include "platform/error_numbers.h"

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

namespace {

// The commas an entry's fields need: the first five.
constexpr int kWantedCommas = 5;

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

// The first five commas of the split's line, as far as the line has them.
void findCommas(EntrySplit& split) {
  std::string_view line = split.line;
  std::size_t at = 0;
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // The commas of the line's first 64 bytes (the fifth stands some 40 bytes in) as the bits of
  // one mask, taken from it lowest first: no branch depends on how the commas fall, which costs
  // far more than the compares. A line shorter than 64 bytes has its last 16 bytes compared
  // where they stand, and the bits before its end kept.
  if (line.size() >= 16) {
    const __m128i comma = _mm_set1_epi8(',');
    auto commasAt = [&](std::size_t offset) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + offset));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma))));
    };
    const std::size_t limit = std::min<std::size_t>(line.size(), 64);
    std::uint64_t mask = 0;
    for (; limit - at >= 16; at += 16) mask |= commasAt(at) << at;
    if (at < limit) {
      mask |= commasAt(limit - 16) >> (16 - (limit - at)) << at;
      at = limit;
    }
    for (; mask != 0; mask &= mask - 1) {
      split.comma[split.commas++] = static_cast<std::size_t>(std::countr_zero(mask));
      if (split.commas == kWantedCommas) return;
    }
  }
#endif
  // The rest of a longer line, which may be as long as the whole file: the commas are looked for
  // as fast as the library looks for a byte.
  while (at < line.size()) {
    const void* comma = std::memchr(line.data() + at, ',', line.size() - at);
    if (comma == nullptr) return;
    at = static_cast<std::size_t>(static_cast<const char*>(comma) - line.data());
    split.comma[split.commas++] = at++;
    if (split.commas == kWantedCommas) return;
  }
}


// The text between comma `k` and comma `k + 1` (counted from 0). Both stand in the line, so
// the view needs no check of where it begins.
std::string_view field(const EntrySplit& split, int k) {
  return std::string_view(split.line.data() + split.comma[k] + 1, split.comma[k + 1] - split.comma[k] - 1);
}

// The longest node number read with the commas: five digits hold any number a net has.
constexpr std::size_t kShortNumber = 5;

// The value of `length` (1 to kShortNumber) digits at `text`; false when a byte is no digit.
// Eight bytes from `text` are read when `canReadEight`: all the digits checked and summed in one
// word, with no loop.
inline bool readShortNumber(const char* text, std::size_t length, bool canReadEight, std::int32_t& value) {
  if constexpr (std::endian::native == std::endian::little) {
    if (canReadEight) {
      std::uint64_t word;
      std::memcpy(&word, text, 8);
      // Digits become 0 to 9 in their bytes, moved to the top bytes with zeros before them;
      // these stay below 128 with 118 added, and any other byte reaches 128 one way or the other
      // (a carry out of a byte comes only from one at 138 or more, which fails anyway).
      word = (word ^ 0x3030303030303030u) << (8 * (8 - length));
      if (((word + 0x7676767676767676u) | word) & 0x8080808080808080u) return false;
      // Pairs, fours and eights of digits summed.
      word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
      word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
      word = (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
      value = static_cast<std::int32_t>(word);
      return true;
    }
  }
  std::int32_t read = 0;
  for (std::size_t k = 0; k < length; ++k) {
    const auto digit = static_cast<unsigned char>(text[k] - '0');
    if (digit > 9) return false;
    read = read * 10 + digit;
  }
  value = read;
  return true;
}

// The kind, from the folded first four bytes.
EntryKind kindOfHead(std::uint32_t head) {
  if (head == fourBytes("host")) return EntryKind::Host;
  if (head == fourBytes("down")) return EntryKind::Down;
  return EntryKind::Other;
}

// What the split takes from the line once its commas are found: the head's four bytes, the
// kind, and a short node number. `slack` when eight bytes may be read anywhere in the line.
inline void finishSplit(EntrySplit& split, bool slack) {
  const std::string_view line = split.line;
  split.head = line.size() >= 4 ? foldedFourBytes(line.data()) : 0;
  // Most entries begin with their comma: no word to compare.
  if (line.empty() || line[0] == ',') {
    split.kind = EntryKind::Other;
    split.beginsAnotherNet = false;
  } else {
    split.kind = kindOfHead(split.head);
    split.beginsAnotherNet =
        split.head == fourBytes("host") || split.head == fourBytes("zone") || split.head == fourBytes("regi");
  }
  split.numberRead = false;
  if (split.commas < 2 || split.kind == EntryKind::Host) return;
  const std::size_t length = split.comma[1] - split.comma[0] - 1;
  if (length - 1 < kShortNumber) {
    split.numberRead = readShortNumber(line.data() + split.comma[0] + 1, length, slack, split.nodeNumber);
  }
}

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
// The bytes up to 13 (CR, LF and other control bytes: only a line end in a section line, but
// a tab now and then) and the commas of the sixteen bytes at `at`, as bit masks. One compare
// finds both line ends, and the rare tab is told apart after.
struct BlockMasks {
  unsigned controls;
  unsigned commas;
};

BlockMasks blockMasks(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(13)), bytes);
  return {static_cast<unsigned>(_mm_movemask_epi8(controls)),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))))};
}
#endif

}  // namespace

EntryKind entryKindOf(std::string_view line) {
  return line.size() < 4 ? EntryKind::Other : kindOfHead(foldedFourBytes(line.data()));
}

namespace {

// The bytes the line of `length` bytes at `from` and its end (a CR or a LF) take; 0 when its end
// is a CR in the data's last byte, which a LF in the next data may follow.
inline std::size_t takenWithEnd(const char* from, std::size_t length, std::size_t available) {
  std::size_t taken = length + 1;
  if (from[length] == kCarriageReturn) {
    if (taken == available) return 0;
    taken += from[taken] == kLineFeed;
  }
  return taken;
}

// splitEntryInBuffer for every line: its end and commas looked for byte by byte after
// findLineEnd.
[[gnu::noinline]] std::size_t splitEntryInBufferPlainly(const char* from, const char* to, EntrySplit& split) {
  const char* end = findLineEnd(from, to);
  if (end == to) return 0;
  const auto length = static_cast<std::size_t>(end - from);
  split.commas = 0;
  for (std::size_t at = 0; at < length && split.commas < kWantedCommas; ++at) {
    if (from[at] == ',') split.comma[split.commas++] = at;
  }
  const std::size_t taken = takenWithEnd(from, length, static_cast<std::size_t>(to - from));
  if (taken == 0) return 0;
  split.line = std::string_view(from, length);
  finishSplit(split, true);
  return taken;
}

}  // namespace

std::size_t splitEntryInBuffer(const char* from, const char* to, EntrySplit& split) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // The first 64 bytes (a section line is some 60 long, its fifth comma some 40 in) give one
  // mask of control bytes and one of commas; only a longer line looks on, for its end alone.
  // A line with a tab or another control byte, or with fewer than five commas in its first 64
  // bytes, is split plainly.
  const auto available = static_cast<std::size_t>(to - from);
  std::uint64_t controls = 0, commas = 0;
  for (int block = 0; block < 4; ++block) {
    const BlockMasks masks = blockMasks(from + 16 * block);
    controls |= std::uint64_t{masks.controls} << (16 * block);
    commas |= std::uint64_t{masks.commas} << (16 * block);
  }
  if (available < 64) controls &= (std::uint64_t{1} << available) - 1;
  std::size_t length;
  if (controls != 0) {
    length = static_cast<std::size_t>(std::countr_zero(controls));
    commas &= (std::uint64_t{1} << length) - 1;
  } else {
    for (length = 64;; length += 16) {
      if (length >= available) return 0;
      unsigned blockControls = blockMasks(from + length).controls;
      if (available - length < 16) blockControls &= (1u << (available - length)) - 1;
      if (blockControls != 0) {
        length += static_cast<std::size_t>(std::countr_zero(blockControls));
        break;
      }
    }
  }
  if (from[length] != kCarriageReturn && from[length] != kLineFeed) return splitEntryInBufferPlainly(from, to, split);
  const std::size_t taken = takenWithEnd(from, length, available);
  if (taken == 0) return 0;
  // The five lowest bits of the mask.
  for (int k = 0; k < kWantedCommas; ++k) {
    if (commas == 0) return splitEntryInBufferPlainly(from, to, split);
    split.comma[k] = static_cast<std::size_t>(std::countr_zero(commas));
    commas &= commas - 1;
  }
  split.commas = kWantedCommas;
  split.line = std::string_view(from, length);
  finishSplit(split, true);
  return taken;
#else
  return splitEntryInBufferPlainly(from, to, split);
#endif
}

EntrySplit splitEntry(std::string_view line, std::int64_t lineNumber) {
  EntrySplit split;
  split.line = line;
  split.lineNumber = lineNumber;
  findCommas(split);
  finishSplit(split, false);
  return split;
}

void stopAtEntry(int number, Place place, Cause cause, const EntrySplit& split) {
  FatalError stop{number, place};
  stop.cause = cause;
  stop.lineNumber = split.lineNumber;
  stop.line = std::string(split.line);
  throw stop;
}

EntryHead entryHeadRead(const EntrySplit& split) {
  EntryHead head;
  head.kind = split.kind;
  if (head.kind == EntryKind::Host) {
    head.nodeText = "0";
    return head;
  }
  if (split.commas < 2) stopAtEntry(errors::MissingField, Place::ParseEntryHead, Cause::NoNodeNumber, split);
  head.nodeText = field(split, 0);
  if (!readWholeNumber(head.nodeText, head.nodeNumber)) {
    stopAtEntry(errors::NumberOutOfRange, Place::ParseEntryHead, Cause::NumberBeyondAnyRange, split);
  }
  return head;
}

void stopForNames(const EntrySplit& split) {
  stopAtEntry(errors::MissingField, Place::ParseEntryNames, Cause::TooFewCommas, split);
}
