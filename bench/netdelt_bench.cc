// netdelt_bench: times whole runs of the netdelt program on generated nodelists and sets each
// time beside three others on the same inputs: the durable floor (durable_floor: read the inputs,
// write the changed files' sizes, sync, rename, sync the directory), the cat floor (cat, cp and
// head read and write the same bytes, with no sync) and GNU diff of the net's two sections, and
// counts the instructions of one run of each under callgrind (when valgrind is there), per entry
// of the net.
//
//   netdelt_bench [--runs=R] [--sizes=3000,32767] [--scratch=DIR] [--keep] [--no-callgrind] [netdelt ...]
//
// Every round of a cell runs each of them once, one after the other, so that the load of the
// machine falls on all of them alike; with more than one program (two builds, say), each is
// timed in every round.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "process_timing.h"

#ifndef NETDELT_BINARY
#define NETDELT_BINARY "netdelt"
#endif
#ifndef DURABLE_FLOOR_BINARY
#define DURABLE_FLOOR_BINARY "durable_floor"
#endif

namespace {

struct Options {
  std::vector<std::string> programs;
  int runs = 11;
  std::vector<int> sizes = {3000, 32767};
  std::string scratch;
  bool keep = false;
  bool callgrind = true;
};

// Which nets stand around the wanted one in the nodelist.
enum class Layout {
  Usual,     // 4 MB of nets, most of them before the wanted one
  LongList,  // 1,000 nets of 700 nodes (45 MB) before it, none after
};

struct CaseShape {
  const char* name;
  SectionKind section;
  bool firstBuild;  // no data file: the run builds it; otherwise it compares with the first edition's
  Layout layout;
  // The bars at N = 32767: time / durable floor, and instructions per entry (0: none).
  double floorBar;
  double instructionBar;
};

const CaseShape kCases[] = {
    {"build", SectionKind::First, true, Layout::Usual, 1.5, 0},
    {"changed", SectionKind::Changed, false, Layout::Usual, 1.3, 450},
    {"gone", SectionKind::AllGone, false, Layout::Usual, 1.3, 0},
    {"new", SectionKind::AllNew, false, Layout::Usual, 1.4, 900},
    {"changed-reversed", SectionKind::ChangedReversed, false, Layout::Usual, 1.3, 0},
    {"reverse", SectionKind::Reversed, false, Layout::Usual, 1.8, 0},
    {"unchanged", SectionKind::First, false, Layout::Usual, 1.8, 400},
    {"long", SectionKind::Changed, false, Layout::LongList, 1.4, 0},
};

// The 10% change against diff, and the peak memory of any case.
constexpr double kDiffBar = 0.6;
constexpr long kPeakKilobytesBar = 5 * 1024;
constexpr double kGrowthBar = 12;

struct Spread {
  double median = 0, low = 0, high = 0;
};

struct CaseResult {
  const CaseShape* shape = nullptr;
  std::string name;
  int entries = 0;
  int program = 0;  // index into Options::programs
  Spread time, durableFloor, catFloor, diff;
  long peakKilobytes = 0;
  long long nodelistBytes = 0, dataBytes = 0, reportBytes = 0;
  bool dataChanged = true;  // the run left other data file bytes than it found (or built one)
  unsigned long long dataDigest = 0, reportDigest = 0;
  long long instructions = 0;  // of one whole run under callgrind; 0 when not counted
};

Spread spreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  Spread spread;
  std::size_t n = values.size();
  spread.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  spread.low = values.front();
  spread.high = values.back();
  return spread;
}

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "netdelt_bench: %s\n", message.c_str());
  std::exit(1);
}

// A run that succeeded may still warn (the "new" case replaces every node, which the program
// says may be another net's data file): standard error then holds "netdelt: " lines only.
bool onlyWarnings(const std::string& errors) {
  for (std::size_t at = 0; at < errors.size();) {
    if (errors.compare(at, 9, "netdelt: ") != 0) return false;
    std::size_t end = errors.find('\n', at);
    at = end == std::string::npos ? errors.size() : end + 1;
  }
  return true;
}

std::string absolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char here[4096];
  if (getcwd(here, sizeof here) == nullptr) fail("cannot read the current directory");
  return std::string(here) + "/" + path;
}

void makeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0 && access(path.c_str(), F_OK) != 0) fail("cannot create " + path);
}

// The report less its title line, which carries the date and time of the run.
std::string reportBody(const std::string& report) {
  std::size_t end = report.find("\r\n");
  return end == std::string::npos ? report : report.substr(end + 2);
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.rfind("--runs=", 0) == 0) {
      options.runs = std::max(1, std::atoi(argument.c_str() + 7));
    } else if (argument.rfind("--sizes=", 0) == 0) {
      options.sizes.clear();
      std::string list = argument.substr(8);
      for (std::size_t start = 0; start <= list.size();) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        int size = std::atoi(list.substr(start, comma - start).c_str());
        if (size < 1 || size > 32767) fail("sizes run from 1 to 32767");
        options.sizes.push_back(size);
        start = comma + 1;
      }
    } else if (argument.rfind("--scratch=", 0) == 0) {
      options.scratch = argument.substr(10);
    } else if (argument == "--keep") {
      options.keep = true;
    } else if (argument == "--no-callgrind") {
      options.callgrind = false;
    } else if (argument.rfind("--", 0) == 0) {
      fail("unknown option " + argument +
           "\nusage: netdelt_bench [--runs=R] [--sizes=3000,32767] [--scratch=DIR] [--keep] [--no-callgrind] "
           "[netdelt ...]");
    } else {
      options.programs.push_back(argument);
    }
  }
  if (options.programs.empty()) options.programs.push_back(NETDELT_BINARY);
  for (std::string& program : options.programs) {
    if (program.find('/') != std::string::npos) program = absolutePath(program);
  }
  return options;
}

// One case of one size: its directory holds the edition as NODELIST.001, the net's section of
// the first edition and of this one for diff, and, before every timed run, a fresh copy of the
// first edition's data file, with every earlier write on disk.
struct CaseRunner {
  const Options& options;
  std::string directory;
  std::string baseData;  // the first edition's data file; empty for the build case
  std::string argument = std::string(kBenchZone) + ":" + kBenchNet;

  std::string path(const char* name) const { return directory + "/" + name; }

  void prepare() const {
    for (const char* name : {"netdelt.txt", "netdelt.$$$", "netdelt.dat", "floor.dat", "floor.txt", "diff.out",
                             "netdelt.dat.floor", "netdelt.txt.floor"}) {
      removeIfPresent(path(name));
    }
    if (!baseData.empty() && !copyFile(baseData, path("netdelt.dat"))) fail("cannot copy the data file");
    settleFiles(directory);
  }

  ProcessRun runNetdelt(const std::string& program) const {
    ProcessRun run = runProcess({program, argument}, directory, path("console.out"), path("console.err"));
    if (run.exitStatus != 0 || !onlyWarnings(readWholeFile(path("console.err")))) {
      fail("netdelt failed in " + directory + " (status " + std::to_string(run.exitStatus) +
           "): " + readWholeFile(path("console.err")));
    }
    return run;
  }

  // Reads the nodelist and the data file, then writes, syncs and renames into place the report
  // and, when the run changed it, the data file: what netdelt must do at the least, in the same
  // directory, over the same old files.
  double runDurableFloor(bool dataChanged, long long dataBytes, long long reportBytes) const {
    std::vector<std::string> arguments = {DURABLE_FLOOR_BINARY};
    arguments.push_back("--write=netdelt.txt:" + std::to_string(reportBytes));
    if (dataChanged) arguments.push_back("--write=netdelt.dat:" + std::to_string(dataBytes));
    arguments.push_back("NODELIST.001");
    if (!baseData.empty()) arguments.push_back("netdelt.dat");
    ProcessRun run = runProcess(arguments, directory, "/dev/null", path("floor.err"));
    if (run.exitStatus != 0) fail("the durable floor failed in " + directory + ": " + readWholeFile(path("floor.err")));
    return run.seconds;
  }

  // cat reads the nodelist, cp reads and writes the data file (on a first build head writes
  // the data file's size), head writes the report's size.
  double runCatFloor(long long dataBytes, long long reportBytes) const {
    double seconds = 0;
    std::vector<ProcessRun> runs;
    runs.push_back(runProcess({"cat", "NODELIST.001"}, directory));
    if (baseData.empty()) {
      runs.push_back(
          runProcess({"head", "-c", std::to_string(dataBytes), "/dev/zero"}, directory, path("floor.dat")));
    } else {
      runs.push_back(runProcess({"cp", "netdelt.dat", "floor.dat"}, directory));
    }
    runs.push_back(runProcess({"head", "-c", std::to_string(reportBytes), "/dev/zero"}, directory, path("floor.txt")));
    for (const ProcessRun& run : runs) {
      if (run.exitStatus != 0) fail("a floor command failed in " + directory);
      seconds += run.seconds;
    }
    return seconds;
  }

  // The instructions of one whole run under callgrind (the program, its start and its system
  // calls' user side), from the "Collected" line valgrind writes to standard error.
  long long countInstructions(const std::string& program) const {
    ProcessRun run = runProcess({"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program, argument},
                                directory, path("console.out"), path("callgrind.err"));
    std::string log = readWholeFile(path("callgrind.err"));
    std::size_t at = log.find("Collected : ");
    if (run.exitStatus != 0 || at == std::string::npos) fail("callgrind failed in " + directory + ": " + log);
    return std::atoll(log.c_str() + at + 12);
  }

  // diff old.section new.section > diff.out: a user's other way to see what changed.
  double runDiff() const {
    ProcessRun run = runProcess({"diff", "old.section", "new.section"}, directory, path("diff.out"));
    if (run.exitStatus != 0 && run.exitStatus != 1) fail("diff failed in " + directory);
    return run.seconds;
  }
};

std::string nodelistOf(const SurroundingNets& nets, SectionKind section, int entries) {
  return nets.before + makeSection(section, entries) + nets.after;
}

// Builds the first edition's data file of a layout with the first program, untimed, and keeps
// it as `into`: the data file every comparison case of that layout starts from.
void makeBaseData(const Options& options, const std::string& directory, const SurroundingNets& nets, int entries,
                  const std::string& into) {
  makeDirectory(directory);
  CaseRunner runner{options, directory, ""};
  if (!writeWholeFile(runner.path("NODELIST.001"), nodelistOf(nets, SectionKind::First, entries))) {
    fail("cannot write the nodelist");
  }
  runner.prepare();
  runner.runNetdelt(options.programs[0]);
  if (!copyFile(runner.path("netdelt.dat"), into)) fail("cannot keep the first data file");
  removeIfPresent(runner.path("NODELIST.001"));
}

// One result per program, in the order of Options::programs.
std::vector<CaseResult> measureCase(const Options& options, const CaseShape& shape, int entries,
                                    const std::string& sizeDirectory, const SurroundingNets& nets,
                                    const std::string& baseData) {
  CaseRunner runner{options, sizeDirectory + "/" + shape.name, shape.firstBuild ? "" : baseData};
  makeDirectory(runner.directory);
  std::string nodelist = nodelistOf(nets, shape.section, entries);
  if (!writeWholeFile(runner.path("NODELIST.001"), nodelist)) fail("cannot write the nodelist");
  long long nodelistBytes = static_cast<long long>(nodelist.size());
  nodelist = std::string();
  if (!writeWholeFile(runner.path("old.section"), shape.firstBuild ? "" : makeSection(SectionKind::First, entries)) ||
      !writeWholeFile(runner.path("new.section"), makeSection(shape.section, entries))) {
    fail("cannot write the sections");
  }
  unsigned long long baseDigest = runner.baseData.empty() ? 0 : digestOf(readWholeFile(runner.baseData));

  // An untimed run of each program gives the outputs every timed run must repeat, and warms
  // the caches.
  std::vector<CaseResult> results(options.programs.size());
  for (std::size_t k = 0; k < options.programs.size(); ++k) {
    CaseResult& result = results[k];
    result.shape = &shape;
    result.name = shape.name;
    result.entries = entries;
    result.program = static_cast<int>(k);
    result.nodelistBytes = nodelistBytes;
    runner.prepare();
    runner.runNetdelt(options.programs[k]);
    std::string data = readWholeFile(runner.path("netdelt.dat"));
    std::string report = readWholeFile(runner.path("netdelt.txt"));
    result.dataBytes = static_cast<long long>(data.size());
    result.reportBytes = static_cast<long long>(report.size());
    result.dataDigest = digestOf(data);
    result.reportDigest = digestOf(reportBody(report));
    result.dataChanged = runner.baseData.empty() || result.dataDigest != baseDigest;
    if (options.callgrind) {
      runner.prepare();
      result.instructions = runner.countInstructions(options.programs[k]);
      if (digestOf(readWholeFile(runner.path("netdelt.dat"))) != result.dataDigest ||
          digestOf(reportBody(readWholeFile(runner.path("netdelt.txt")))) != result.reportDigest) {
        fail("outputs differ under callgrind of " + options.programs[k] + " in " + runner.directory);
      }
    }
  }
  // The floors write what the first program wrote.
  const CaseResult& model = results[0];
  runner.prepare();
  runner.runDurableFloor(model.dataChanged, model.dataBytes, model.reportBytes);
  runner.prepare();
  runner.runCatFloor(model.dataBytes, model.reportBytes);
  runner.runDiff();

  std::vector<std::vector<double>> times(options.programs.size());
  std::vector<double> durableFloors, catFloors, diffs;
  for (int run = 0; run < options.runs; ++run) {
    for (std::size_t k = 0; k < options.programs.size(); ++k) {
      CaseResult& result = results[k];
      runner.prepare();
      ProcessRun timed = runner.runNetdelt(options.programs[k]);
      times[k].push_back(timed.seconds);
      result.peakKilobytes = std::max(result.peakKilobytes, timed.peakKilobytes);
      if (digestOf(readWholeFile(runner.path("netdelt.dat"))) != result.dataDigest ||
          digestOf(reportBody(readWholeFile(runner.path("netdelt.txt")))) != result.reportDigest) {
        fail("outputs differ between runs of " + options.programs[k] + " in " + runner.directory);
      }
    }
    runner.prepare();
    durableFloors.push_back(runner.runDurableFloor(model.dataChanged, model.dataBytes, model.reportBytes));
    runner.prepare();
    catFloors.push_back(runner.runCatFloor(model.dataBytes, model.reportBytes));
    runner.prepare();
    diffs.push_back(runner.runDiff());
  }
  for (std::size_t k = 0; k < options.programs.size(); ++k) {
    results[k].time = spreadOf(times[k]);
    results[k].durableFloor = spreadOf(durableFloors);
    results[k].catFloor = spreadOf(catFloors);
    results[k].diff = spreadOf(diffs);
  }
  return results;
}

std::string milliseconds(const Spread& spread) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", spread.median * 1e3, spread.low * 1e3, spread.high * 1e3);
  return text;
}

const CaseResult* find(const std::vector<CaseResult>& results, const std::string& name, int entries, int program) {
  for (const CaseResult& result : results) {
    if (result.name == name && result.entries == entries && result.program == program) return &result;
  }
  return nullptr;
}

double megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

double perEntry(const CaseResult& result) {
  return static_cast<double>(result.instructions) / static_cast<double>(result.entries);
}

// time(N = 32767) / time(N = 3000) of the same case and program; 0 when either is missing.
double growthOf(const std::vector<CaseResult>& results, const CaseResult& result) {
  const CaseResult* smaller = find(results, result.name, 3000, result.program);
  if (result.entries != 32767 || smaller == nullptr) return 0;
  return result.time.median / smaller->time.median;
}

void printTable(const std::vector<CaseResult>& results, const Options& options) {
  bool several = options.programs.size() > 1;
  auto programColumn = [&](const CaseResult& result) {
    return several ? " " + std::to_string(result.program + 1) + "  " : std::string();
  };
  if (several) {
    for (std::size_t k = 0; k < options.programs.size(); ++k) {
      std::printf("program %zu: %s\n", k + 1, options.programs[k].c_str());
    }
    std::printf("\n");
  }
  std::printf("%-16s %6s %s%9s %9s %9s %9s %9s %9s %9s %8s %7s %12s  %s\n", "case", "N", several ? "prog " : "",
              "time ms", "durable", "cat", "diff", "time /", "time /", "time /", "peak MB", "growth", "instructions",
              "floor writes");
  std::printf("%-16s %6s %s%9s %9s %9s %9s %9s %9s %9s %8s %7s %12s\n", "", "", several ? "     " : "", "", "floor ms",
              "floor ms", "ms", "durable", "cat", "diff", "", "", "per entry");
  for (const CaseResult& result : results) {
    double growth = growthOf(results, result);
    char growthText[16] = "";
    if (growth > 0) std::snprintf(growthText, sizeof growthText, "%.1f", growth);
    char instructionText[24] = "";
    if (result.instructions > 0) std::snprintf(instructionText, sizeof instructionText, "%.0f", perEntry(result));
    std::printf("%-16s %6d %s%9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %8.1f %7s %12s  %s\n", result.name.c_str(),
                result.entries, programColumn(result).c_str(), result.time.median * 1e3,
                result.durableFloor.median * 1e3, result.catFloor.median * 1e3, result.diff.median * 1e3,
                result.time.median / result.durableFloor.median, result.time.median / result.catFloor.median,
                result.time.median / result.diff.median, megabytes(result.peakKilobytes), growthText,
                instructionText, result.dataChanged ? "data file and report" : "report only");
  }
  std::printf(
      "\nMedians of %d rounds; every round runs each netdelt, the durable floor, the cat floor and diff once.\n",
      options.runs);
  std::printf("growth = time(N=32767) / time(N=3000). instructions per entry: callgrind's count of one whole run,\n"
              "divided by the entries of the net (N).\n\n");

  std::printf("%-16s %6s %s%-24s %-24s %-24s %-24s\n", "case", "N", several ? "prog " : "",
              "time ms median (min-max)", "durable floor ms", "cat floor ms", "diff ms");
  for (const CaseResult& result : results) {
    std::printf("%-16s %6d %s%-24s %-24s %-24s %-24s\n", result.name.c_str(), result.entries,
                programColumn(result).c_str(), milliseconds(result.time).c_str(),
                milliseconds(result.durableFloor).c_str(), milliseconds(result.catFloor).c_str(),
                milliseconds(result.diff).c_str());
  }
  std::printf("\n");

  std::printf("%-16s %6s %s%14s %12s %12s  %-16s %-16s\n", "case", "N", several ? "prog " : "", "nodelist bytes",
              "data bytes", "report bytes", "data digest", "report digest");
  for (const CaseResult& result : results) {
    std::printf("%-16s %6d %s%14lld %12lld %12lld  %016llx %016llx\n", result.name.c_str(), result.entries,
                programColumn(result).c_str(), result.nodelistBytes, result.dataBytes, result.reportBytes,
                result.dataDigest, result.reportDigest);
  }
  std::printf("(the report digest leaves out the title line, which holds the date and time)\n");
  if (several) {
    int differing = 0;
    for (const CaseResult& result : results) {
      const CaseResult* first = find(results, result.name, result.entries, 0);
      if (first->dataDigest != result.dataDigest || first->reportDigest != result.reportDigest) {
        std::printf("program %d wrote other bytes than program 1: %s N=%d\n", result.program + 1,
                    result.name.c_str(), result.entries);
        ++differing;
      }
    }
    if (differing == 0) std::printf("Every program wrote the same bytes in every case.\n");
  }
  std::printf("\n");

  // Each case's bar against the durable floor and, for three cases, of instructions per entry;
  // the 10% change against diff; the peak memory; growth.
  std::printf("The bars at N = 32767:%s\n", find(results, "changed", 32767, 0) ? "" : " (not measured in this run)");
  for (const CaseResult& result : results) {
    if (result.entries != 32767) continue;
    const CaseShape& bars = *result.shape;
    double ratio = result.time.median / result.durableFloor.median;
    bool met = ratio <= bars.floorBar && result.peakKilobytes <= kPeakKilobytesBar;
    double growth = growthOf(results, result);
    if (growth > 0) met = met && growth <= kGrowthBar;
    std::string extra;
    char text[64];
    if (result.name == "changed") {
      double diffRatio = result.time.median / result.diff.median;
      met = met && diffRatio <= kDiffBar;
      std::snprintf(text, sizeof text, "  time/diff %.2f (<= %.1f)", diffRatio, kDiffBar);
      extra += text;
    }
    if (bars.instructionBar > 0 && result.instructions > 0) {
      met = met && perEntry(result) <= bars.instructionBar;
      std::snprintf(text, sizeof text, "  instructions/entry %.0f (<= %.0f)", perEntry(result), bars.instructionBar);
      extra += text;
    }
    char growthText[32] = "n/a";
    if (growth > 0) std::snprintf(growthText, sizeof growthText, "%.1f (<= %.0f)", growth, kGrowthBar);
    if (several) std::printf("  program %d", result.program + 1);
    std::printf("  %-16s time/durable %5.2f (<= %.1f)  peak %4.1f MB (<= %.0f)  growth %s%s  %s\n",
                result.name.c_str(), ratio, bars.floorBar, megabytes(result.peakKilobytes),
                megabytes(kPeakKilobytesBar), growthText, extra.c_str(), met ? "met" : "NOT MET");
  }
}

}  // namespace

int main(int argc, char** argv) {
  startProcessHelper();
  Options options = parseOptions(argc, argv);
  std::string scratch = options.scratch;
  bool ownScratch = scratch.empty();
  if (ownScratch) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/netdelt-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) fail("cannot create a scratch directory");
    scratch = name.data();
  } else {
    scratch = absolutePath(scratch);
    makeDirectory(scratch);
  }
  if (options.callgrind && runProcess({"valgrind", "--version"}, ".").exitStatus != 0) {
    std::printf("valgrind is not there: no instruction counts\n");
    options.callgrind = false;
  }
  for (const std::string& program : options.programs) std::printf("netdelt: %s\n", program.c_str());
  std::printf("scratch: %s\n\n", scratch.c_str());
  std::fflush(stdout);

  SurroundingNets usualNets = makeSurroundingNets();
  SurroundingNets longNets = makeLongListNets();
  std::vector<CaseResult> results;
  for (int entries : options.sizes) {
    std::string sizeDirectory = scratch + "/n" + std::to_string(entries);
    makeDirectory(sizeDirectory);
    makeBaseData(options, sizeDirectory + "/first", usualNets, entries, sizeDirectory + "/first.dat");
    makeBaseData(options, sizeDirectory + "/first-long", longNets, entries, sizeDirectory + "/first-long.dat");
    for (const CaseShape& shape : kCases) {
      bool isLong = shape.layout == Layout::LongList;
      for (CaseResult& result : measureCase(options, shape, entries, sizeDirectory, isLong ? longNets : usualNets,
                                            sizeDirectory + (isLong ? "/first-long.dat" : "/first.dat"))) {
        results.push_back(result);
      }
      std::fprintf(stderr, "  %s N=%d done\n", shape.name, entries);
    }
  }
  printTable(results, options);

  if (ownScratch && !options.keep) {
    std::string command = "rm -rf '" + scratch + "'";
    if (std::system(command.c_str()) != 0)
      std::fprintf(stderr, "netdelt_bench: could not remove %s\n", scratch.c_str());
  } else {
    std::printf("\nInputs and outputs kept in %s\n", scratch.c_str());
  }
  stopProcessHelper();
  return 0;
}
