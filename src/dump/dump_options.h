// The command line of netdelt-dump: [--format=tsv|csv] [--raw] [--help] [FILE].
#ifndef NETDELT_DUMP_DUMP_OPTIONS_H_
#define NETDELT_DUMP_DUMP_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dump/record_listing.h"

struct DumpOptions {
  ListingStyle style;
  std::optional<std::string> file;  // as typed; none: the default data file
  bool help = false;
};

struct DumpArguments {
  DumpOptions options;
  std::string error;  // what is wrong with the command line; empty when nothing is
};

// Reads the arguments after the program name. Options and FILE may come in any order; "--"
// makes every later argument FILE, for a name that begins with "-". Parsing stops at --help.
DumpArguments parseDumpArguments(const std::vector<std::string_view>& arguments);

// The synopsis line, without its LF.
std::string_view usageSynopsis();

// What --help prints.
std::string helpText();

#endif  // NETDELT_DUMP_DUMP_OPTIONS_H_
