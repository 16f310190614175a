/*
 * Plays one Stop from start to end: fills a fresh directory, builds the command, runs it, then
 * compares console, standard error, status and directory with what the case expects.
 */
#include "robustness/stop_case.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "robustness/measured_run.h"
#include "support/run_program.h"

void expectStop(const Stop& stop, const std::function<void(const ScratchDir&)>& afterwards) {
  SCOPED_TRACE(stop.title);
  ScratchDir directory;
  for (const auto& [name, bytes] : stop.before) writeBytes(directory.file(name), bytes);
  // Runs after the files are written, so it can link to them or change them.
  if (stop.prepare) stop.prepare(directory);
  std::vector<std::string> command = stop.prefix;
  if (stop.prefixIn) {
    for (const std::string& word : stop.prefixIn(directory)) command.push_back(word);
  }
  command.push_back(stop.program.empty() ? netdeltBinary() : directory.file(stop.program));
  command.insert(command.end(), stop.arguments.begin(), stop.arguments.end());
  MeasuredRun run = runMeasured(command, directory.path);
  EXPECT_EQ(run.result.out, stop.console);
  // A file size limit cuts standard error short too.
  std::size_t limit = 0;
  for (const std::string& word : stop.prefix) {
    // "--fsize=20" gives 20, and the expected text is cut to its first 20 bytes. Only `prefix` is
    // searched; a limit given through `prefixIn` would go unnoticed.
    if (word.rfind("--fsize=", 0) == 0) limit = std::stoul(word.substr(8));
  }
  if (limit != 0) {
    EXPECT_EQ(run.result.err, (stop.err + "netdelt: " + stop.words + "\r\n").substr(0, limit));
  } else if (stop.err.rfind("Error ", 0) == 0) {
    std::string words = expectFatalReport(run.result.err, stop.err);
    if (!stop.words.empty()) {
      EXPECT_EQ(words, stop.words);
    }
  } else {
    EXPECT_EQ(run.result.err, stop.err);
  }
  EXPECT_EQ(run.result.status, stop.status);
  // The snapshot is compared before `afterwards` runs, since that may change the directory.
  expectSnapshot(snapshotOf(directory.path), stop.after);
  if (afterwards) afterwards(directory);
}

void plantLink(const ScratchDir& directory, const std::string& target, const std::string& name) {
  ASSERT_EQ(symlink(target.c_str(), directory.file(name).c_str()), 0) << name;
}
