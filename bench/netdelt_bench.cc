// netdelt_bench: times whole runs of the netdelt program on generated nodelists and sets each
// time beside the floor, the time that cat, cp and head take to read and write the same bytes.
//
//   netdelt_bench [--runs=R] [--sizes=300,3000,32767] [--scratch=DIR] [--keep] [netdelt ...]
//
// With more than one program (two builds, say), every cell times them in turn, run by run,
// so that the load of the machine falls on all of them alike.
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

namespace {

struct Options {
  std::vector<std::string> programs;
  int runs = 11;
  std::vector<int> sizes = {300, 3000, 32767};
  std::string scratch;
  bool keep = false;
};

struct CaseSpec {
  const char* name;
  SectionKind section;
  bool firstBuild;  // no data file: the run builds it; otherwise it compares with the first edition's
};

const CaseSpec kCases[] = {
    {"build", SectionKind::First, true},       {"changed", SectionKind::Changed, false},
    {"gone", SectionKind::AllGone, false},     {"new", SectionKind::AllNew, false},
    {"reverse", SectionKind::Reversed, false},
};

struct Spread {
  double median = 0, low = 0, high = 0;
};

struct CaseResult {
  std::string name;
  int entries = 0;
  int program = 0;  // index into Options::programs
  Spread time, floor;
  long peakKilobytes = 0;
  long long nodelistBytes = 0, dataBytes = 0, reportBytes = 0;
  unsigned long long dataDigest = 0, reportDigest = 0;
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
    } else if (argument.rfind("--", 0) == 0) {
      fail("unknown option " + argument +
           "\nusage: netdelt_bench [--runs=R] [--sizes=300,3000,32767] [--scratch=DIR] [--keep] [netdelt ...]");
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

// One case of one size: its directory holds the edition as NODELIST.001 and, before every
// timed run, a fresh copy of the first edition's data file, with every earlier write on disk.
struct CaseRunner {
  const Options& options;
  std::string directory;
  std::string baseData;  // the first edition's data file; empty for the build case
  std::string argument = std::string(kBenchZone) + ":" + kBenchNet;

  std::string path(const char* name) const { return directory + "/" + name; }

  void prepare() const {
    removeIfPresent(path("netdelt.txt"));
    removeIfPresent(path("netdelt.$$$"));
    removeIfPresent(path("netdelt.dat"));
    removeIfPresent(path("floor.dat"));
    removeIfPresent(path("floor.txt"));
    if (!baseData.empty() && !copyFile(baseData, path("netdelt.dat"))) fail("cannot copy the data file");
    settleFiles(directory);
  }

  ProcessRun runNetdelt(const std::string& program) const {
    ProcessRun run = runProcess({program, argument}, directory, path("console.out"), path("console.err"));
    if (run.exitStatus != 0 || sizeOf(path("console.err")) != 0) {
      fail("netdelt failed in " + directory + " (status " + std::to_string(run.exitStatus) +
           "): " + readWholeFile(path("console.err")));
    }
    return run;
  }

  // cat reads the nodelist, cp reads and writes the data file (on a first build head writes
  // the data file's size), head writes the report's size.
  double runFloor(long long dataBytes, long long reportBytes) const {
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
};

// One result per program, in the order of Options::programs.
std::vector<CaseResult> measureCase(const Options& options, const CaseSpec& shape, int entries,
                                    const std::string& sizeDirectory, const SurroundingNets& nets) {
  CaseRunner runner{options, sizeDirectory + "/" + shape.name, shape.firstBuild ? "" : sizeDirectory + "/first.dat"};
  makeDirectory(runner.directory);
  std::string nodelist = nets.before + makeSection(shape.section, entries) + nets.after;
  if (!writeWholeFile(runner.path("NODELIST.001"), nodelist)) fail("cannot write the nodelist");
  long long nodelistBytes = static_cast<long long>(nodelist.size());
  nodelist = std::string();

  // An untimed run of each program gives the outputs every timed run must repeat, and warms
  // the caches. The first program's first build is the data file of the comparison cases.
  std::vector<CaseResult> results(options.programs.size());
  for (std::size_t k = 0; k < options.programs.size(); ++k) {
    CaseResult& result = results[k];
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
    if (k == 0 && shape.firstBuild && !copyFile(runner.path("netdelt.dat"), sizeDirectory + "/first.dat")) {
      fail("cannot keep the first data file");
    }
  }

  std::vector<std::vector<double>> times(options.programs.size());
  std::vector<double> floors;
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
    floors.push_back(runner.runFloor(results[0].dataBytes, results[0].reportBytes));
  }
  for (std::size_t k = 0; k < options.programs.size(); ++k) {
    results[k].time = spreadOf(times[k]);
    results[k].floor = spreadOf(floors);
  }
  return results;
}

std::string milliseconds(const Spread& spread) {
  char text[64];
  std::snprintf(text, sizeof text, "%8.2f (%.2f-%.2f)", spread.median * 1e3, spread.low * 1e3, spread.high * 1e3);
  return text;
}

const CaseResult* find(const std::vector<CaseResult>& results, const std::string& name, int entries, int program) {
  for (const CaseResult& result : results) {
    if (result.name == name && result.entries == entries && result.program == program) return &result;
  }
  return nullptr;
}

void printTable(const std::vector<CaseResult>& results, const Options& options) {
  bool several = options.programs.size() > 1;
  if (several) {
    for (std::size_t k = 0; k < options.programs.size(); ++k) {
      std::printf("program %zu: %s\n", k + 1, options.programs[k].c_str());
    }
    std::printf("\n");
  }
  std::printf("%-8s %6s %s %-26s %-26s %10s %8s %7s\n", "case", "N", several ? "prog" : "", "time ms median (min-max)",
              "floor ms median (min-max)", "time/floor", "peak MB", "growth");
  for (const CaseResult& result : results) {
    std::string growth = "";
    const CaseResult* smaller = find(results, result.name, 3000, result.program);
    if (result.entries == 32767 && smaller != nullptr) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", result.time.median / smaller->time.median);
      growth = text;
    }
    std::string program = several ? "  " + std::to_string(result.program + 1) + " " : "";
    std::printf("%-8s %6d %s %-26s %-26s %10.2f %8.1f %7s\n", result.name.c_str(), result.entries, program.c_str(),
                milliseconds(result.time).c_str(), milliseconds(result.floor).c_str(),
                result.time.median / result.floor.median, static_cast<double>(result.peakKilobytes) / 1024.0,
                growth.c_str());
  }
  std::printf("\n%d timed runs per cell; growth = time(N=32767) / time(N=3000).\n\n", options.runs);

  std::printf("%-8s %6s %s %14s %12s %12s  %-16s %-16s\n", "case", "N", several ? "prog" : "", "nodelist bytes",
              "data bytes", "report bytes", "data digest", "report digest");
  for (const CaseResult& result : results) {
    std::string program = several ? "  " + std::to_string(result.program + 1) + " " : "";
    std::printf("%-8s %6d %s %14lld %12lld %12lld  %016llx %016llx\n", result.name.c_str(), result.entries,
                program.c_str(), result.nodelistBytes, result.dataBytes, result.reportBytes, result.dataDigest,
                result.reportDigest);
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

  std::printf("The bar at N = 32767:%s\n", find(results, "changed", 32767, 0) ? "" : " (not measured in this run)");
  for (const CaseResult& result : results) {
    if (result.entries != 32767) continue;
    double limit = result.name == "changed" ? 3 : 4;
    double ratio = result.time.median / result.floor.median;
    bool timeMet = ratio <= limit;
    bool memoryMet = result.peakKilobytes <= 16 * 1024;
    const CaseResult* smaller = find(results, result.name, 3000, result.program);
    double growth = smaller ? result.time.median / smaller->time.median : 0;
    bool growthMet = smaller == nullptr || growth <= 15;
    if (several) std::printf("  program %d", result.program + 1);
    std::printf("  %-8s time/floor %5.2f%s  peak %5.1f MB (<= 16)  growth %s  %s\n", result.name.c_str(), ratio,
                limit == 3 ? " (<= 3) " : " (<= 4) ",
                static_cast<double>(result.peakKilobytes) / 1024.0,
                smaller ? (std::to_string(growth).substr(0, 5) + " (<= 15)").c_str() : "n/a",
                timeMet && memoryMet && growthMet ? "met" : "NOT MET");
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
  for (const std::string& program : options.programs) std::printf("netdelt: %s\n", program.c_str());
  std::printf("scratch: %s\n\n", scratch.c_str());
  std::fflush(stdout);

  SurroundingNets nets = makeSurroundingNets();
  std::vector<CaseResult> results;
  for (int entries : options.sizes) {
    std::string sizeDirectory = scratch + "/n" + std::to_string(entries);
    makeDirectory(sizeDirectory);
    for (const CaseSpec& shape : kCases) {
      for (CaseResult& result : measureCase(options, shape, entries, sizeDirectory, nets)) results.push_back(result);
      std::fprintf(stderr, "  %s N=%d done\n", shape.name, entries);
    }
  }
  printTable(results, options);

  if (ownScratch && !options.keep) {
    std::string command = "rm -rf '" + scratch + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "netdelt_bench: could not remove %s\n", scratch.c_str());
  } else {
    std::printf("\nInputs and outputs kept in %s\n", scratch.c_str());
  }
  stopProcessHelper();
  return 0;
}
