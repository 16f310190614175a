// The command line: tokens, the MAKENL keyword, zone and net, the options, and the console of
// the runs that end early.
#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "base/upper_case.h"
#include "run/command_line.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// One row: a raw command line as one string, and the answer each query function must give for it.
struct CommandLineCase {
  const char* tail;
  std::vector<std::string> tokens;
  bool makenl;
  const char* zone;  // nullptr: no token holds a colon
  const char* net;
  // No value means that no token starts with the letter. An empty string means that the first
  // token to do so is the letter alone, as in "D O N 1:2".
  std::optional<std::string> n, d, o;
};

// Blanks, tabs, "/" and "-" part the tokens, and a run of them leaves no empty token. Each
// question is then answered by the first token that fits: an option by its first letter in either
// case, zone and net by a colon. One token may answer two questions.
TEST(CommandLine, AnswersEveryQuestionFromTheTokens) {
  const std::optional<std::string> none;
  // Some rows follow from "first token wins". In "DOWN Dmy.dat 1:2" the D value is "OWN", so
  // Dmy.dat is never reached. "1:275:9" splits at its first colon, giving net "275:9". "1:-275" is
  // cut at the dash before the colon is looked for, so the net is empty and 275 is a token of its
  // own.
  const std::vector<CommandLineCase> cases = {
      {"1:275", {"1:275"}, false, "1", "275", none, none, none},
      {":275", {":275"}, false, "", "275", none, none, none},
      {"1:", {"1:"}, false, "1", "", none, none, none},
      {"1:275:9", {"1:275:9"}, false, "1", "275:9", none, none, none},
      {"1:275/53", {"1:275", "53"}, false, "1", "275", none, none, none},
      {"1:-275", {"1:", "275"}, false, "1", "", none, none, none},
      {"/Ofred.txt 1:2", {"Ofred.txt", "1:2"}, false, "1", "2", none, none, "fred.txt"},
      {"-Ofred.txt 1:2", {"Ofred.txt", "1:2"}, false, "1", "2", none, none, "fred.txt"},
      {"ofred.txt 1:2", {"ofred.txt", "1:2"}, false, "1", "2", none, none, "fred.txt"},
      {"makenl 1:2", {"makenl", "1:2"}, true, "1", "2", none, none, none},
      {"1:2 /MakeNL", {"1:2", "MakeNL"}, true, "1", "2", none, none, none},
      {"MAKENL.CTL 1:2", {"MAKENL.CTL", "1:2"}, false, "1", "2", none, none, none},
      {"DOWN Dmy.dat 1:2", {"DOWN", "Dmy.dat", "1:2"}, false, "1", "2", none, "OWN", none},
      {"Dfirst Dsecond Nx Ny Oa Ob 3:4", {"Dfirst", "Dsecond", "Nx", "Ny", "Oa", "Ob", "3:4"}, false, "3", "4",
       "x", "first", "a"},
      {"DC:\\NET.DAT 1:275", {"DC:\\NET.DAT", "1:275"}, false, "DC", "\\NET.DAT", none, "C:\\NET.DAT", none},
      {"D O N 1:2", {"D", "O", "N", "1:2"}, false, "1", "2", "", "", ""},
      {"\t 1:2 \t/-", {"1:2"}, false, "1", "2", none, none, none},
      {"275 nodelist", {"275", "nodelist"}, false, nullptr, nullptr, "odelist", none, none},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.tail);
    ArgumentList arguments = tokenizeCommandLine(c.tail);
    EXPECT_EQ(arguments.tokens, c.tokens);
    EXPECT_EQ(hasMakenlToken(arguments), c.makenl);
    EXPECT_EQ(findOptionValue(arguments, 'N'), c.n);
    EXPECT_EQ(findOptionValue(arguments, 'D'), c.d);
    EXPECT_EQ(findOptionValue(arguments, 'O'), c.o);
    // Rows without a colon skip this part, which also keeps a null pointer out of the string
    // comparisons. The settings are made anew for each row, so no zone or net carries over from
    // the row before.
    if (c.zone != nullptr) {
      RunSettings settings;
      takeZoneAndNet(arguments, settings);
      EXPECT_EQ(settings.zone, c.zone);
      EXPECT_EQ(settings.net, c.net);
    }
  }
}

TEST(CommandLine, KeepsEveryTokenPastTheTwentyFifth) {
  std::string tail;
  // The filler words x0 to x29 start with none of the option letters and hold no colon, so they
  // cannot answer a question in place of the last two tokens.
  for (int i = 0; i < 30; ++i) tail.append("x").append(std::to_string(i)).append(" ");
  tail += "Dlast.dat 7:8";
  ArgumentList arguments = tokenizeCommandLine(tail);
  // 30 fillers plus Dlast.dat and 7:8 make 32. The two that matter are the 31st and 32nd, so a
  // list that stopped at 25 would lose both the data file and the net.
  ASSERT_EQ(arguments.tokens.size(), 32u);
  RunSettings settings;
  takeZoneAndNet(arguments, settings);
  EXPECT_EQ(settings.zone, "7");
  EXPECT_EQ(findOptionValue(arguments, 'D'), "last.dat");
}

// Besides a to z, seven bytes above 0x7F have a capital: 84 to 8E, 94 to 99, 81 to 9A, 82 to 90,
// A4 to A5, 86 to 8F and 87 to 80.
TEST(UpperCase, FoldsAsciiAndSevenCodePageLetters) {
  // "{" and "`" are the neighbours of z and a in ASCII, so they catch a range that is one too
  // wide. The last three bytes have no capital here and must come back as they are.
  std::string lower = "az{`\x84\x94\x81\x82\xa4\x86\x87\xa0\x91\xff";
  std::string upper = "AZ{`\x8e\x99\x9a\x90\xa5\x8f\x80\xa0\x91\xff";
  EXPECT_EQ(upperCase(lower), upper);
  // Folding twice must equal folding once: a capital is never taken for a small letter and moved
  // again.
  EXPECT_EQ(upperCase(upper), upper);
}

// An empty list, an empty argument and arguments made only of separators all come to the same
// thing: no token is left.
TEST(CommandLineEndToEnd, NoTokenPrintsTheUsageTextEndsWithStatusOneAndTouchesNothing) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {""}, {"/", "-", "\t", "/-/"}, {"--"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ScratchDir dir;
    // A nodelist is present, so the run cannot be ending for want of one, and the listing at the
    // end has something to compare.
    writeBytes(dir.file("NODELIST.001"), "Zone,1,x\r\n");
    RunResult run = runNetdelt(dir.path, arguments);
    EXPECT_EQ(run.out, bannerText() + usageText());
    EXPECT_EQ(run.err, "netdelt: no zone:net was given: name the net on the command line, as in netdelt 1:275\r\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(listNames(dir.path), std::vector<std::string>{"NODELIST.001"});
  }
}

// Help and version as a user types them: one token, in any letter case, after the tokenizer
// has taken the separators away. Anything more is an ordinary run.
TEST(CommandLineEndToEnd, HelpAndVersionAreOneToken) {
  // Here the expected output is the whole console, banner included.
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    int status;
  };
  // This is how an ordinary run ends in an empty directory. Seeing it in a row shows that the word
  // was not taken as help or version.
  const std::string nodelistMissing =
      "Processing nodelist . . .\r\n\r\nERROR:  Nodelist file must be present in current directory!\r\n";
  // Tokens are counted, not arguments: "--" and "help" are two arguments but one token, so help is
  // printed. "?" given twice is two tokens, so the run goes on and fails on the missing nodelist.
  const std::vector<Case> cases = {
      {{"--help"}, bannerText() + helpText(), 0},  {{"-?"}, bannerText() + helpText(), 0},
      {{"/?"}, bannerText() + helpText(), 0},      {{"--", "help"}, bannerText() + helpText(), 0},
      {{"HeLp"}, bannerText() + helpText(), 0},    {{"?"}, bannerText() + helpText(), 0},
      {{"version"}, bannerText(), 0},               {{"--VERSION"}, bannerText(), 0},
      {{"help", "9:123"}, bannerText() + nodelistMissing, 1},
      {{"?", "?"}, bannerText() + nodelistMissing, 1},
      {{"version", "9:123"}, bannerText() + nodelistMissing, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ScratchDir dir;
    RunResult run = runNetdelt(dir.path, c.arguments);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.status, c.status);
    // Standard error must be empty exactly when the status is 0. The wording of the error is not
    // compared here.
    EXPECT_EQ(run.err.empty(), c.status == 0) << run.err;
    EXPECT_TRUE(listNames(dir.path).empty());
  }
}

// Options written as other programs take them. An argument of its own that begins with "--"
// and is neither --help nor --version ends the run after the banner, before any file is looked
// at; taken apart at its dashes it would have been options (--dry-run a data file "ry").
// -h and -V are help and version; "--" alone is only separators.
TEST(CommandLineEndToEnd, UnknownLongOptionsAreRefusedAndShortHelpAndVersionWork) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;  // after the banner
    int status;
    std::string err;
  };
  // The data file already exists in these runs, so this is the console of a comparison and not of
  // a first build.
  const std::string nodelistConsole =
      crlf({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .", "Reading datafile NETDELT.DAT",
            "Writing file NETDELT.TXT", "Elapsed: 0 seconds"});
  // In MAKENL mode no nodelist name is shown, which leaves two blanks in the reading line.
  const std::string makenlConsole =
      crlf({"Processing MAKENL.CTL . . .", "Reading nodelist  . . .", "Reading datafile NETDELT.DAT",
            "Writing file NETDELT.TXT", "Elapsed: 0 seconds"});
  auto unknown = [](const std::string& option) {
    return "netdelt: unknown option " + option + ": the options are N, D, O and MAKENL, see netdelt --help\r\n";
  };
  // The check looks at whole arguments before they are split, so "--dry run" is named entire and
  // "---" is refused although it holds only separators. Of two unknown options the first is named,
  // and one beside --help wins over the help. With a zone:net, --help is just a word that gets a
  // warning while the run goes on.
  const std::vector<Case> cases = {
      {{"--dry-run", "9:123"}, usageText(), 1, unknown("--dry-run")},
      {{"--output", "report.txt", "9:123"}, usageText(), 1, unknown("--output")},
      {{"--output=report.txt", "9:123"}, usageText(), 1, unknown("--output=report.txt")},
      {{"MAKENL", "--dry-run", "9:123"}, usageText(), 1, unknown("--dry-run")},
      {{"Dnet.dat", "--x", "9:123"}, usageText(), 1, unknown("--x")},
      {{"9:123", "--DRY-RUN", "--verbose"}, usageText(), 1, unknown("--DRY-RUN")},
      {{"--help", "--x"}, usageText(), 1, unknown("--x")},
      {{"---"}, usageText(), 1, unknown("---")},
      {{"--dry run", "9:123"}, usageText(), 1, unknown("--dry run")},
      {{"--HELP"}, helpText(), 0, ""},
      {{"--Help"}, helpText(), 0, ""},
      {{"--Version"}, "", 0, ""},
      {{"-h"}, helpText(), 0, ""},
      {{"h"}, helpText(), 0, ""},
      {{"/H"}, helpText(), 0, ""},
      {{"-V"}, "", 0, ""},
      {{"v"}, "", 0, ""},
      {{"--"},
       usageText(),
       1,
       "netdelt: no zone:net was given: name the net on the command line, as in netdelt 1:275\r\n"},
      {{"--", "9:123"}, nodelistConsole, 0, ""},
      {{"-", "--", "MAKENL", "--", "9:123"}, makenlConsole, 0, ""},
      {{"--help", "9:123"},
       nodelistConsole,
       0,
       "netdelt: the word --help means nothing to netdelt and was left out\r\n"},
      {{"-h", "9:123"}, nodelistConsole, 0, "netdelt: the word -h means nothing to netdelt and was left out\r\n"},
  };
  // The stored record agrees with the Host line below, where an underscore stands for the blank in
  // the name.
  const std::string record = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");
  const std::string nodelist = crlf({"Zone,9,z", "Host,123,Net,Millbrook,Ann_Harrow,1", ";"});
  const std::string control = crlf({"Host,123,Net,Millbrook,Ann_Harrow,1"});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), nodelist);
    writeBytes(dir.file("MAKENL.CTL"), control);
    writeBytes(dir.file("netdelt.dat"), record);
    RunResult run = runNetdelt(dir.path, c.arguments);
    EXPECT_EQ(run.out, bannerText() + c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, c.status);
    // The expected names are in byte order, capitals first, so the report's name belongs at the
    // end.
    std::vector<std::string> names = {"MAKENL.CTL", "NODELIST.001", "netdelt.dat"};
    // Only the runs that reach the end write a report, and they are told apart by their expected
    // console.
    if (c.out == nodelistConsole || c.out == makenlConsole) names.push_back("netdelt.txt");
    EXPECT_EQ(listNames(dir.path), names);
    // The three input files must keep their bytes in every row, also when the run was carried out.
    EXPECT_EQ(readBytes(dir.file("NODELIST.001")), nodelist);
    EXPECT_EQ(readBytes(dir.file("MAKENL.CTL")), control);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), record);
  }
}

// The function takes the arguments as typed, because the dashes it looks for are gone once they
// are tokens.
TEST(CommandLine, FindsTheFirstUnknownLongOption) {
  const std::optional<std::string> none;
  // Only a leading "--" counts, so "/--x" and "x--y" pass. The rest must be help or version in
  // full: "--h" and "--help=all" are refused. The option comes back unchanged, in its own letter
  // case and bytes.
  const std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>> cases = {
      {{}, none},
      {{"--", "-", "-x", "/--x", "x--y", "9:123"}, none},
      {{"--help", "--HELP", "--version", "--VerSion"}, none},
      {{"--helpme"}, "--helpme"},
      {{"--help=all"}, "--help=all"},
      {{"--h"}, "--h"},
      {{"-?", "--?", "--x"}, "--?"},
      {{"9:123", "--\x84"}, "--\x84"},
  };
  for (const auto& [arguments, option] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_EQ(findUnknownOption(arguments), option);
  }
}

TEST(CommandLineEndToEnd, ErrorLinesEndTheRunWithStatusOne) {
  const std::string nodelistMissing = "\r\nERROR:  Nodelist file must be present in current directory!\r\n";
  const std::string makenlMissing = "\r\nERROR:  MAKENL.CTL file must be present in current directory!\r\n";
  const std::string zoneMissing = "\r\nERROR:  Zone and net must be specified on the command line!\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    std::string console;
    std::vector<std::string> filesAfter;
    std::string words;  // the line on standard error after "netdelt: "
  };
  // HERE stands for the words that name the run's directory.
  const std::string noNodelist =
      "no file matches NODELIST.* HERE: put the nodelist in this directory, or name it with N (NOTHERLST for "
      "OTHERLST.*, NNODELIST.003 for that one file)";
  const std::string noColon =
      "no word of the command line holds a colon: give the net as zone:net, as in netdelt 1:275";
  const std::string unusedWord = "the word 275 means nothing to netdelt and was left out";
  // A missing input file is reported before a missing zone, as the row lacking both shows. Where
  // 275 is left over, its warning follows the error as a second line, so those rows join two
  // messages.
  const std::vector<Case> cases = {
      {"no nodelist", {"1:275"}, {}, "Processing nodelist . . .\r\n" + nodelistMissing, {}, noNodelist},
      {"no nodelist, no zone", {"275"}, {}, "Processing nodelist . . .\r\n" + nodelistMissing, {},
       noNodelist + "\r\nnetdelt: " + unusedWord},
      {"N option matches nothing", {"NOTHERLST", "1:275"}, {"NODELIST.123"},
       "Processing nodelist . . .\r\n" + nodelistMissing, {"NODELIST.123"},
       "no file matches OTHERLST.* HERE: put the nodelist in this directory, or name it with N (NOTHERLST for "
       "OTHERLST.*, NNODELIST.003 for that one file)"},
      {"N option names another edition", {"NNODELIST.124", "1:275"}, {"NODELIST.123"},
       "Processing nodelist . . .\r\n" + nodelistMissing, {"NODELIST.123"},
       "no file matches NODELIST.124 HERE: an N value with a dot names that one file (NNODELIST takes NODELIST with "
       "any extension)"},
      {"no zone", {"275"}, {"NODELIST.123"}, "Processing nodelist . . .\r\n" + zoneMissing, {"NODELIST.123"},
       noColon + "\r\nnetdelt: " + unusedWord},
      {"no MAKENL.CTL", {"MAKENL", "1:275"}, {"NODELIST.123"}, "Processing MAKENL.CTL . . .\r\n" + makenlMissing,
       {"NODELIST.123"},
       "no file MAKENL.CTL HERE, in any letter case: MAKENL mode reads the net's control file from the current "
       "directory"},
      // The converted copy is made, and removed again: no run leaves it behind.
      {"MAKENL without zone", {"makenl", "275"}, {"MAKENL.CTL"}, "Processing MAKENL.CTL . . .\r\n" + zoneMissing,
       {"MAKENL.CTL"}, noColon + "\r\nnetdelt: " + unusedWord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    // Every file gets the same single line, whatever its name, since no run here gets as far as a
    // report.
    for (const std::string& name : c.files) writeBytes(dir.file(name), "Host,275,x,y,z,\r\n");
    RunResult run = runNetdelt(dir.path, c.arguments);
    EXPECT_EQ(run.out, bannerText() + c.console);
    std::string words = c.words;
    // Rows without the placeholder must skip the replacement, because replace() throws when its
    // position is npos.
    if (std::size_t here = words.find("HERE"); here != std::string::npos) words.replace(here, 4, hereText(dir.path));
    EXPECT_EQ(run.err, "netdelt: " + words + "\r\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(listNames(dir.path), c.filesAfter);
  }
}

// The shown name goes through the same folding as above, so byte 84 appears as 8E on the console
// while the file on disk keeps 84.
TEST(CommandLineEndToEnd, ShowsFileNamesInCapitalsButOpensThemAsTyped) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), crlf({"Zone,9,z", "Host,123,Net,Millbrook,Ann_Harrow,1", ";"}));
  RunResult run = runNetdelt(dir.path, {"Dmy.dat", "Orep\x84.txt", "9:123"});
  // No data file was put in the directory, so this is a first build, which the last argument of
  // runConsole says. The run makes my.dat itself.
  EXPECT_EQ(run.out, bannerText() + crlf({"Processing nodelist . . ."}) +
                         runConsole("Reading nodelist NODELIST.001 . . .", "MY.DAT", "REP\x8e.TXT", true));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NODELIST.001", "my.dat", "rep\x84.txt"}));
}

}  // namespace
