#include "run/command_line.h"

#include "base/console.h"
#include "base/fatal_error.h"
#include "base/upper_case.h"

bool isCommandSeparator(char c) { return c == '\t' || c == ' ' || c == '/' || c == '-'; }

ArgumentList tokenizeCommandLine(const std::string& commandTail) {
  ArgumentList arguments;
  bool inToken = false;
  for (char c : commandTail) {
    if (isCommandSeparator(c)) {
      inToken = false;
      continue;
    }
    if (!inToken) {
      arguments.tokens.emplace_back();
      inToken = true;
    }
    arguments.tokens.back() += c;
  }
  return arguments;
}

bool isHelpRequest(const ArgumentList& arguments) {
  if (arguments.tokens.size() != 1) return false;
  std::string word = upperCase(arguments.tokens.front());
  return word == "HELP" || word == "H" || word == "?";
}

bool isVersionRequest(const ArgumentList& arguments) {
  if (arguments.tokens.size() != 1) return false;
  std::string word = upperCase(arguments.tokens.front());
  return word == "VERSION" || word == "V";
}

std::optional<std::string> findUnknownOption(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // A bare "--" passes, as do arguments with a single dash.
    if (argument.size() <= 2 || argument.compare(0, 2, "--") != 0) continue;
    std::string word = upperCase(argument);
    if (word != "--HELP" && word != "--VERSION") return argument;
  }
  return std::nullopt;
}

bool hasMakenlToken(const ArgumentList& arguments) {
  for (const std::string& token : arguments.tokens) {
    if (upperCase(token) == "MAKENL") return true;
  }
  return false;
}

void takeZoneAndNet(const ArgumentList& arguments, RunSettings& settings) {
  for (const std::string& token : arguments.tokens) {
    std::string::size_type colon = token.find(':');
    if (colon == std::string::npos) continue;
    // Only the first colon divides: "1:275:3" gives zone "1" and net "275:3". Either part may be
    // empty.
    settings.zone = token.substr(0, colon);
    settings.net = token.substr(colon + 1);
    return;
  }
  printLine("");
  printLine("ERROR:  Zone and net must be specified on the command line!");
  endRun(1, "no word of the command line holds a colon: give the net as zone:net, as in netdelt 1:275");
}

std::optional<std::string> findOptionValue(const ArgumentList& arguments, char letter) {
  for (const std::string& token : arguments.tokens) {
    // Only the token's side is raised, so `letter` must be upper case.
    if (upperCaseByte(static_cast<unsigned char>(token[0])) == static_cast<unsigned char>(letter)) {
      // An option letter standing alone gives an empty string, which differs from no option at
      // all.
      return token.substr(1);
    }
  }
  return std::nullopt;
}
