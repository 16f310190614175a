#include "robustness/stop_case.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "robustness/measured_run.h"
#include "support/run_program.h"

void expectStop(const Stop& stop, const std::function<void(const ScratchDir&)>& afterwards) {
  SCOPED_TRACE(stop.title);
  ScratchDir directory;
  for (const auto& [name, bytes] : stop.before) writeBytes(directory.file(name), bytes);
  if (stop.prepare) stop.prepare(directory);
  std::vector<std::string> command = stop.prefix;
  command.push_back(stop.program.empty() ? netdeltBinary() : directory.file(stop.program));
  command.insert(command.end(), stop.arguments.begin(), stop.arguments.end());
  MeasuredRun run = runMeasured(command, directory.path);
  EXPECT_EQ(run.result.out, stop.console);
  EXPECT_EQ(run.result.err, stop.err);
  EXPECT_EQ(run.result.status, stop.status);
  expectSnapshot(snapshotOf(directory.path), stop.after);
  if (afterwards) afterwards(directory);
}

void plantLink(const ScratchDir& directory, const std::string& target, const std::string& name) {
  ASSERT_EQ(symlink(target.c_str(), directory.file(name).c_str()), 0) << name;
}
