// Comment lines inside a net's section (a note ";S", a nodelist compiler's error line ";E"
// with the commas of an entry) are neither nodes nor the section's end, in a first build and
// in a comparison run alike.
#include <gtest/gtest.h>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::vector<std::string> kSection = {
    "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM",
    ",1,First_BBS,Eastfield,Bo_Tanner,1-555-0101,9600,CM",
    "Down,2,Second,Westbury,Cy_Ward,1-555-0102,9600,CM",
};
const std::string kAdded = crlf({"123/0 Ann Harrow, Millbrook added to database",
                                 "123/1 Bo Tanner, Eastfield added to database",
                                 "123/2 Cy Ward, Westbury added to database"});
const std::string kStored = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") +
                            recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Eastfield") +
                            recordBytes(NodeStatus::Down, 2, "Cy Ward", "Westbury");

// The nodelist with `comment` put in front of section line `at` (3: before the closing ";"),
// and the net after it, which a comment must not let in.
std::string nodelistWith(const std::string& comment, std::size_t at) {
  std::vector<std::string> lines = {"Zone,1,Zone_1,Here,Zed_Zoner,1-555-0000,9600,CM"};
  for (std::size_t k = 0; k <= kSection.size(); ++k) {
    if (k == at) lines.push_back(comment);
    if (k < kSection.size()) lines.push_back(kSection[k]);
  }
  lines.push_back(";");
  lines.push_back("Host,124,Other_Net,Farfield,Dee_Other,1-555-0200,9600,CM");
  lines.push_back(";");
  return crlf(lines);
}

TEST(CommentLinesEndToEnd, ArePassedOverInsideASection) {
  struct Case {
    const char* what;
    std::string comment;
    std::size_t at;
  };
  const std::vector<Case> cases = {
      {"a ;S note", ";S Net 123 meets on Fridays", 2},
      {"a ;E line with the commas of an entry", ";E ,101.6,Some_BBS,Eastfield,Bad_Entry,1-555-0199,9600", 2},
      {"semicolon blank", "; ", 2},
      {"right after the Host line", ";S Host line above", 1},
      {"before the closing ;", ";S end of net 123", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE("first build");
      ScratchDir dir;
      writeBytes(dir.file("NODELIST.001"), nodelistWith(c.comment, c.at));
      RunResult run = runNetdelt(dir.path, {"1:123"});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(readBytes(dir.file("netdelt.txt")), kAdded);
      EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kStored);
    }
    {
      SCOPED_TRACE("comparison run");
      ScratchDir dir;
      writeBytes(dir.file("NODELIST.001"), nodelistWith(c.comment, c.at));
      writeBytes(dir.file("netdelt.dat"), kStored);
      RunResult run = runNetdelt(dir.path, {"1:123"});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("1", "123"));
      EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kStored);
    }
  }
}

// A comment is no end: the section still runs to the bare ";" (or the end of the list), and a
// file that ends right after an entry behind comments is still cut short.
TEST(CommentLinesEndToEnd, OnlyTheBareSemicolonEndsTheSection) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"),
             crlf({"Zone,1,z", kSection[0], ";S not the end", kSection[1], ";E also not the end", kSection[2]}));
  RunResult run = runNetdelt(dir.path, {"1:123"});
  EXPECT_EQ(expectFatalReport(run.err, "Error 62 buildDatabase\r\n"),
            "NODELIST.001 ends inside net 1:123 after line 6, with no \";\" line and no end-of-file mark: it may be "
            "cut short; fetch it again");
  EXPECT_FALSE(pathExists(dir.file("netdelt.dat")));
}

}  // namespace
