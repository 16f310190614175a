// How netdelt-dump ends: its exit statuses and its one line on standard error.
#ifndef NETDELT_DUMP_DUMP_EXIT_H_
#define NETDELT_DUMP_DUMP_EXIT_H_

#include <string>
#include <string_view>

namespace dump_exit {
inline constexpr int Listed = 0;
inline constexpr int Usage = 1;            // unknown option or format, more than one FILE
inline constexpr int CannotRead = 2;       // the file cannot be opened or read
inline constexpr int NotWholeRecords = 3;  // a piece of a record at the end
inline constexpr int CannotWrite = 4;      // standard output refused the listing
}  // namespace dump_exit

// Writes "netdelt-dump: " `message` LF to standard error and returns `status`.
int failWith(int status, std::string_view message);

// `text` in single quotes, as the messages show file names and arguments.
std::string quotedName(std::string_view text);

#endif  // NETDELT_DUMP_DUMP_EXIT_H_
