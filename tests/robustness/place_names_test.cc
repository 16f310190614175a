// The names the Error line prints for each place a run can stop at, which scripts read: every
// place keeps its name, and a real stop prints each one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "base/fatal_error.h"
#include "robustness/small_net.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

struct PlaceName {
  Place place;
  const char* name;
};

// In the order of the enumeration, so that a place added anywhere but here is missed.
const std::vector<PlaceName> kPlaceNames = {
    {Place::Memory, "memory"},
    {Place::LockRunDirectory, "lockRunDirectory"},
    {Place::FindFirstFile, "findFirstFile"},
    {Place::ResolveDefaultName, "resolveDefaultName"},
    {Place::ResolveNameInAnyCase, "resolveNameInAnyCase"},
    {Place::ConvertMakenlControl, "convertMakenlControl"},
    {Place::OpenNodelistReader, "openNodelistReader"},
    {Place::SeekSection, "seekSection"},
    {Place::OpenDataFile, "openDataFile"},
    {Place::OpenReport, "openReport"},
    {Place::CreateNodeIndex, "createNodeIndex"},
    {Place::WriteReportHeader, "writeReportHeader"},
    {Place::WriteReportLine, "writeReportLine"},
    {Place::ParseEntryHead, "parseEntryHead"},
    {Place::ParseEntryNames, "parseEntryNames"},
    {Place::FindNode, "findNode"},
    {Place::RunComparison, "runComparison"},
    {Place::BuildDatabase, "buildDatabase"},
    {Place::CompactDataFile, "compactDataFile"},
    {Place::FinishReport, "finishReport"},
    {Place::FinishRun, "finishRun"},
    {Place::FinishSection, "finishSection"},
    {Place::ReplaceReport, "replaceReport"},
    {Place::ReplaceDataFile, "replaceDataFile"},
};

TEST(PlaceNames, EachPlacePrintsItsOwnName) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < kPlaceNames.size(); ++i) {
    const PlaceName& entry = kPlaceNames[i];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(static_cast<std::size_t>(entry.place), i);
    EXPECT_STREQ(placeName(entry.place), entry.name);
    EXPECT_EQ(fatalReportLine(FatalError{70, entry.place}), std::string("Error 70 ") + entry.name + "\r\n");
    EXPECT_TRUE(seen.insert(entry.name).second);
  }
  // The enumeration ends with the last row: no place without its row.
  EXPECT_STREQ(placeName(static_cast<Place>(kPlaceNames.size())), "");
}

// One stop at a place: the directory before it, the command line, what strace or prlimit does
// to the run, and the Error line it must print.
struct PlaceStop {
  const char* place;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> arguments;
  std::function<std::vector<std::string>(const ScratchDir&)> prefix;
  std::string errorLine;
  std::function<void(const ScratchDir&)> prepare = nullptr;
};

std::function<std::vector<std::string>(const ScratchDir&)> none() {
  return [](const ScratchDir&) { return std::vector<std::string>{}; };
}

std::function<std::vector<std::string>(const ScratchDir&)> atCall(const std::string& call, int occurrence,
                                                                   const std::string& action) {
  return [=](const ScratchDir&) { return injectAt(call, occurrence, action); };
}

std::function<std::vector<std::string>(const ScratchDir&)> atFileCall(const std::string& file, const std::string& call,
                                                                       const std::string& action) {
  return [=](const ScratchDir& directory) { return injectAtFile(directory.file(file), call, 1, action); };
}

// The first open of `name` made to fail, as a run on `files` makes it.
std::function<std::vector<std::string>(const ScratchDir&)> atFirstOpen(
    const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
    const std::vector<std::string>& arguments) {
  return [=](const ScratchDir&) {
    ScratchDir probe;
    for (const auto& [file, bytes] : files) writeBytes(probe.file(file), bytes);
    RunResult listed;
    int occurrence = 0;
    for (const TracedCall& call : traceCalls(probe.path, arguments, "openat", listed)) {
      if (call.fileName() == name && occurrence == 0) occurrence = call.occurrence;
    }
    EXPECT_NE(occurrence, 0);
    return injectAt("openat", occurrence, "error=EMFILE");
  };
}

std::function<std::vector<std::string>(const ScratchDir&)> fileSizeLimit(int bytes) {
  return [=](const ScratchDir&) { return std::vector<std::string>{"prlimit", "--fsize=" + std::to_string(bytes)}; };
}

TEST(PlaceNames, ARealStopPrintsEachPlace) {
  if (testsWindowsProgram()) GTEST_SKIP() << "strace and prlimit work on the Linux build";
  const std::string list = nodelist({kNode1});
  const std::string changed = nodelist({kDown1});
  // A list whose first line states a check number and whose net ends at its end-of-file mark:
  // the run goes through it again for the check number.
  const std::string checked = crlf({";A Invented nodelist -- Day number 001 : 12345", kZone, kHost, kNode1}) + "\x1a";
  // A first build of many nodes: the report's lines fill its buffer before the section ends.
  std::vector<std::string> many;
  for (int node = 1; node <= 3000; ++node) {
    many.push_back("," + std::to_string(node) + ",Some_Point,Some_Town,Sam_Some,2-100-555-0101,9600,CM");
  }
  const std::string longNet(32716, '7');
  const auto directoryNamed = [](const std::string& name) {
    return [name](const ScratchDir& directory) { std::filesystem::create_directory(directory.file(name)); };
  };
  const std::vector<PlaceStop> stops = {
      // memory: FatalErrors.Error7ForALineTooLongToHold, under an address space limit.
      {"lockRunDirectory", {{"NODELIST.001", list}}, {"2:100"}, atCall("flock", 1, "error=EIO"),
       "Error 57 lockRunDirectory"},
      {"findFirstFile", {{"NODELIST.001", list}}, {"2:100"}, atCall("getdents64", 1, "error=EIO"),
       "Error 57 findFirstFile"},
      // The search for the nodelist lists the directory in two calls; the third call looks for
      // the data file's name in other letter cases.
      {"resolveDefaultName", {{"NODELIST.001", list}}, {"2:100"}, atCall("getdents64", 3, "error=EIO"),
       "Error 57 resolveDefaultName"},
      {"resolveNameInAnyCase", {{"NODELIST.001", list}}, {"Dnet100.dat", "2:100"},
       atCall("getdents64", 3, "error=EIO"), "Error 57 resolveNameInAnyCase"},
      {"convertMakenlControl", {{"MAKENL.CTL", crlf({kHost, kNode1})}}, {"MAKENL", "2:100"}, none(),
       "Error 75 convertMakenlControl", directoryNamed("netdelt.$$$")},
      {"openNodelistReader", {{"NODELIST.001", list}}, {"2:100"},
       atFirstOpen("NODELIST.001", {{"NODELIST.001", list}}, {"2:100"}), "Error 67 openNodelistReader"},
      {"seekSection", {{"NODELIST.001", crlf({kZone, kNode1})}}, {"2:100"}, none(), "Error 62 seekSection"},
      {"openDataFile", {{"NODELIST.001", list}}, {"Dnet*.dat", "2:100"}, none(), "Error 64 openDataFile"},
      {"openReport", {{"NODELIST.001", list}}, {"Oreport", "2:100"}, none(), "Error 75 openReport",
       directoryNamed("report")},
      {"createNodeIndex", {{"NODELIST.001", list}, {"netdelt.dat", std::string(10, 'x')}}, {"2:100"}, none(),
       "Error 9 createNodeIndex"},
      {"writeReportHeader", {{"NODELIST.001", crlf({kZone, "Host," + longNet + ",Hub,Town,Host,1,9600,CM", ";"})},
                             {"netdelt.dat", kStored}},
       {"2:" + longNet}, none(), "Error 6 writeReportHeader"},
      {"writeReportLine", {{"NODELIST.001", nodelist(many)}}, {"2:100"}, fileSizeLimit(4000),
       "Error 61 writeReportLine"},
      {"parseEntryHead", {{"NODELIST.001", nodelist({",1"})}, {"netdelt.dat", kStored}}, {"2:100"}, none(),
       "Error 5 parseEntryHead"},
      {"parseEntryNames", {{"NODELIST.001", nodelist({",1,Bay_Point"})}, {"netdelt.dat", kStored}}, {"2:100"},
       none(), "Error 5 parseEntryNames"},
      {"findNode", {{"NODELIST.001", nodelist({",70000,Far,Away,Al_Far,1,9600,CM"})}, {"netdelt.dat", kStored}},
       {"2:100"}, none(), "Error 6 findNode"},
      {"runComparison", {{"NODELIST.001", nodelist({kNode1}, false)}, {"netdelt.dat", kStored}}, {"2:100"}, none(),
       "Error 62 runComparison"},
      {"buildDatabase", {{"NODELIST.001", nodelist({kNode1}, false)}}, {"2:100"}, none(), "Error 62 buildDatabase"},
      {"compactDataFile", {{"NODELIST.001", changed}, {"netdelt.dat", kStored}}, {"2:100"}, none(),
       "Error 75 compactDataFile", directoryNamed("netdelt.$$$")},
      // A run that changes no record writes its report's copy, and nothing else, at its end.
      {"finishReport", {{"NODELIST.001", nodelist({kNode1, kNode2})}, {"netdelt.dat", kStored}}, {"2:100"},
       fileSizeLimit(150), "Error 61 finishReport"},
      // The report's lines go in one write, before the new data file is written.
      {"finishRun", {{"NODELIST.001", nodelist({kNode1, kNode2})}}, {"2:100"}, fileSizeLimit(100),
       "Error 61 finishRun"},
      // The nodelist's lines are read with read, the pass for its check number with pread.
      {"finishSection", {{"NODELIST.001", checked}}, {"2:100"}, atFileCall("NODELIST.001", "pread64", "error=EIO"),
       "Error 57 finishSection"},
      {"replaceReport", {{"NODELIST.001", list}}, {"2:100"}, atFileCall("netdelt.$$o", "fsync", "error=EIO"),
       "Error 57 replaceReport"},
      {"replaceDataFile", {{"NODELIST.001", changed}, {"netdelt.dat", kStored}}, {"2:100"},
       atFileCall("netdelt.$$$", "fsync", "error=EIO"), "Error 57 replaceDataFile"},
  };
  std::set<std::string> stopped = {"memory"};
  for (const PlaceStop& stop : stops) {
    SCOPED_TRACE(stop.place);
    ScratchDir directory;
    for (const auto& [name, bytes] : stop.files) writeBytes(directory.file(name), bytes);
    if (stop.prepare) stop.prepare(directory);
    RunResult run = runNetdeltUnder(stop.prefix(directory), directory.path, stop.arguments);
    // Only the Error line: under a file size limit the words after it are cut off.
    EXPECT_EQ(run.err.substr(0, stop.errorLine.size() + 2), stop.errorLine + "\r\n");
    EXPECT_EQ(run.status, std::stoi(stop.errorLine.substr(6)));
    stopped.insert(stop.place);
  }
  for (const PlaceName& entry : kPlaceNames) EXPECT_EQ(stopped.count(entry.name), 1u) << entry.name;
}

}  // namespace
