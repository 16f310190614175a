// The command line on hostile text: its tokens, the MAKENL token, the N, D and O options, zone
// and net, a name cut apart and the words left out. Every answer is checked against the text
// split by hand.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "fuzz_support.h"
#include "run/command_line.h"
#include "run/command_words.h"

namespace {

bool isSeparator(char c) { return c == '\t' || c == ' ' || c == '/' || c == '-'; }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Only the token is folded, so word must be given in capitals. The final length test rejects a
// longer token: "makenl" matches MAKENL, "makenlx" does not.
bool equalsIgnoringCase(const std::string& token, const char* word) {
  std::size_t i = 0;
  for (; word[i] != '\0'; ++i) {
    if (i >= token.size() || asciiUpper(token[i]) != word[i]) return false;
  }
  return i == token.size();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  silenceStdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string tail(reinterpret_cast<const char*>(data), size);
  ArgumentList arguments = tokenizeCommandLine(tail);

  // The maximal runs of non-separators, in order.
  std::vector<std::string> expected;
  bool inToken = false;
  for (char c : tail) {
    if (isSeparator(c)) {
      inToken = false;
    } else {
      if (!inToken) expected.emplace_back();
      expected.back() += c;
      inToken = true;
    }
  }
  FUZZ_CHECK(arguments.tokens == expected, data, size);
  for (const std::string& token : arguments.tokens) {
    FUZZ_CHECK(!token.empty(), data, size);
    for (char c : token) FUZZ_CHECK(!isSeparator(c), data, size);
  }

  bool makenl = false;
  for (const std::string& token : arguments.tokens) makenl = makenl || equalsIgnoringCase(token, "MAKENL");
  FUZZ_CHECK(hasMakenlToken(arguments) == makenl, data, size);

  for (char letter : {'N', 'D', 'O'}) {
    std::optional<std::string> value = findOptionValue(arguments, letter);
    std::optional<std::string> wanted;
    for (const std::string& token : arguments.tokens) {
      if (asciiUpper(token[0]) == letter) {
        wanted = token.substr(1);
        break;
      }
    }
    FUZZ_CHECK(value == wanted, data, size);
  }

  const std::string* colonToken = nullptr;
  for (const std::string& token : arguments.tokens) {
    if (token.find(':') != std::string::npos) {
      colonToken = &token;
      break;
    }
  }
  RunSettings settings;
  try {
    takeZoneAndNet(arguments, settings);
    FUZZ_CHECK(colonToken != nullptr, data, size);
    std::size_t colon = colonToken->find(':');
    FUZZ_CHECK(settings.zone == colonToken->substr(0, colon), data, size);
    FUZZ_CHECK(settings.net == colonToken->substr(colon + 1), data, size);
  } catch (const EarlyEnd& end) {
    FUZZ_CHECK(colonToken == nullptr && end.status == 1, data, size);
  }

  // The text as one argument: a cut name is an option word with another word after it, and
  // each word is used (MAKENL, the first of its option letter, the first with a colon) or named
  // in a warning of its own.
  std::optional<CutName> cut = findCutName({tail});
  bool optionBeforeAnother = false;
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    char letter = asciiUpper(expected[i][0]);
    optionBeforeAnother = optionBeforeAnother || letter == 'N' || letter == 'D' || letter == 'O';
  }
  FUZZ_CHECK(cut.has_value() == optionBeforeAnother, data, size);
  if (cut) FUZZ_CHECK(cut->argument == tail && cut->words == expected, data, size);
  std::size_t used = 0;
  bool letterSeen[3] = {false, false, false};
  bool colonSeen = false;
  for (const std::string& token : expected) {
    if (equalsIgnoringCase(token, "MAKENL")) {
      ++used;
      continue;
    }
    const char* letters = "NDO";
    const char* at = std::strchr(letters, asciiUpper(token[0]));
    bool firstOption = token[0] != '\0' && at != nullptr && !letterSeen[at - letters];
    if (firstOption) letterSeen[at - letters] = true;
    bool firstColon = token.find(':') != std::string::npos && !colonSeen;
    if (firstColon) colonSeen = true;
    if (firstOption || firstColon) ++used;
  }
  FUZZ_CHECK(unusedWordWarnings({tail}).size() == expected.size() - used, data, size);
  return 0;
}
