#include "nodelist/line_scan.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

}  // namespace

const char* findLineEnd(const char* from, const char* to) {
#if defined(__SSE2__)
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

LineStartScan scanLineStarts(const char* from, const char* to, char first, char second) {
  LineStartScan scan;
  const char* at = from;
#if defined(__SSE2__)
  // Each byte is looked at beside the one after it: a CR followed by a LF is no line end (the LF
  // is), and a line end is followed by the first byte of the next line.
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  const __m128i firstByte = _mm_set1_epi8(first);
  const __m128i secondByte = _mm_set1_epi8(second);
  for (; to - at >= 16; at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    __m128i lineFeedNext = _mm_cmpeq_epi8(next, lineFeed);
    __m128i lineEnd = _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                                   _mm_andnot_si128(lineFeedNext, _mm_cmpeq_epi8(bytes, carriageReturn)));
    unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(lineEnd));
    if (ends == 0) continue;
    unsigned wanted = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(next, firstByte), _mm_cmpeq_epi8(next, secondByte))));
    unsigned hits = ends & wanted;
    if (hits != 0) {
      unsigned lowest = hits & (0u - hits);
      scan.lineEnds += std::popcount(ends & (lowest | (lowest - 1)));
      scan.candidate = at + std::countr_zero(hits);
      scan.lastLineEnd = scan.candidate;
      return scan;
    }
    scan.lineEnds += std::popcount(ends);
    scan.lastLineEnd = at + (std::bit_width(ends) - 1);
  }
#endif
  for (; at != to; ++at) {
    char next = at[1];
    if (*at != kLineFeed && (*at != kCarriageReturn || next == kLineFeed)) continue;
    ++scan.lineEnds;
    scan.lastLineEnd = at;
    if (next == first || next == second) {
      scan.candidate = at;
      return scan;
    }
  }
  return scan;
}
