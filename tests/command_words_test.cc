// The slips a command line can hold: a file name that "/", "-" or a blank cut apart stops the
// run before any file is looked at, and every word the run leaves out gets a warning. The runs
// around them work as they always did.
#include <gtest/gtest.h>

#include "run/command_words.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string kHostLine = "Host,123,Net,Millbrook,Ann_Harrow,1";
const std::string kNodeLine = ",1,Bbs,Eastfield,Bo_Tanner,1";
const std::string kNodelist = crlf({"Zone,9,z", kHostLine, kNodeLine, ";"});
const std::string kControl = crlf({kHostLine, kNodeLine});
const std::string kStored = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");

std::string cutWords(const std::string& argument, const std::string& words) {
  return "netdelt: the argument \"" + argument + "\" falls apart into the words " + words +
         ": a name cannot hold \"/\", \"-\" or a blank, which part the words of the command line (run netdelt in "
         "the net's directory)\r\n";
}

TEST(CommandWords, FindsTheArgumentThatCutsAName) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> argument;  // the one found
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {{"Dn123.dat", "Orep-123.txt", "9:123"}, "Orep-123.txt", {"Orep", "123.txt"}},
      {{"Dnet-123.dat"}, "Dnet-123.dat", {"Dnet", "123.dat"}},
      {{"D/srv/fido/net123.dat", "9:123"}, "D/srv/fido/net123.dat", {"D", "srv", "fido", "net123.dat"}},
      {{"orep 1.txt"}, "orep 1.txt", {"orep", "1.txt"}},
      {{"nlist\tx"}, "nlist\tx", {"nlist", "x"}},
      {{"9:123", "x/Dy/z"}, "x/Dy/z", {"x", "Dy", "z"}},
      {{"Dx/9:123"}, "Dx/9:123", {"Dx", "9:123"}},
      // A word before the option, or an option with nothing after it, is no cut name.
      {{"/Ofred.txt", "9:123"}, std::nullopt, {}},
      {{"9:123/Ofred.txt"}, std::nullopt, {}},
      {{"-Ofred.txt", "--", "Dnet.dat-", "MAKENL/9:123"}, std::nullopt, {}},
      {{"x-y", "makenl-9:123"}, std::nullopt, {}},
      {{}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    std::optional<CutName> cut = findCutName(c.arguments);
    ASSERT_EQ(cut.has_value(), c.argument.has_value());
    if (!cut) continue;
    EXPECT_EQ(cut->argument, *c.argument);
    EXPECT_EQ(cut->words, c.words);
  }
}

// Nothing is looked at, opened or made: not the nodelist, not MAKENL.CTL, not the data file.
TEST(CommandWordsEndToEnd, ACutNameStopsTheRunAfterTheBannerWithStatusOne) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"Dn123.dat", "Orep-123.txt", "9:123"}, cutWords("Orep-123.txt", "Orep and 123.txt")},
      {{"Dnet-123.dat", "9:123"}, cutWords("Dnet-123.dat", "Dnet and 123.dat")},
      {{"D/srv/fido/net123.dat", "9:123"}, cutWords("D/srv/fido/net123.dat", "D, srv, fido and net123.dat")},
      {{"Orep 123.txt", "9:123"}, cutWords("Orep 123.txt", "Orep and 123.txt")},
      {{"MAKENL", "Orep-123.txt", "9:123"}, cutWords("Orep-123.txt", "Orep and 123.txt")},
      {{"Nnode-list", "9:123"}, cutWords("Nnode-list", "Nnode and list")},
      {{"9:123", "--help", "d1-102.dat"}, cutWords("d1-102.dat", "d1 and 102.dat")},
      // The unknown long option is told first.
      {{"--dry-run", "Orep-123.txt", "9:123"},
       "netdelt: unknown option --dry-run: the options are N, D, O and MAKENL, see netdelt --help\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), kNodelist);
    writeBytes(dir.file("MAKENL.CTL"), kControl);
    writeBytes(dir.file("netdelt.dat"), kStored);
    RunResult run = runNetdelt(dir.path, c.arguments);
    EXPECT_EQ(run.out, bannerText() + usageText());
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"MAKENL.CTL", "NODELIST.001", "netdelt.dat"}));
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kStored);
  }
}

// What must not change: an option after a separator, or after the zone:net in one argument,
// in both modes and both run kinds; and every word the run leaves out is named once, while the
// run does what it did.
TEST(CommandWordsEndToEnd, OptionsAfterASeparatorWorkAndLeftOutWordsAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    std::string report;  // the report's name
    std::string err;
  };
  auto meaningless = [](const std::string& word) {
    return "netdelt: the word " + word + " means nothing to netdelt and was left out\r\n";
  };
  const std::vector<Case> cases = {
      {{"/Ofred.txt", "9:123"}, "fred.txt", ""},
      {{"9:123/Ofred.txt"}, "fred.txt", ""},
      {{"-Ofred.txt", "9:123"}, "fred.txt", ""},
      {{"ofred.txt", "9:123"}, "fred.txt", ""},
      {{"-q", "9:123"}, "netdelt.txt", meaningless("-q")},
      {{"9:123", "x", "/y"}, "netdelt.txt", meaningless("x") + meaningless("/y")},
      {{"9:123", "help"}, "netdelt.txt", meaningless("help")},
      {{"Ofred.txt", "9:123", "/Ojoe.txt"},
       "fred.txt",
       "netdelt: the word /Ojoe.txt was left out: only the first O option counts, Ofred.txt\r\n"},
      {{"9:123", "Dnetdelt.dat", "Dother.dat"},
       "netdelt.txt",
       "netdelt: the word Dother.dat was left out: only the first D option counts, Dnetdelt.dat\r\n"},
      {{"9:123", "9:120"},
       "netdelt.txt",
       "netdelt: the word 9:120 was left out: only the first zone:net counts, 9:123\r\n"},
  };
  for (bool makenl : {false, true}) {
    for (bool firstBuild : {true, false}) {
      for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        if (makenl) arguments.insert(arguments.begin(), "MAKENL");
        SCOPED_TRACE(testing::PrintToString(arguments) + (firstBuild ? " first build" : " comparison"));
        ScratchDir dir;
        writeBytes(dir.file("NODELIST.001"), kNodelist);
        writeBytes(dir.file("MAKENL.CTL"), kControl);
        if (!firstBuild) writeBytes(dir.file("netdelt.dat"), kStored);
        RunResult run = runNetdelt(dir.path, arguments);
        std::string reading = makenl ? "Reading nodelist  . . ." : "Reading nodelist NODELIST.001 . . .";
        std::string shown = c.report;
        for (char& letter : shown) letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        EXPECT_EQ(run.out, bannerText() + crlf({makenl ? "Processing MAKENL.CTL . . ." : "Processing nodelist . . ."}) +
                               runConsole(reading, "NETDELT.DAT", shown, firstBuild));
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 0);
        std::string report = readBytes(dir.file(c.report));
        EXPECT_NE(report.find("123/1 Bo Tanner, Eastfield"), std::string::npos) << report;
      }
    }
  }
}

TEST(CommandWords, WarnsOfEachWordTheRunLeavesOut) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {{"9:123"}, {}},
      {{"MAKENL", "makenl", "9:123"}, {}},
      // The first word of each letter is that option, whatever it spells.
      {{"DOWN", "9:123"}, {}},
      // A D value with a drive letter is the zone:net too: the real one comes second.
      {{"DC:\\NET.DAT", "1:275"}, {"the word 1:275 was left out: only the first zone:net counts, DC:\\NET.DAT"}},
      {{"--", "-q", "9:123--v"},
       {"the word -q means nothing to netdelt and was left out",
        "the word --v means nothing to netdelt and was left out"}},
      {{"Na", "Nb", "9:123"}, {"the word Nb was left out: only the first N option counts, Na"}},
      {{"9:123", "MAKENL.CTL"}, {"the word MAKENL.CTL means nothing to netdelt and was left out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    EXPECT_EQ(unusedWordWarnings(c.arguments), c.warnings);
  }
}

}  // namespace
