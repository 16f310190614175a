// durable_floor: the least a run can do and still leave its changes safe on the disk. It reads
// its inputs to the end as cat does, then writes each output as a new file of the given size and
// syncs it; then, one output after the other in the order given, renames it over the output's
// name and syncs the directory, so that each rename is on the disk before the next is made.
//
//   durable_floor [--write=NAME:BYTES]... INPUT...
//
// netdelt_bench times it beside each netdelt run: the inputs are the nodelist and the data file,
// the outputs the report and then the new data file (the order in which netdelt puts them in
// place), or the report alone when the run changed no byte of the data file. It is kept to the C library, as cat is, so that its start costs what a small
// program's start costs.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// cat's own read size (coreutils 9.1 reads 128 KiB at a time); the outputs go out in 64 KiB
// pieces, as netdelt writes them.
constexpr std::size_t kReadPiece = 128 * 1024;
constexpr std::size_t kWritePiece = 64 * 1024;
constexpr int kMostOutputs = 8;

char buffer[kReadPiece];

struct Output {
  const char* name = nullptr;
  char temporary[4096] = {};
  long long bytes = 0;
};

[[noreturn]] void fail(const char* what, const char* name) {
  std::fprintf(stderr, "durable_floor: %s %s: %s\n", what, name, std::strerror(errno));
  std::exit(1);
}

// "NAME:BYTES"; the name may hold colons of its own, the size follows the last one. The name
// is one in the current directory, the one directory that is synced.
bool parseOutput(const char* text, Output& output, char* nameStore, std::size_t storeSize) {
  const char* colon = std::strrchr(text, ':');
  if (colon == nullptr || colon == text || static_cast<std::size_t>(colon - text) >= storeSize) return false;
  if (std::memchr(text, '/', static_cast<std::size_t>(colon - text)) != nullptr) return false;
  char* end = nullptr;
  long long bytes = std::strtoll(colon + 1, &end, 10);
  if (end == colon + 1 || *end != '\0' || bytes < 0) return false;
  std::memcpy(nameStore, text, static_cast<std::size_t>(colon - text));
  nameStore[colon - text] = '\0';
  output.name = nameStore;
  output.bytes = bytes;
  return std::snprintf(output.temporary, sizeof output.temporary, "%s.floor", nameStore) <
         static_cast<int>(sizeof output.temporary);
}

void readToTheEnd(const char* name) {
  int descriptor = open(name, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) fail("cannot open", name);
  for (;;) {
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail("cannot read", name);
    if (got == 0) break;
  }
  close(descriptor);
}

void writeAndSync(const Output& output) {
  int descriptor = open(output.temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) fail("cannot create", output.temporary);
  long long left = output.bytes;
  while (left > 0) {
    std::size_t piece = left < static_cast<long long>(kWritePiece) ? static_cast<std::size_t>(left) : kWritePiece;
    ssize_t done = write(descriptor, buffer, piece);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) fail("cannot write", output.temporary);
    left -= done;
  }
  if (fsync(descriptor) != 0) fail("cannot sync", output.temporary);
  if (close(descriptor) != 0) fail("cannot close", output.temporary);
}

}  // namespace

int main(int argc, char** argv) {
  Output outputs[kMostOutputs];
  static char names[kMostOutputs][4096];
  int outputCount = 0;
  int firstInput = 1;
  for (; firstInput < argc && std::strncmp(argv[firstInput], "--write=", 8) == 0; ++firstInput) {
    if (outputCount == kMostOutputs ||
        !parseOutput(argv[firstInput] + 8, outputs[outputCount], names[outputCount], sizeof names[0])) {
      std::fprintf(stderr, "durable_floor: bad output %s\nusage: durable_floor [--write=NAME:BYTES]... INPUT...\n",
                   argv[firstInput]);
      return 2;
    }
    ++outputCount;
  }
  for (int i = firstInput; i < argc; ++i) readToTheEnd(argv[i]);

  // What is written is of no account to the disk, only how much: the buffer's bytes will do.
  std::memset(buffer, 'x', sizeof buffer);
  for (int k = 0; k < outputCount; ++k) writeAndSync(outputs[k]);
  // A rename is safe only once the directory that records it is on the disk; the report's is,
  // before the data file takes its new name.
  for (int k = 0; k < outputCount; ++k) {
    if (rename(outputs[k].temporary, outputs[k].name) != 0) fail("cannot rename over", outputs[k].name);
    int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || fsync(directory) != 0) fail("cannot sync", "the directory");
    close(directory);
  }
  return 0;
}
