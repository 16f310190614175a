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
// The close look at a round of 128 bytes that scanRounds flagged: the first of its line ends
// that is followed by `first` or `second`, with the line ends up to and including it added to
// `scan`; nullptr, with all the round's line ends added, when there is none. Kept out of line: the loop that flags
// rounds keeps fewer values at hand.
template <bool kOneByte>
[[gnu::noinline]] const char* wantedInRound(const char* at, char first, char second, LineStartScan& scan) {
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  std::int64_t lineEnds = 0;
  for (int block = 0; block < 8; ++block) {
    const char* blockAt = at + 16 * block;
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blockAt));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blockAt + 1));
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeed),
                                _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)));
    __m128i starts = _mm_cmpeq_epi8(next, _mm_set1_epi8(first));
    if constexpr (!kOneByte) starts = _mm_or_si128(starts, _mm_cmpeq_epi8(next, _mm_set1_epi8(second)));
    unsigned endBits = static_cast<unsigned>(_mm_movemask_epi8(ends));
    unsigned wantedBits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ends, starts)));
    if (wantedBits != 0) {
      int offset = std::countr_zero(wantedBits);
      scan.lineEnds += lineEnds + std::popcount(endBits & ((2u << offset) - 1));
      return blockAt + offset;
    }
    lineEnds += std::popcount(endBits);
  }
  scan.lineEnds += lineEnds;
  return nullptr;
}

// The part of scanLineStarts that goes 128 bytes a round: adds the line ends it passes to `scan`
// and gives where it stopped: at the round that holds a wanted line, with the line end before
// it in `scan` and its count, or too near `to` for a round. Each byte is looked at beside the one after it. A line end is a LF, or a CR whose next
// byte is no LF; so the line ends of a run of bytes are as many as the bytes that are a CR or
// are followed by a LF, counted one byte earlier: the LFs are counted where the next byte is
// looked at, and the count is set right at the two ends of the part scanned. The counts are
// kept in sixteen byte-wide counters, added up every 31 rounds, before one can overflow.
// Whether a round holds a wanted line is first asked loosely, and a round is looked at closely
// only when the loose look says it may: the close look finds the line ends themselves, and a
// round that holds no wanted line after all is counted and passed. With one byte asked for
// (`kOneByte`: `first` is `second`, the Zone line's 'Z', rare inside lines) the loose look asks
// only whether the byte is there at all. With two (the Host line's 'H' and the next zone's 'Z':
// an 'H' begins many a name) a byte is held small when the next byte is one asked for, and the
// round is looked at only when one of its bytes is then a CR, a LF or another control byte below
// 14 (a byte before a byte asked for is a letter, a digit or a comma almost always).
template <bool kOneByte>
const char* scanRounds(const char* at, const char* to, char first, char second, LineStartScan& scan) {
  const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
  const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
  const __m128i firstByte = _mm_set1_epi8(first);
  const __m128i secondByte = _mm_set1_epi8(second);
  const __m128i largestLineEnd = _mm_set1_epi8(kCarriageReturn);
  const __m128i zero = _mm_setzero_si128();
  auto load = [](const char* bytesAt) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytesAt)); };
  // Zero where the byte is one asked for.
  auto distance = [&](__m128i next) {
    __m128i apart = _mm_xor_si128(next, firstByte);
    if constexpr (!kOneByte) apart = _mm_min_epu8(apart, _mm_xor_si128(next, secondByte));
    return apart;
  };
  auto total = [&zero](__m128i counters) {
    __m128i sums = _mm_sad_epu8(counters, zero);
    return static_cast<std::int64_t>(_mm_cvtsi128_si32(sums)) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  };
  const char* const start = at;
  __m128i counters = zero;
  int rounds = 0;
  for (;;) {
    bool flagged = false;
    for (; to - at >= 128; at += 128) {
      // A CR, or a LF next: -1 in the byte. A round adds at most 8 to a counter.
      __m128i sum = zero;
      __m128i least = _mm_set1_epi8(-1);
      __m128i seen = zero;
      for (int block = 0; block < 8; ++block) {
        __m128i bytes = load(at + 16 * block);
        __m128i next = load(at + 16 * block + 1);
        sum = _mm_add_epi8(sum, _mm_or_si128(_mm_cmpeq_epi8(next, lineFeed), _mm_cmpeq_epi8(bytes, carriageReturn)));
        if constexpr (kOneByte) {
          seen = _mm_or_si128(seen, _mm_cmpeq_epi8(next, firstByte));
        } else {
          least = _mm_min_epu8(least, _mm_adds_epu8(bytes, distance(next)));
        }
      }
      if constexpr (!kOneByte) seen = _mm_cmpeq_epi8(_mm_subs_epu8(least, largestLineEnd), zero);
      if (_mm_movemask_epi8(seen) != 0) {
        flagged = true;
        break;
      }
      counters = _mm_sub_epi8(counters, sum);
      if (++rounds == 31) {
        scan.lineEnds += total(counters);
        counters = zero;
        rounds = 0;
      }
    }
    if (!flagged) break;
    // The close look is taken outside the loop above, which then keeps its values in registers.
    if (const char* candidate = wantedInRound<kOneByte>(at, first, second, scan)) {
      scan.candidate = candidate;
      scan.lastLineEnd = candidate;
      break;
    }
    // The round's line ends were counted where they stand: set right as if counted one on.
    scan.lineEnds += (at[128] == kLineFeed) - (*at == kLineFeed);
    at += 128;
  }
  // The LFs were counted one byte on: the one at `start` was not, the one at `at` was.
  scan.lineEnds += total(counters) + (*start == kLineFeed) - (*at == kLineFeed);
  return at;
}
#endif

}  // namespace

LineStartScan scanLineStarts(const char* from, const char* to, char first, char second) {
  LineStartScan scan;
  const char* at = from;
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  at = first == second ? scanRounds<true>(at, to, first, second, scan) : scanRounds<false>(at, to, first, second, scan);
  if (scan.candidate != nullptr) return scan;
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
