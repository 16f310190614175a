/*
 * Turns the command line into a `DumpArguments` in one pass from left to right, and holds the
 * usage and help texts. The pass ends at the first error or at --help, so whichever comes first
 * decides the outcome. A caller has to look at `error` before `options`, which may be only partly
 * filled by then.
 */
#include "dump/dump_options.h"

#include "dump/dump_exit.h"

namespace {

constexpr std::string_view kFormatOption = "--format=";

// A lone "-" is a name, as most tools take it; this one does not read standard input.
bool looksLikeOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

DumpArguments parseDumpArguments(const std::vector<std::string_view>& arguments) {
  DumpArguments parsed;
  DumpOptions& options = parsed.options;
  bool optionsEnded = false;
  for (std::string_view argument : arguments) {
    if (!optionsEnded && looksLikeOption(argument)) {
      // Two dashes also look like an option, so they are caught here; a second `--` is then taken
      // as FILE.
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "--help" || argument == "-h") {
        options.help = true;
        return parsed;
      } else if (argument == "--raw") {
        options.style.raw = true;
      } else if (argument.starts_with(kFormatOption)) {
        // `--format=` alone leaves an empty format and is refused below, while `--format` without
        // the equals sign ends as an unknown option. Of several valid formats the last one counts.
        std::string_view format = argument.substr(kFormatOption.size());
        if (format == "tsv") {
          options.style.format = ListingFormat::Tsv;
        } else if (format == "csv") {
          options.style.format = ListingFormat::Csv;
        } else {
          parsed.error = "unknown format " + quotedName(format) + " (tsv or csv)";
          return parsed;
        }
      } else {
        parsed.error = "unknown option " + quotedName(argument);
        return parsed;
      }
    } else if (options.file) {
      parsed.error = "more than one FILE: " + quotedName(*options.file) + " and " + quotedName(argument);
      return parsed;
    } else {
      // An empty argument lands here too and counts as a FILE given, so a later name is refused as
      // a second one.
      options.file = std::string(argument);
    }
  }
  return parsed;
}

std::string_view usageSynopsis() { return "usage: netdelt-dump [--format=tsv|csv] [--raw] [FILE]"; }

std::string helpText() {
  std::string text(usageSynopsis());
  text +=
      "\n"
      "Lists the records of a NETDELT data file, one line each: record, node, status,\n"
      "sysop, town. FILE is netdelt.dat by default; it is found in any letter case\n"
      "(net123.dat lists a NET123.DAT), as netdelt finds its data file.\n"
      "\n"
      "  --format=tsv  tab-separated, with a header line (the default)\n"
      "  --format=csv  comma-separated (RFC 4180), with a header line\n"
      "  --raw         sysop and town bytes as stored, not converted from CP437 to UTF-8\n"
      "  --help        this text\n"
      "\n"
      "Exit status: 0 listed, 1 usage error, 2 the file cannot be opened or read,\n"
      "3 the file is not whole 75-byte records, 4 the listing cannot be written.\n";
  return text;
}
