// The command line's words as the user typed them, for the slips a run catches before it looks
// at any file: a name that a separator cut apart, and words that the run leaves out.
#ifndef NETDELT_RUN_COMMAND_WORDS_H_
#define NETDELT_RUN_COMMAND_WORDS_H_

#include <optional>
#include <string>
#include <vector>

// An argument (one element of the command line as the shell passed it) that holds a word
// beginning with N, D or O followed by another word: a file name that "/", "-" or a blank cut
// into pieces, of which the first would name a file and the rest be lost or misread.
struct CutName {
  std::string argument;
  std::vector<std::string> words;
};

// The first such argument, if any. A word before the option is no matter: 9:123/Ofred.txt is
// the zone:net and a report name.
std::optional<CutName> findCutName(const std::vector<std::string>& arguments);

// The words for the stop at a cut name (without the "netdelt: " in front).
std::string cutNameWords(const CutName& cut);

// One warning (without the "netdelt: " in front) for each word the run does not use: a word
// that is none of the options, MAKENL or the zone:net, and an N, D or O option or a zone:net
// after the first of its kind. A word is named with the separators typed right before it
// ("-q").
std::vector<std::string> unusedWordWarnings(const std::vector<std::string>& arguments);

#endif  // NETDELT_RUN_COMMAND_WORDS_H_
