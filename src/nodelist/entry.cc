#include "nodelist/entry.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/fatal_error.h"
#include "base/upper_case.h"
#include "nodelist/number_text.h"
#include "platform/error_numbers.h"

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

namespace {

// The commas an entry's fields need: the first five.
constexpr int kWantedCommas = 5;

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
  for (; at < line.size(); ++at) {
    if (line[at] != ',') continue;
    split.comma[split.commas++] = at;
    if (split.commas == kWantedCommas) return;
  }
}


// The text between comma `k` and comma `k + 1` (counted from 0). Both stand in the line, so
// the view needs no check of where it begins.
std::string_view field(const EntrySplit& split, int k) {
  return std::string_view(split.line.data() + split.comma[k] + 1, split.comma[k + 1] - split.comma[k] - 1);
}

}  // namespace

EntryKind entryKindOf(std::string_view line) {
  if (line.size() < 4) return EntryKind::Other;
  const std::uint32_t word = foldedFourBytes(line.data());
  if (word == fourBytes("host")) return EntryKind::Host;
  if (word == fourBytes("down")) return EntryKind::Down;
  return EntryKind::Other;
}

EntrySplit splitEntry(std::string_view line, std::int64_t lineNumber) {
  EntrySplit split;
  split.line = line;
  split.kind = entryKindOf(line);
  split.lineNumber = lineNumber;
  findCommas(split);
  return split;
}

void stopAtEntry(int number, Place place, Cause cause, const EntrySplit& split) {
  FatalError stop{number, place};
  stop.cause = cause;
  stop.lineNumber = split.lineNumber;
  stop.line = std::string(split.line);
  throw stop;
}

EntryHead entryHead(const EntrySplit& split) {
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

EntryNames entryNames(const EntrySplit& split) {
  if (split.commas < 5) stopAtEntry(errors::MissingField, Place::ParseEntryNames, Cause::TooFewCommas, split);
  EntryNames names;
  names.town = field(split, 2);
  names.sysop = field(split, 3);
  return names;
}

