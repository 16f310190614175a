// The console's last line after a run that completes, "Elapsed: N seconds": the whole seconds
// since the start, a blank before the number. Every other test sees the number as 0 (a run on a
// loaded machine may take a second); this one reads it as the program wrote it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

TEST(ElapsedLineEndToEnd, CountsTheWholeSecondsOfTheRun) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"),
             crlf({"Zone,9,Zone_Nine,Somewhere,Zed_Zoner,000-0000,9600,CM",
                   "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM", ";"}));
  auto start = std::chrono::steady_clock::now();
  RunResult run = runProgramAsItIs({}, netdeltBinary(), dir.path, {"9:123"});
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string prefix = "\r\nElapsed: ";
  std::size_t at = run.out.rfind(prefix);
  ASSERT_NE(at, std::string::npos) << run.out;
  std::string last = run.out.substr(at + 2);
  std::size_t digits = last.find_first_not_of("0123456789", 9);
  ASSERT_GT(digits, 9u) << last;
  EXPECT_EQ(last.substr(digits), " seconds\r\n");
  // Whole seconds, never rounded up: no more than the seconds the run took as seen from here.
  long seconds = std::stol(last.substr(9, digits - 9));
  EXPECT_GE(seconds, 0);
  EXPECT_LE(seconds, static_cast<long>(std::floor(wall)));
  EXPECT_EQ(withElapsedSecondsAsZero(run.out), run.out.substr(0, at) + "\r\nElapsed: 0 seconds\r\n");
}

}  // namespace
