// How a nodelist file ends: whole lists end with an end-of-file mark, or at least with a line
// end, and give the check number their first line states; a download cut short, or padded out
// with NULs to its size, does neither.
#ifndef NETDELT_NODELIST_LIST_ENDING_H_
#define NETDELT_NODELIST_LIST_ENDING_H_

#include <cstdint>
#include <optional>
#include <string>

struct ListEnding {
  bool endMark = false;           // a Ctrl-Z ends the data
  bool lastLineEnded = true;      // the data ends with a CR or LF (or holds no byte)
  std::int64_t lines = 0;         // as the line reader counts them, up to the end of the data
  bool checkNumberWrong = false;  // the first line states a check number that the lines do not give
};

// Looks the file `name` through; nothing when it cannot be read. For the words of a stop: it
// never stops the run itself.
std::optional<ListEnding> lookAtListEnding(const std::string& name);

#endif  // NETDELT_NODELIST_LIST_ENDING_H_
