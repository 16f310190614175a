#include "nodelist/line_scan.h"

#include <bit>

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

}  // namespace

const char* findLineEnd(const char* from, const char* to) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // Sixteen bytes at a time: a nodelist line is some 60 bytes long.
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  for (; to - from >= 16; from += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed))));
    if (ends != 0) return from + std::countr_zero(ends);
  }
#endif
  for (; from != to; ++from) {
    if (*from == kCarriageReturn || *from == kLineFeed) return from;
  }
  return to;
}

namespace {

bool isLineEnd(const char* at) {
  return *at == kLineFeed || (*at == kCarriageReturn && at[1] != kLineFeed);
}

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
// The part of scanLineStarts that goes 128 bytes a round: adds the line ends it passes to `scan`
// and gives where it stopped, at the round that holds a wanted line or too near `to` for a
// round. Each byte is looked at beside the one after it: a CR followed by a LF is no line end
// (the LF is), and a line end is followed by the first byte of the next line. The line ends are
// counted in sixteen byte-wide counters, added up every 31 rounds, before one can overflow.
// Where lines begin is asked only for the rare line that begins with a byte asked for: the loop
// has no branch that depends on where lines end. With one byte asked for (`kOneByte`: `first` is
// `second`), each sixteen bytes are compared with it once.
template <bool kOneByte>
const char* scanRounds(const char* at, const char* to, char first, char second, LineStartScan& scan) {
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  const __m128i firstByte = _mm_set1_epi8(first);
  const __m128i secondByte = _mm_set1_epi8(second);
  const __m128i zero = _mm_setzero_si128();
  auto lineEnds = [&](const char* bytesAt, __m128i& wanted) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytesAt));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytesAt + 1));
    __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                     _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)));
    __m128i starts = _mm_cmpeq_epi8(next, firstByte);
    if constexpr (!kOneByte) starts = _mm_or_si128(starts, _mm_cmpeq_epi8(next, secondByte));
    wanted = _mm_and_si128(ends, starts);
    return ends;
  };
  auto total = [&zero](__m128i counters) {
    __m128i sums = _mm_sad_epu8(counters, zero);
    return static_cast<std::int64_t>(_mm_cvtsi128_si32(sums)) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  };
  __m128i counters = zero;
  int rounds = 0;
  for (; to - at >= 128; at += 128) {
    __m128i wanted[8], ends[8];
    for (int block = 0; block < 8; ++block) ends[block] = lineEnds(at + 16 * block, wanted[block]);
    // The round with a wanted line is done byte by byte after.
    __m128i anyWanted = wanted[0];
    for (int block = 1; block < 8; ++block) anyWanted = _mm_or_si128(anyWanted, wanted[block]);
    if (_mm_movemask_epi8(anyWanted) != 0) break;
    // A line end is -1 in its byte: a round adds at most 8 to a counter.
    __m128i sum = ends[0];
    for (int block = 1; block < 8; ++block) sum = _mm_add_epi8(sum, ends[block]);
    counters = _mm_sub_epi8(counters, sum);
    if (++rounds == 31) {
      scan.lineEnds += total(counters);
      counters = zero;
      rounds = 0;
    }
  }
  scan.lineEnds += total(counters);
  return at;
}
#endif

}  // namespace

LineStartScan scanLineStarts(const char* from, const char* to, char first, char second) {
  LineStartScan scan;
  const char* at = from;
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  at = first == second ? scanRounds<true>(at, to, first, second, scan) : scanRounds<false>(at, to, first, second, scan);
#endif
  const char* scalarFrom = at;
  for (; at != to; ++at) {
    if (!isLineEnd(at)) continue;
    ++scan.lineEnds;
    scan.lastLineEnd = at;
    if (at[1] == first || at[1] == second) {
      scan.candidate = at;
      return scan;
    }
  }
  // The last line end of the part scanned many bytes at a time, when none came after it.
  if (scan.lastLineEnd == nullptr) {
    for (const char* back = scalarFrom; back != from;) {
      if (isLineEnd(--back)) {
        scan.lastLineEnd = back;
        break;
      }
    }
  }
  return scan;
}
