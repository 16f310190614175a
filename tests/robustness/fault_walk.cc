/*
 * Models how far an uninterrupted run has come before each of its file calls, and holds the
 * directory of a stopped run against that model. runBaseline records the calls, the progress
 * derived from them and the results of the runs that follow. The expect functions then take one
 * Progress entry and work out from it which data file, backup and report must be on disk.
 * expectRecovery runs the program again in the directory it is given and places the later edition
 * there, so checks of the state at the stop have to come before it.
 */
#include "robustness/fault_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "support/nodelist_text.h"

namespace {

// lstat does not follow links, so a symbolic link fails here even when it points to a regular
// file, as does a missing path.
bool isRegularFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One normal run in the directory as it stands.
RunOutcome runAgain(const std::vector<std::string>& arguments, const ScratchDir& directory) {
  RunResult result = runNetdelt(directory.path, arguments);
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value; the files are read even after a failed run.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return {withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))),
          readBytes(directory.file("netdelt.dat"))};
}

void expectOutcome(const RunOutcome& actual, const RunOutcome& expected, const char* what) {
  EXPECT_EQ(actual.report, expected.report) << what;
  // Compared with == inside EXPECT_TRUE so that a failure prints the described records instead of
  // the raw bytes.
  EXPECT_TRUE(actual.data == expected.data) << what << ", data file:\n"
                                            << describeRecords(actual.data) << "expected:\n"
                                            << describeRecords(expected.data);
}

}  // namespace

// Entry i is the state before calls[i], so n calls give n + 1 entries. A console write, a link and
// the rename of netdelt.$$$ give four: nothing done, one line, then also backupMade, then also
// renamed.
std::vector<Progress> progressBeforeEachCall(const std::vector<TracedCall>& calls) {
  std::vector<Progress> progress;
  Progress now;
  for (const TracedCall& call : calls) {
    progress.push_back(now);
    std::string file = call.fileName();
    bool succeeded = call.result >= 0;
    // One write to descriptor 1 counts as one line, whatever its length or result.
    if (call.name == "write" && call.descriptor == 1) ++now.consoleLines;
    // A rename is listed under the name it takes the file from: the report's copy or the data's.
    bool rename = isRenameCall(call.name) && succeeded;
    if (rename && file == "netdelt.$$o") now.reportRenamed = true;
    if (rename && file == "netdelt.$$$") now.renamed = true;
    bool unlink = call.name == "unlink" || call.name == "unlinkat";
    // A failed unlink leaves the backup as it was, so it must not count. The flag stays set when a
    // new backup is made later; expectDataAt relies on applying the two in that order.
    if (unlink && succeeded && file == "netdelt.dat.bak") now.backupRemoved = true;
    if ((call.name == "link" || call.name == "linkat") && succeeded) now.backupMade = true;
    // Without hard links: the backup's copy takes its name.
    if (rename && file == "netdelt.$$b") now.backupMade = true;
  }
  // Added even when there are no calls, so back() on the result is always valid.
  progress.push_back(now);
  return progress;
}

Baseline runBaseline(const NetScenario& scenario) {
  ScratchDir directory;
  placeScenario(scenario, directory);
  RunResult run;
  Baseline baseline;
  baseline.calls = traceCalls(directory.path, scenario.arguments, kFileCalls, run, scenario.faults);
  baseline.progress = progressBeforeEachCall(baseline.calls);
  baseline.console = run.out;
  baseline.report = readBytes(directory.file("netdelt.txt"));
  // The model of the run must be the run itself.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The walks choose their expectations by these two flags, so a listing in which the renames were
  // not recognised has to fail here.
  EXPECT_TRUE(baseline.progress.back().renamed);
  EXPECT_TRUE(baseline.progress.back().reportRenamed);
  std::string data = readBytes(directory.file("netdelt.dat"));
  EXPECT_TRUE(data == scenario.dataAfter) << "data file:\n"
                                          << describeRecords(data) << "expected:\n"
                                          << describeRecords(scenario.dataAfter);
  EXPECT_EQ(withoutTitleDateIfAny(baseline.report), reportWith(scenario, scenario.reportLines.size()));
  EXPECT_FALSE(pathExists(directory.file("netdelt.$$$")));
  EXPECT_FALSE(pathExists(directory.file("netdelt.$$o")));
  EXPECT_FALSE(pathExists(directory.file("netdelt.$$b")));
  // A comparison keeps the data file before it; a first build leaves any backup as it was.
  EXPECT_EQ(baseline.progress.back().backupMade, !scenario.firstBuild);
  expectDataAt(scenario, directory, baseline.progress.back());
  runFollowingEditions(scenario, baseline);
  return baseline;
}

// Both directories start from the scenario's expected data file, not from one a run produced. In
// the first the same input runs once more and then the later edition; in the other the later
// edition runs at once.
void runFollowingEditions(const NetScenario& scenario, Baseline& baseline) {
  ScratchDir first;
  placeScenario(scenario, first);
  writeBytes(first.file("netdelt.dat"), scenario.dataAfter);
  baseline.second = runAgain(scenario.arguments, first);
  ScratchDir afterFirst;
  placeLaterEdition(scenario, afterFirst);
  writeBytes(afterFirst.file("netdelt.dat"), scenario.dataAfter);
  baseline.laterAfterFirst = runAgain(scenario.arguments, afterFirst);
  // Only after the second run, which needs the original input; the data file that run left stays
  // in place for the later edition.
  placeLaterEdition(scenario, first);
  baseline.laterAfterSecond = runAgain(scenario.arguments, first);
}

// For "a\r\nb\r\n" a count of 1 moves end to 3 and gives "a\r\n"; a count of 3 finds no third line
// end and gives the whole text. A count of 0 gives an empty string.
std::string firstLines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t line = 0; line < count && end != std::string::npos; ++line) {
    end = text.find("\r\n", end);
    if (end != std::string::npos) end += 2;
  }
  return end == std::string::npos ? text : text.substr(0, end);
}

// For "a\r\nb\r\nc\r\n" and index 1, the first 3 characters are kept and the text resumes at 6,
// giving "a\r\nc\r\n". An index past the last line returns the text unchanged.
std::string withoutLine(const std::string& text, std::size_t index) {
  std::string before = firstLines(text, index);
  std::string through = firstLines(text, index + 1);
  return before + text.substr(through.size());
}

void expectDataAt(const NetScenario& scenario, const ScratchDir& directory, const Progress& progress) {
  std::string path = directory.file("netdelt.dat");
  // A data file that was not there is not created before the new one takes its name.
  if (!scenario.dataBefore && !progress.renamed) {
    EXPECT_FALSE(pathExists(path)) << "a data file before the new one was renamed into place";
    return;
  }
  ASSERT_TRUE(isRegularFile(path)) << "the data file is gone";
  std::string data = readBytes(path);
  // Without the rename dataBefore is set here, as the other case has returned above.
  std::string expected = progress.renamed ? scenario.dataAfter : scenario.dataBefore.value_or("");
  EXPECT_TRUE(data == expected) << "data file:\n"
                                << describeRecords(data) << "expected"
                                << (progress.renamed ? " after the rename" : " as before the run") << ":\n"
                                << describeRecords(expected);
  std::string backup = directory.file("netdelt.dat.bak");
  // The steps are applied in the order of the run, the later one winning. With an old backup A and
  // a data file B, the expectation goes from A to none once removed, and to B once made.
  std::optional<std::string> expectedBackup = scenario.backupBefore;
  if (progress.backupRemoved) expectedBackup.reset();
  if (progress.backupMade) expectedBackup = scenario.dataBefore;
  if (!expectedBackup) {
    EXPECT_FALSE(pathExists(backup)) << "a backup where there is none";
    return;
  }
  ASSERT_TRUE(isRegularFile(backup)) << "the backup is gone";
  EXPECT_TRUE(readBytes(backup) == *expectedBackup) << "backup:\n"
                                                    << describeRecords(readBytes(backup)) << "expected:\n"
                                                    << describeRecords(*expectedBackup);
}

void expectReportAt(const NetScenario& scenario, const Baseline& baseline, const ScratchDir& directory,
                    const Progress& progress) {
  std::string path = directory.file("netdelt.txt");
  if (progress.reportRenamed) {
    EXPECT_EQ(withoutTitleDateIfAny(readBytes(path)), withoutTitleDateIfAny(baseline.report)) << "the new report";
  } else if (scenario.reportBefore) {
    // The old report must keep its exact bytes, so its title date is not masked as it is for a new
    // one.
    EXPECT_EQ(readBytes(path), *scenario.reportBefore) << "the report as before the run";
  } else {
    EXPECT_FALSE(pathExists(path)) << "a report before the run renamed one";
  }
}

void expectRecovery(const NetScenario& scenario, const Baseline& baseline, const ScratchDir& directory,
                    const Progress& progress) {
  RunOutcome rerun = runAgain(scenario.arguments, directory);
  // After the rename the rerun already compares against the new data file, which makes it the
  // second run. Before it the old data file still stands, so the rerun must give what the
  // uninterrupted run gave.
  if (progress.renamed) {
    expectOutcome(rerun, baseline.second, "the rerun after the rename");
  } else {
    expectOutcome(rerun, {withoutTitleDateIfAny(baseline.report), scenario.dataAfter}, "the rerun");
  }
  placeLaterEdition(scenario, directory);
  // Read before the later edition runs, since that run replaces the data file.
  std::string dataBeforeLater = readBytes(directory.file("netdelt.dat"));
  expectOutcome(runAgain(scenario.arguments, directory),
                progress.renamed ? baseline.laterAfterSecond : baseline.laterAfterFirst, "the later edition");
  // The later edition changes records: its backup is the data file the reruns left.
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat.bak")) == dataBeforeLater) << "the later edition's backup";
  std::vector<std::string> names;
  for (const auto& input : scenario.laterInputs) names.push_back(input.first);
  names.push_back("netdelt.dat");
  names.push_back("netdelt.dat.bak");
  names.push_back("netdelt.txt");
  std::sort(names.begin(), names.end());
  // The whole listing is compared, so a leftover such as netdelt.$$$ fails as surely as a missing
  // file.
  EXPECT_EQ(listNames(directory.path), names);
}
