#include "run/run_sequence.h"

#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "base/console.h"
#include "base/default_names.h"
#include "base/fatal_error.h"
#include "base/run_lock.h"
#include "base/temporary_file.h"
#include "base/upper_case.h"
#include "database/data_file.h"
#include "nodelist/edition_choice.h"
#include "nodelist/file_search.h"
#include "nodelist/makenl_control.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/section.h"
#include "nodelist/source_kind.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"
#include "report/report_file.h"
#include "run/command_line.h"
#include "run/command_words.h"
#include "run/comparison_run.h"
#include "run/data_directory_lock.h"
#include "run/distinct_files.h"
#include "run/error_explanation.h"
#include "run/first_build.h"
#include "run/run_state.h"
#include "run/section_watch.h"
#include "run/warnings.h"

namespace {

// Why the edition read comes first, in words that follow "reading NAME, ".
std::string editionReasonText(const EditionChoice& choice) {
  const EditionCandidate& read = choice.candidates[0];
  const EditionCandidate& next = choice.candidates[1];
  std::string words;
  if (read.kind == EditionKind::DatedText) {
    words = "dated " + std::string(monthName(read.date.month)) + " " + std::to_string(read.date.day) + ", " +
            std::to_string(read.date.year) + ", ";
  } else if (read.kind == EditionKind::NotText) {
    words = "none is text, ";
  } else if (read.kind == EditionKind::Nodediff) {
    words = "no match is a list, ";
  }
  bool notTextBeside = choice.candidates.back().kind == EditionKind::NotText ||
                       choice.candidates.back().kind == EditionKind::Nodediff;
  switch (choice.reason) {
    case EditionReason::Kind:
      return words + (read.kind == EditionKind::DatedText ? "the only dated text" : "the only text");
    case EditionReason::Date:
      return words + "the latest date";
    case EditionReason::Time:
      if (read.kind == EditionKind::DatedText) return words + "the newest file of that date";
      if (read.kind == EditionKind::UndatedText && notTextBeside) return words + "the newest text";
      return words + "the newest file";
    case EditionReason::Name:
    case EditionReason::OnlyMatch:
      break;
  }
  return words + (read.kind == EditionKind::DatedText ? "of the same date and time as " : "of the same time as ") +
         next.name + ", the first by name";
}

// "here (/srv/fido/net123)": a run started by cron is not where its user thinks.
std::string hereText() {
  std::string directory = platform::currentDirectoryPath();
  return directory.empty() ? "here" : "here (" + directory + ")";
}

// The nodelist: of the files that fit the pattern, the edition chooseEdition puts first. Several
// of them (an old edition, an archive left beside the new one) are named on standard error with
// the reason for the one read.
std::string chooseNodelist(const std::optional<std::string>& baseName) {
  std::vector<std::string> names = findNodelistFiles(baseName);
  std::string pattern = upperCase(nodelistPattern(baseName));
  if (names.empty()) {
    printLine("");
    printLine("ERROR:  Nodelist file must be present in current directory!");
    std::string detail = "no file matches " + pattern + " " + hereText();
    if (baseName && baseName->find('.') != std::string::npos) {
      detail += ": an N value with a dot names that one file (NNODELIST takes NODELIST with any extension)";
    } else {
      detail += ": put the nodelist in this directory, or name it with N (NOTHERLST for OTHERLST.*, "
                "NNODELIST.003 for that one file)";
    }
    endRun(1, detail);
  }
  EditionChoice choice = chooseEdition(names);
  const std::string& read = choice.candidates.front().name;
  if (choice.candidates.size() > 1) {
    // Years of old editions left in the directory would make a line of thousands of characters.
    constexpr std::size_t kNamed = 5;
    std::string list;
    for (std::size_t i = 0; i < choice.candidates.size() && i < kNamed; ++i) {
      const EditionCandidate& candidate = choice.candidates[i];
      list += (list.empty() ? "" : ", ") + candidate.name;
      if (candidate.kind == EditionKind::Nodediff) list += " (a nodediff)";
    }
    if (choice.candidates.size() > kNamed) {
      list += " and " + std::to_string(choice.candidates.size() - kNamed) + " more";
    }
    warn(std::to_string(choice.candidates.size()) + " files match " + pattern + ": " + list + "; reading " + read +
         ", " + editionReasonText(choice));
  }
  return read;
}

// The file the option `letter` names, or else the default name, as the directory holds it: in
// any letter case, as on DOS, where a batch file says Dnet123.dat of a NET123.DAT. `given` is
// the option's value as typed, or the name found for the default.
std::string optionOrDefaultName(const ArgumentList& arguments, char letter, const std::string& defaultName,
                                std::string& given) {
  std::optional<std::string> option = findOptionValue(arguments, letter);
  if (!option) {
    given = resolveDefaultName(defaultName);
    return given;
  }
  given = *option;
  // Windows finds a name in any letter case by itself.
  if (platform::namesIgnoreCase()) return given;
  return resolveNameInAnyCase(given, Place::ResolveNameInAnyCase);
}

// The net's source: MAKENL.CTL converted into the run's copy, or the nodelist chosen among the
// matches; then zone and net from the command line, and the reader on the net's Host line (a
// stop on the way leaves it where it stopped).
void openSource(const ArgumentList& arguments, Run& run) {
  RunFacts& facts = run.facts;
  RunFiles& files = *run.files;
  RunSettings& settings = facts.settings;
  NodelistReader& reader = files.reader;
  SourceKind controlKind = SourceKind::Text;
  if (settings.makenlMode) {
    printLine("Processing MAKENL.CTL . . .");
    std::string control = findMakenlControl();
    if (control.empty()) {
      printLine("");
      printLine("ERROR:  MAKENL.CTL file must be present in current directory!");
      endRun(1, "no file MAKENL.CTL " + hereText() + ", in any letter case: MAKENL mode reads the net's control "
                "file from the current directory");
    }
    facts.sourceName = control;
    ConvertedControl converted = convertMakenlControl(control, run.makenlCopy);
    files.inUse.identities.push_back(converted.control);
    controlKind = converted.kind;
    takeZoneAndNet(arguments, settings);
    reader = openNodelistReader(kTemporaryFileName, ReaderSource::MakenlCopy);
    // The copy is read again by its name: it must be the file just written.
    refuseAnotherFile(reader.source.file, converted.copy, Place::OpenNodelistReader);
    reader.copy = std::move(run.makenlCopy);
  } else {
    printLine("Processing nodelist . . .");
    settings.nodelistBaseName = findOptionValue(arguments, 'N');
    facts.sourceName = chooseNodelist(settings.nodelistBaseName);
    takeZoneAndNet(arguments, settings);
    reader = openNodelistReader(facts.sourceName, ReaderSource::Nodelist);
  }
  addFileInUse(files.inUse, reader.source.file, Place::OpenNodelistReader);
  if (settings.makenlMode) {
    printLine("Reading nodelist  . . .");
    try {
      seekMakenlHost(reader, settings.net);
    } catch (FatalError& stop) {
      // The reader reads the converted copy; what the user gave is the control file.
      if (stop.cause == Cause::NoSuchLine) stop.sourceKind = controlKind;
      throw;
    }
  } else {
    seekZone(reader, settings.zone);
    printLine("Reading nodelist " + upperCase(facts.sourceName) + " . . .");
    seekHostInZone(reader, settings.zone, settings.net);
  }
}

// The stops of `step` are about the file of `role`.
template <typename Step>
auto aboutFile(FileRole role, Step step) {
  try {
    return step();
  } catch (FatalError& stop) {
    if (stop.role == FileRole::None) stop.role = role;
    throw;
  }
}

// The data file and the report's copy, each name first checked against the files the run uses.
void openOutputs(const ArgumentList& arguments, RunFacts& facts, RunFiles& files) {
  RunSettings& settings = facts.settings;
  std::string given;
  settings.dataFileName = optionOrDefaultName(arguments, 'D', kDefaultDataFileName, given);
  printLine("Reading datafile " + upperCase(given));
  DataFile data = aboutFile(FileRole::DataFile, [&] {
    refuseFileInUse(files.inUse, settings.dataFileName, given, FileRole::DataFile);
    DataFile opened = openDataFile(settings.dataFileName);
    if (opened.exists) addFileInUse(files.inUse, opened.file, Place::OpenDataFile);
    return opened;
  });

  settings.reportFileName = optionOrDefaultName(arguments, 'O', kDefaultReportName, given);
  printLine("Writing file " + upperCase(given));
  refuseFileInUse(files.inUse, settings.reportFileName, given, FileRole::Report);
  refuseReportOverDataFile(settings.reportFileName, given, settings.dataFileName, data.exists);
  std::string target;
  std::optional<std::string> linkTarget;
  if (linkTargetOf(settings.reportFileName, target)) linkTarget = target;
  files.outputs = Outputs{std::move(data), openReport(settings.reportFileName), linkTarget};
}

// Everything between the locks and the elapsed-time line, on the files of `run`.
void processNet(const ArgumentList& arguments, Run& run) {
  RunFacts& facts = run.facts;
  RunFiles& files = *run.files;
  facts.netBegun = true;
  openSource(arguments, run);
  SectionWatch watch{facts.settings, facts.sourceName};
  if (facts.settings.makenlMode) checkMakenlHost(watch, files.reader);
  openOutputs(arguments, facts, files);
  Outputs& outputs = *files.outputs;
  if (outputs.data.length == 0) {
    buildDatabase(outputs.data, files.reader, outputs.report, watch);
  } else {
    runComparison(outputs.data, files.reader, outputs.report, watch, platform::localTime());
  }
  if (outputs.reportLinkTarget) {
    // The file the link led to keeps its bytes; whoever reads the report through it finds
    // last week's.
    warn(facts.settings.reportFileName + " was a symbolic link to " + *outputs.reportLinkTarget +
         "; it is now a plain file holding this run's report, and " + *outputs.reportLinkTarget +
         " is left as it was");
  }
}

// The run, from its locks on; its files are closed, the temporary files removed and the locks
// given up when it returns or a stop leaves it, and a stop is put into words once, after the
// open files are closed, with what the run knew.
void runOnFiles(const ArgumentList& arguments) {
  Run run;
  run.facts.settings.makenlMode = hasMakenlToken(arguments);
  try {
    // One run at a time on a data file: a second one waits until the first has closed its
    // files, and the lock goes only after them.
    run.locks = lockRunDirectories(arguments);
    run.files = std::make_unique<RunFiles>();
    processNet(arguments, run);
    run.files.reset();
  } catch (FatalError& stop) {
    run.files.reset();
    stop.detail = stopWords(stop, run.facts);
    throw;
  } catch (const std::bad_alloc&) {
    run.files.reset();
    throw memoryStop(run.facts);
  } catch (const std::length_error&) {
    run.files.reset();
    throw memoryStop(run.facts);
  }
}

std::string elapsedText(double seconds) {
  // The seconds come from the monotonic clock and are never negative: a blank stands in the
  // place of the sign.
  std::string text = " ";
  // A conversion drops the fraction: for a count that is never negative, the whole seconds.
  text += std::to_string(static_cast<long long>(seconds));
  return text;
}

}  // namespace

void printBanner() {
  printLine("NETDELT - Net Nodelist Changes  v1.0");
  printLine("Keeps a net's own record of its nodes and reports what each new nodelist changed.");
  printLine("");
  printLine("This program may be copied and given away freely, but not sold.");
  printLine("It comes with no warranty of any kind; use it at your own risk.");
  printLine("");
}

void printUsage(bool forHelp) {
  const char* allExtensions = forHelp ? ".*" : "";
  printLine("Usage:  NETDELT [zone]:[net]     NETDELT MAKENL [zone]:[net]");
  printLine("        NETDELT [Ooutputfile] [Nnodelist] [Ddatafile] [zone]:[net]");
  printLine("        NETDELT MAKENL [Ooutputfile] [Ddatafile] [zone]:[net]");
  printLine("");
  printLine(std::string("Example:  NETDELT 1:275 will process the nodelist called NODELIST") + allExtensions + " and");
  printLine("          produce a difference file called NETDELT.TXT for Zone 1 Net 275");
  printLine("");
  printLine("          NETDELT MAKENL 1:275 will process a MAKENL.CTL file and create a");
  printLine("          difference file called NETDELT.TXT for Zone 1 Net 275");
  printLine("");
  printLine("          NETDELT OFRED.TXT NOTHERLST DMYDAT.DAT 1:275 will process a");
  printLine(std::string("          nodelist file called OTHERLST") + allExtensions +
            ", use a data file called MYDAT.DAT,");
  printLine("          and produce a difference file called FRED.TXT for Zone 1 Net 275");
  printLine("");
  printLine("There is no command line error checking here!");
  printLine("");
  printLine("Data file maintained by the program will be NETDELT.DAT unless specified");
}

int runNetdelt(const std::vector<std::string>& shellArguments) {
  double start = platform::monotonicSeconds();
  printBanner();
  // Before anything is looked at: a run with a mistyped option would make files of its pieces.
  if (std::optional<std::string> unknown = findUnknownOption(shellArguments)) {
    printUsage();
    endRun(1, "unknown option " + *unknown + ": the options are N, D, O and MAKENL, see netdelt --help");
  }
  // Blanks separate tokens anyway, so the arguments joined by blanks give the same tokens as
  // the one argument text a DOS program receives.
  std::string commandTail;
  for (std::size_t i = 0; i < shellArguments.size(); ++i) {
    if (i > 0) commandTail += ' ';
    commandTail += shellArguments[i];
  }
  // A name cut apart by a separator would name another file, and its pieces become options:
  // Orep-123.txt writes the report to "rep".
  if (std::optional<CutName> cut = findCutName(shellArguments)) {
    printUsage();
    endRun(1, cutNameWords(*cut));
  }
  ArgumentList arguments = tokenizeCommandLine(commandTail);
  // A script whose zone:net variable came out empty must not take the usage text for a run.
  if (arguments.tokens.empty()) {
    printUsage();
    endRun(1, "no zone:net was given: name the net on the command line, as in netdelt 1:275");
  }
  if (isHelpRequest(arguments)) {
    printUsage(true);
    return 0;
  }
  if (isVersionRequest(arguments)) return 0;
  for (const std::string& words : unusedWordWarnings(shellArguments)) warn(words);
  runOnFiles(arguments);
  printLine("Elapsed:" + elapsedText(platform::monotonicSeconds() - start) + " seconds");
  printError(takeWarningLines());
  return 0;
}
