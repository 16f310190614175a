// One line of the net's section split into what NETDELT keeps of it.
#ifndef NETDELT_NODELIST_ENTRY_H_
#define NETDELT_NODELIST_ENTRY_H_

#include <cstdint>
#include <string>
#include <string_view>

enum class EntryKind { Host, Down, Other };

struct EntryHead {
  EntryKind kind = EntryKind::Other;
  std::string nodeText;        // between the first and second comma as written; "0" for a Host
  std::int32_t nodeNumber = 0; // its value as a whole number; 0 for a Host
};

// The fourth and fifth fields as written (underscores and all), as views into the line.
struct EntryNames {
  std::string_view town;
  std::string_view sysop;
};

struct NodelistEntry {
  EntryKind kind = EntryKind::Other;
  std::string nodeText;
  std::int32_t nodeNumber = 0;
  std::string_view town;   // into the line
  std::string_view sysop;  // into the line
};

// The kind, taken from the line's first four characters in any letter case.
EntryKind entryKindOf(std::string_view line);

// Kind and node number. Stops the run with error 5 when a line that is not a Host line has
// fewer than two commas, and with error 6 when its number lies outside the signed 32-bit range.
EntryHead parseEntryHead(std::string_view line);

// Town (fourth field) and sysop (fifth field) as written. Stops the run with error 5 when the
// line has fewer than five commas.
EntryNames parseEntryNames(std::string_view line);

// Head and names together, head first.
NodelistEntry parseEntry(std::string_view line);

#endif  // NETDELT_NODELIST_ENTRY_H_
