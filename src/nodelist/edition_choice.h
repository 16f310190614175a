// Which of several files that fit the nodelist pattern is the edition a run reads: an old
// edition left beside the new one, the archive beside the unpacked list or a mailer's binary
// index must not win by the accident of directory order.
#ifndef NETDELT_NODELIST_EDITION_CHOICE_H_
#define NETDELT_NODELIST_EDITION_CHOICE_H_

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

// How much of the start of a match is looked at to tell what it is.
constexpr std::size_t kEditionHeadSize = 512;

// What a match is, in the order the kinds are preferred.
enum class EditionKind {
  DatedText,    // text whose first line is an ";A" line with a date
  UndatedText,  // text without such a date
  NotText,      // a control byte in its head (an archive, an index), or a file that cannot be read
  // A text whose second line is a nodediff's ("A", "C" or "D" and a count): no edition, however
  // new. It ranks with NotText.
  Nodediff,
};

// The date of an edition as its first line gives it; the day is taken as written, unchecked.
struct EditionDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  auto operator<=>(const EditionDate&) const = default;
};

// One match as the choice sees it.
struct EditionCandidate {
  std::string name;  // as the directory stores it
  EditionKind kind = EditionKind::NotText;
  EditionDate date;                           // DatedText only
  std::optional<platform::FileTime> modified;  // absent when the system cannot tell it
};

// What put the edition read before the next one in the order.
enum class EditionReason {
  OnlyMatch,  // nothing else fits the pattern
  Kind,       // the only dated text, or the only text
  Date,       // the latest date
  Time,       // the newest modification time
  Name,       // the same on all of these: the lowest name, byte by byte
};

// The matches in the order of preference: the first is read. With a single match (OnlyMatch)
// the file has not been looked at, and its kind and time say nothing.
struct EditionChoice {
  std::vector<EditionCandidate> candidates;
  EditionReason reason = EditionReason::OnlyMatch;
};

// True when the bytes hold none below 32 but TAB, LF, CR and Ctrl-Z; bytes behind a Ctrl-Z
// count too, so a list padded out with NULs is no text.
bool looksLikeText(std::string_view head);

// The first date "Month D, YYYY" (or DD) anywhere in `line`: a month name spelt exactly as in
// "January", one blank, one or two digits, a comma, one blank, four digits.
std::optional<EditionDate> findEditionDate(std::string_view line);

// True when the second line of `head` (after the first line's end, CR, CR LF or LF, up to the
// next CR, LF or Ctrl-Z) is a nodediff's command line: "A", "C" or "D" and one to five digits.
bool isNodediffHead(std::string_view head);

// The kind of a match from its first bytes; `date` is set for a dated text, whose first line
// (up to the first CR, LF or Ctrl-Z) begins with ";A" and holds a date; a nodediff's head is a
// Nodediff whatever its first line.
EditionKind kindOfHead(std::string_view head, EditionDate& date);

// True when `a` is read in preference to `b`: the kind first, then the later date of two dated
// texts, then the newer modification time (a known one before an unknown one), then the lower name.
bool readBefore(const EditionCandidate& a, const EditionCandidate& b);

// Puts the candidates in the order of preference and tells what settled the first place.
EditionChoice rankEditions(std::vector<EditionCandidate> candidates);

// Looks at the files `names` (as the run opens them, in the current directory) and ranks them.
// A single name is not looked at: it is read whatever it holds.
EditionChoice chooseEdition(const std::vector<std::string>& names);

// "January" ... "December".
std::string_view monthName(int month);

#endif  // NETDELT_NODELIST_EDITION_CHOICE_H_
