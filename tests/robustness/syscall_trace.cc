/*
 * Builds the strace command prefixes that run a program under watch or with tampered system calls,
 * and turns strace's listing into TracedCall records. Each prefix starts from the same base
 * command and adds a trace set and inject rules; a listing run also executes the program, then
 * reads the listing file line by line. An occurrence number taken from a listing can be handed to
 * injectAt to strike the same call in a later, identical run.
 */
#include "robustness/syscall_trace.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "support/scratch.h"

namespace {

// strace ptrace-attaches to the program, so LeakSanitizer, which needs to do the same at exit,
// must stay out of the way in a sanitizer build.
std::vector<std::string> straceCommand() {
  const char* options = std::getenv("ASAN_OPTIONS");
  // Options already set come first, because the sanitizer lets a later setting override an earlier
  // one: "a=1" becomes "a=1:detect_leaks=0".
  std::string asan =
      "ASAN_OPTIONS=" + std::string(options && *options ? std::string(options) + ":" : "") + "detect_leaks=0";
  return {"env", asan, "strace", "-f"};
}

// The text of a quoted strace string starting at `text[at]` == '"', escapes left as printed.
std::string quoted(const std::string& text, std::size_t at) {
  std::string value;
  for (std::size_t i = at + 1; i < text.size() && text[i] != '"'; ++i) {
    // A backslash is copied together with the character after it, so an escaped quote does not end
    // the string.
    if (text[i] == '\\' && i + 1 < text.size()) value += text[i++];
    value += text[i];
  }
  return value;
}

// Skips the process number that -f may put first, then expects a lower-case call name and "(".
// Lines about signals and exits, and the resumed half of an interrupted call, fail that test and
// return false. Fields the line does not supply keep their defaults.
bool parseLine(const std::string& line, TracedCall& call) {
  std::size_t i = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  std::size_t nameStart = i;
  while (i < line.size() && (std::islower(static_cast<unsigned char>(line[i])) ||
                             std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '_')) {
    ++i;
  }
  if (i == nameStart || i >= line.size() || line[i] != '(') return false;
  call.name = line.substr(nameStart, i - nameStart);
  std::size_t arguments = i + 1;
  if (std::isdigit(static_cast<unsigned char>(line[arguments]))) {
    call.descriptor = std::atoi(line.c_str() + arguments);
    std::size_t open = line.find('<', arguments), close = line.find('>', arguments);
    std::size_t comma = line.find(',', arguments);
    // The "<" must come before the first comma, or it belongs to a later argument.
    // "write(3</tmp/a>, ..." gives descriptor 3 and path "/tmp/a".
    if (open != std::string::npos && close != std::string::npos &&
        (comma == std::string::npos || open < comma)) {
      call.path = line.substr(open + 1, close - open - 1);
    }
  } else if (std::size_t quote = line.find('"', arguments); quote != std::string::npos) {
    call.path = quoted(line, quote);
  } else {
    // A descriptor further on (mmap's fifth argument), with its file as -y shows it.
    for (std::size_t open = line.find('<', arguments); open != std::string::npos; open = line.find('<', open + 1)) {
      std::size_t close = line.find('>', open);
      // Only a "<" right after a digit follows a descriptor number; the one in "AT_FDCWD</tmp>" is
      // passed over.
      if (close == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[open - 1]))) continue;
      call.path = line.substr(open + 1, close - open - 1);
      break;
    }
  }
  // Searched from the end, since written data shown earlier in the line may contain the same
  // characters. atol stops at the first character that is not part of a decimal number, so "-1
  // ENOENT" gives -1.
  std::size_t equals = line.rfind(") = ");
  if (equals != std::string::npos) call.result = std::atol(line.c_str() + equals + 4);
  return true;
}

// The syscall set `names` with the calls of `faults` added: strace injects only into calls it
// traces.
std::string withFaultNames(const std::string& names, const Faults& faults) {
  std::string all = names;
  for (const auto& fault : faults) all += "," + fault.first;
  return all;
}

// Adds an inject rule for each fault but those of the call `except`, which has a rule of its own.
void addFaults(std::vector<std::string>& prefix, const Faults& faults, const std::string& except) {
  for (const auto& [name, rule] : faults) {
    if (name != except) prefix.insert(prefix.end(), {"-e", "inject=" + name + ":" + rule});
  }
}

}  // namespace

const std::string kRenameCalls = "rename,renameat,renameat2";

// The doubled percent sign selects looks by name and by descriptor alike; "%stat" would leave out
// lstat and fstat.
const std::string kStatCalls = "%%stat";

// Uses kRenameCalls, so it must stay below it: constants in one file are initialized in order of
// definition.
const std::string kFileCalls =
    "openat,open,creat,write,pwrite64,writev,pwritev,close,fsync,fdatasync,sync_file_range,ftruncate,fchmod,"
    "fchown," +
    kRenameCalls + ",unlink,unlinkat,link,linkat";

bool isRenameCall(const std::string& name) {
  // The commas on both sides make only whole names match: "renam" is not found in
  // ",rename,renameat,renameat2,".
  return ("," + kRenameCalls + ",").find("," + name + ",") != std::string::npos;
}

std::string TracedCall::fileName() const {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<TracedCall> traceCalls(const std::string& directory, const std::vector<std::string>& arguments,
                                   const std::string& names, RunResult& run, const Faults& faults) {
  return traceProgramCalls(netdeltBinary(), {}, directory, arguments, names, run, faults);
}

std::vector<TracedCall> traceProgramCalls(const std::string& program, const std::vector<std::string>& environment,
                                          const std::string& directory, const std::vector<std::string>& arguments,
                                          const std::string& names, RunResult& run, const Faults& faults) {
  // The listing has its own directory, so it never shows up among the files of the run.
  ScratchDir listing;
  std::vector<std::string> prefix = {"env"};
  prefix.insert(prefix.end(), environment.begin(), environment.end());
  // This second env comes after `environment`, so its ASAN_OPTIONS replaces one given there.
  for (const std::string& word : straceCommand()) prefix.push_back(word);
  // -y prints the file behind each descriptor, which parseLine needs to fill in `path`.
  prefix.insert(prefix.end(), {"-y", "-o", listing.file("calls"), "-e", "trace=" + withFaultNames(names, faults)});
  addFaults(prefix, faults, "");
  run = runProgramUnder(prefix, program, directory, arguments);
  std::istringstream lines(readBytes(listing.file("calls")));
  std::vector<TracedCall> calls;
  std::map<std::string, int> seen;
  for (std::string line; std::getline(lines, line);) {
    TracedCall call;
    if (!parseLine(line, call)) continue;
    // Counted separately for each name, as strace's "when=" does, so tracing additional names does
    // not shift the number.
    call.occurrence = ++seen[call.name];
    calls.push_back(call);
  }
  return calls;
}

std::vector<std::string> injectAt(const std::string& name, int occurrence, const std::string& action,
                                  const Faults& faults) {
  std::vector<std::string> prefix = straceCommand();
  // The listing is thrown away, but -o is still needed: without it strace would write to standard
  // error, among the program's own messages.
  prefix.insert(prefix.end(), {"-o", "/dev/null", "-e", "trace=" + withFaultNames(name, faults), "-e",
                               "inject=" + name + ":" + action + ":when=" + std::to_string(occurrence)});
  addFaults(prefix, faults, name);
  return prefix;
}

std::vector<std::string> injectAtFile(const std::string& path, const std::string& name, int occurrence,
                                      const std::string& action) {
  std::vector<std::string> prefix = straceCommand();
  // -P limits tracing to calls that concern `path`, so "when=2" means the second such call,
  // however many others came between.
  prefix.insert(prefix.end(), {"-o", "/dev/null", "-P", path, "-e", "trace=" + name, "-e",
                               "inject=" + name + ":" + action + ":when=" + std::to_string(occurrence)});
  return prefix;
}

std::vector<std::string> injectAtFile(const std::string& path,
                                      const std::vector<std::pair<std::string, std::string>>& actions) {
  std::vector<std::string> prefix = straceCommand();
  std::string names;
  for (const auto& [name, action] : actions) names += (names.empty() ? "" : ",") + name;
  prefix.insert(prefix.end(), {"-o", "/dev/null", "-P", path, "-e", "trace=" + names});
  for (const auto& [name, action] : actions) prefix.insert(prefix.end(), {"-e", "inject=" + name + ":" + action + ":when=1"});
  return prefix;
}

std::vector<std::string> injectEach(const std::vector<std::pair<std::string, std::string>>& rules) {
  std::vector<std::string> prefix = straceCommand();
  std::string names;
  for (const auto& [name, rule] : rules) names += (names.empty() ? "" : ",") + name;
  prefix.insert(prefix.end(), {"-o", "/dev/null", "-e", "trace=" + names});
  // No "when=" is added here, so a rule without one applies to every call of its name.
  for (const auto& [name, rule] : rules) prefix.insert(prefix.end(), {"-e", "inject=" + name + ":" + rule});
  return prefix;
}
