#include "nodelist/edition_choice.h"

#include <algorithm>
#include <array>

#include "base/file.h"

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number the digits text[from, from + count) spell.
int digitsValue(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The date that begins at `at` with the month `month` (1 to 12), if the bytes there spell one.
std::optional<EditionDate> dateAt(std::string_view line, std::size_t at, int month) {
  // For "January 3, 1997" at 0, `p` is 7 at the blank and then 8 at the day, the comma stands at 9
  // and the year at 11.
  std::size_t p = at + kMonthNames[static_cast<std::size_t>(month - 1)].size();
  if (p >= line.size() || line[p] != ' ') return std::nullopt;
  ++p;
  std::size_t dayDigits = 0;
  while (dayDigits < 2 && p + dayDigits < line.size() && isDigit(line[p + dayDigits])) ++dayDigits;
  if (dayDigits == 0) return std::nullopt;
  // Two digits at most: "January 123, 1997" has no comma after its day and is no date.
  std::size_t comma = p + dayDigits;
  if (comma >= line.size() || line[comma] != ',') return std::nullopt;
  std::size_t year = comma + 2;
  // The length test keeps the loop below inside the line. What follows the four digits is not
  // looked at, so "19971" gives 1997.
  if (comma + 1 >= line.size() || line[comma + 1] != ' ' || year + 4 > line.size()) return std::nullopt;
  for (std::size_t i = year; i < year + 4; ++i) {
    if (!isDigit(line[i])) return std::nullopt;
  }
  return EditionDate{digitsValue(line, year, 4), month, digitsValue(line, p, dayDigits)};
}

// The place of a kind in the order of preference: a nodediff is no more an edition than an
// archive is.
int rankOf(EditionKind kind) {
  return static_cast<int>(kind == EditionKind::Nodediff ? EditionKind::NotText : kind);
}

EditionReason reasonBetween(const EditionCandidate& first, const EditionCandidate& second) {
  if (rankOf(first.kind) != rankOf(second.kind)) return EditionReason::Kind;
  if (first.kind == EditionKind::DatedText && first.date != second.date) return EditionReason::Date;
  if (first.modified != second.modified) return EditionReason::Time;
  return EditionReason::Name;
}

EditionCandidate lookAt(const std::string& name) {
  EditionCandidate candidate;
  candidate.name = name;
  std::string head;
  // A file that cannot be opened or read is no text the run could read.
  candidate.kind = readFileHeadIfReadable(name, kEditionHeadSize, head) ? kindOfHead(head, candidate.date)
                                                                        : EditionKind::NotText;
  platform::FileTime modified;
  if (modificationTimeOf(name, modified)) candidate.modified = modified;
  return candidate;
}

}  // namespace

bool looksLikeText(std::string_view head) {
  for (char c : head) {
    // Where char is signed, bytes from 128 up are negative and would count as below 32 without the
    // cast.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 && byte != 9 && byte != 10 && byte != 13 && byte != 26) return false;
  }
  return true;
}

std::optional<EditionDate> findEditionDate(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    for (int month = 1; month <= 12; ++month) {
      if (line.substr(at).starts_with(kMonthNames[static_cast<std::size_t>(month - 1)])) {
        // A month name with no date after it does not end the search: in "May list, June 6, 1997"
        // the scan goes on to June.
        if (std::optional<EditionDate> date = dateAt(line, at, month)) return date;
      }
    }
  }
  return std::nullopt;
}

bool isNodediffHead(std::string_view head) {
  std::size_t end = head.find_first_of(std::string_view("\r\n\x1a", 3));
  if (end == std::string_view::npos || head[end] == '\x1a') return false;
  std::size_t start = end + 1;
  if (head[end] == '\r' && start < head.size() && head[start] == '\n') ++start;
  std::size_t stop = head.find_first_of(std::string_view("\r\n\x1a", 3), start);
  // A line that runs to the end of the bytes looked at may go on behind them, unless they are
  // the whole file.
  if (stop == std::string_view::npos) {
    if (head.size() >= kEditionHeadSize) return false;
    stop = head.size();
  }
  std::string_view line = head.substr(start, stop - start);
  if (line.size() < 2 || line.size() > 6 || (line[0] != 'A' && line[0] != 'C' && line[0] != 'D')) return false;
  for (char c : line.substr(1)) {
    if (!isDigit(c)) return false;
  }
  return true;
}

EditionKind kindOfHead(std::string_view head, EditionDate& date) {
  if (!looksLikeText(head)) return EditionKind::NotText;
  if (isNodediffHead(head)) return EditionKind::Nodediff;
  std::string_view line = head.substr(0, head.find_first_of(std::string_view("\r\n\x1a", 3)));
  if (!line.starts_with(";A")) return EditionKind::UndatedText;
  std::optional<EditionDate> found = findEditionDate(line);
  if (!found) return EditionKind::UndatedText;
  date = *found;
  return EditionKind::DatedText;
}

bool readBefore(const EditionCandidate& a, const EditionCandidate& b) {
  if (rankOf(a.kind) != rankOf(b.kind)) return rankOf(a.kind) < rankOf(b.kind);
  if (a.kind == EditionKind::DatedText && a.date != b.date) return a.date > b.date;
  if (a.modified != b.modified) {
    if (!a.modified || !b.modified) return a.modified.has_value();
    return *a.modified > *b.modified;
  }
  // std::string compares its bytes as unsigned char: capitals before small letters.
  return a.name < b.name;
}

EditionChoice rankEditions(std::vector<EditionCandidate> candidates) {
  EditionChoice choice;
  std::sort(candidates.begin(), candidates.end(), readBefore);
  choice.candidates = std::move(candidates);
  // The list is sorted, so the first two tell what settled the first place. An empty list keeps
  // OnlyMatch too and has no first candidate to read.
  if (choice.candidates.size() > 1) choice.reason = reasonBetween(choice.candidates[0], choice.candidates[1]);
  return choice;
}

EditionChoice chooseEdition(const std::vector<std::string>& names) {
  if (names.size() == 1) {
    EditionChoice choice;
    choice.candidates.push_back(EditionCandidate{names.front(), EditionKind::NotText, {}, std::nullopt});
    return choice;
  }
  std::vector<EditionCandidate> candidates;
  candidates.reserve(names.size());
  for (const std::string& name : names) candidates.push_back(lookAt(name));
  return rankEditions(std::move(candidates));
}

std::string_view monthName(int month) {
  // A date that was never set has month 0, which would index outside the array.
  return month >= 1 && month <= 12 ? kMonthNames[static_cast<std::size_t>(month - 1)] : std::string_view("?");
}
