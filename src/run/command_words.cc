#include "run/command_words.h"

#include <cstddef>

#include "base/upper_case.h"
#include "run/command_line.h"

namespace {

bool isOptionLetter(char letter) { return letter == 'N' || letter == 'D' || letter == 'O'; }

char firstLetter(const std::string& word) {
  return static_cast<char>(upperCaseByte(static_cast<unsigned char>(word[0])));
}

// A word of the command line, and how it stands in its argument: with the separators typed
// right before it.
struct TypedWord {
  std::string word;
  std::string typed;
};

std::vector<TypedWord> typedWords(const std::vector<std::string>& arguments) {
  std::vector<TypedWord> words;
  for (const std::string& argument : arguments) {
    std::size_t at = 0;
    while (at < argument.size()) {
      std::size_t start = at;
      while (at < argument.size() && isCommandSeparator(argument[at])) ++at;
      std::size_t wordStart = at;
      while (at < argument.size() && !isCommandSeparator(argument[at])) ++at;
      if (at == wordStart) break;
      words.push_back({argument.substr(wordStart, at - wordStart), argument.substr(start, at - start)});
    }
  }
  return words;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
  return text;
}

}  // namespace

std::optional<CutName> findCutName(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    std::vector<std::string> words = tokenizeCommandLine(argument).tokens;
    // The last word may be an option: nothing of it was cut off.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (isOptionLetter(firstLetter(words[i]))) return CutName{argument, words};
    }
  }
  return std::nullopt;
}

std::string cutNameWords(const CutName& cut) {
  return "the argument \"" + cut.argument + "\" falls apart into the words " + listed(cut.words) +
         ": a name cannot hold \"/\", \"-\" or a blank, which part the words of the command line (run "
         "netdelt in the net's directory)";
}

std::vector<std::string> unusedWordWarnings(const std::vector<std::string>& arguments) {
  std::vector<std::string> warnings;
  // The first option of each letter and the first zone:net, as the run takes them.
  const TypedWord* firstOption[3] = {nullptr, nullptr, nullptr};
  const TypedWord* zoneAndNet = nullptr;
  std::vector<TypedWord> words = typedWords(arguments);
  for (const TypedWord& word : words) {
    if (upperCase(word.word) == "MAKENL") continue;
    char letter = firstLetter(word.word);
    const TypedWord** option = letter == 'N'   ? &firstOption[0]
                               : letter == 'D' ? &firstOption[1]
                               : letter == 'O' ? &firstOption[2]
                                               : nullptr;
    bool usedAsOption = option != nullptr && *option == nullptr;
    if (usedAsOption) *option = &word;
    bool holdsColon = word.word.find(':') != std::string::npos;
    bool usedAsNet = holdsColon && zoneAndNet == nullptr;
    if (usedAsNet) zoneAndNet = &word;
    if (usedAsOption || usedAsNet) continue;
    if (option != nullptr) {
      warnings.push_back("the word " + word.typed + " was left out: only the first " + std::string(1, letter) +
                         " option counts, " + (*option)->word);
    } else if (holdsColon) {
      warnings.push_back("the word " + word.typed + " was left out: only the first zone:net counts, " +
                         zoneAndNet->word);
    } else {
      warnings.push_back("the word " + word.typed + " means nothing to netdelt and was left out");
    }
  }
  return warnings;
}
