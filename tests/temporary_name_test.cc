// The temporary file's name as a D or O value: refused wherever the file system takes it for
// netdelt.$$$. Windows drops trailing dots from a name, so there netdelt.$$$. is netdelt.$$$;
// elsewhere the dot is part of the name, and the run makes a file of that name.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/scratch.h"

namespace {

TEST(TemporaryNameEndToEnd, TrailingDotsCountOnlyWhereTheSystemKeepsThem) {
  const std::string list = crlf({"Zone,9,z", "Host,123,Net,Millbrook,Ann_Harrow,1", ";"});
  const std::string added = crlf({"123/0 Ann Harrow, Millbrook added to database"});
  struct Case {
    std::string option;
    std::string refusal;  // the Error line where the name is netdelt.$$$
    std::vector<std::string> namesIfRefused;
    std::vector<std::string> namesIfKept;
  };
  const std::vector<Case> cases = {
      // A stop leaves no data file where there was none.
      {"Onetdelt.$$$.", "Error 70 openReport\r\n", {"NODELIST.001"},
       {"NODELIST.001", "netdelt.$$$.", "netdelt.dat"}},
      {"ONETDELT.$$$..", "Error 70 openReport\r\n", {"NODELIST.001"},
       {"NETDELT.$$$..", "NODELIST.001", "netdelt.dat"}},
      {"Dnetdelt.$$$.", "Error 70 openDataFile\r\n", {"NODELIST.001"},
       {"NODELIST.001", "netdelt.$$$.", "netdelt.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), list);
    RunResult run = runNetdelt(dir.path, {c.option, "9:123"});
    if (testsWindowsProgram()) {
      expectFatalReport(run.err, c.refusal);
      EXPECT_EQ(run.status, 70);
      EXPECT_EQ(listNames(dir.path), c.namesIfRefused);
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(listNames(dir.path), c.namesIfKept);
      std::string report = c.option[0] == 'O' ? c.option.substr(1) : "netdelt.txt";
      EXPECT_EQ(readBytes(dir.file(report)), added);
    }
  }
}

}  // namespace
