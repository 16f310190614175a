// One line of the net's section split into what NETDELT keeps of it.
#ifndef NETDELT_NODELIST_ENTRY_H_
#define NETDELT_NODELIST_ENTRY_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fatal_error.h"

enum class EntryKind { Host, Down, Other };

struct EntryHead {
  EntryKind kind = EntryKind::Other;
  std::string_view nodeText;   // between the first and second comma as written, in the line; "0" for a Host
  std::int32_t nodeNumber = 0; // its value as a whole number; 0 for a Host
};

// The fourth and fifth fields as written (underscores and all), as views into the line.
struct EntryNames {
  std::string_view town;
  std::string_view sysop;
};

// A line's kind and where its first five commas stand, found in one pass over it. Nothing is
// checked yet: entryHead and entryNames each stop the run only when their part is asked for.
struct EntrySplit {
  std::string_view line;
  // The first four bytes folded (foldedFourBytes); 0, which no four bytes fold to, for a line
  // shorter than that. The kind and the look for another net's line are taken from it.
  std::uint32_t head = 0;
  EntryKind kind = EntryKind::Other;
  bool beginsAnotherNet = false;  // the four are HOST, ZONE or REGI in any letter case
  int commas = 0;              // how many of the first five the line has
  std::size_t comma[5] = {};   // where they stand
  // The second field's value when it is one to five digits, read with the commas; else
  // entryHead reads it.
  bool numberRead = false;
  std::int32_t nodeNumber = 0;
  std::int64_t lineNumber = 0; // of the line in its file, for the stops; 0 when not known
};

// The kind, taken from the line's first four characters in any letter case.
EntryKind entryKindOf(std::string_view line);

// The line split once, for entryHead and entryNames; `lineNumber` goes into their stops.
EntrySplit splitEntry(std::string_view line, std::int64_t lineNumber = 0);

// How far past the data's end splitEntryInBuffer may read (the values read there are of no
// account).
inline constexpr std::size_t kEntryScanReach = 64;

// The line that begins at `from`, in data that ends at `to`, found and split in one pass:
// `split` filled (all but `lineNumber`) and the bytes the line and its end take given; 0 when
// the data does not show where the line ends (no CR or LF in it, or a CR as its last byte,
// which a LF in the next data may follow), and `split` is then of no account. Reads up to
// kEntryScanReach bytes past `to`, and past the line's end.
std::size_t splitEntryInBuffer(const char* from, const char* to, EntrySplit& split);

// A line whose first four characters in any letter case are HOST, ZONE or REGI.
inline bool beginsAnotherNet(const EntrySplit& split) { return split.beginsAnotherNet; }

// Stops the run with error `number` at `place` for `cause`, the line and its number in the stop.
[[noreturn]] void stopAtEntry(int number, Place place, Cause cause, const EntrySplit& split);

// The stops of entryHead and entryNames, and the head of a line whose number is not plain
// digits: kept apart, so that the usual line's head and names take a few instructions.
EntryHead entryHeadRead(const EntrySplit& split);
[[noreturn]] void stopForNames(const EntrySplit& split);

// Kind and node number. Stops the run (Place::ParseEntryHead) with error 5 when a line that is
// not a Host line has fewer than two commas, and with error 6 when its number lies outside the
// signed 32-bit range.
inline EntryHead entryHead(const EntrySplit& split) {
  if (!split.numberRead) return entryHeadRead(split);
  EntryHead head;
  head.kind = split.kind;
  head.nodeText = std::string_view(split.line.data() + split.comma[0] + 1, split.comma[1] - split.comma[0] - 1);
  head.nodeNumber = split.nodeNumber;
  return head;
}

// Town (fourth field) and sysop (fifth field) as written. Stops the run (Place::ParseEntryNames)
// with error 5 when the line has fewer than five commas. A caller that asks for the head, then
// looks the node up and reports it, then asks for the names (as the comparison does) stops at
// the head of a line that lacks both, and after those lines at one that lacks its names.
inline EntryNames entryNames(const EntrySplit& split) {
  if (split.commas < 5) stopForNames(split);
  const char* line = split.line.data();
  return {std::string_view(line + split.comma[2] + 1, split.comma[3] - split.comma[2] - 1),
          std::string_view(line + split.comma[3] + 1, split.comma[4] - split.comma[3] - 1)};
}

#endif  // NETDELT_NODELIST_ENTRY_H_
