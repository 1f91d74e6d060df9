// The kill loop of the whole-file save, run by hand: a child process saves
// four targets over and over (2 KB as a configuration file, 40 KB as a
// bookmark set, 400 KB as an edited text, 4 MB as a file-tool rewrite), each
// save a new version whose bytes can be checked, and the parent kills it
// after a random few milliseconds (SIGKILL; in the Windows build, run under
// Wine, TerminateProcess once the child saves), again and again. After each
// kill every target must hold one whole version (the old or a new one) and
// no more than one temporary file of a killed save may lie beside it; after
// the last kill one save of each target must leave none.
//
//   build/native/bench/savekill FOLDER [ROUNDS]     (default 1000 rounds)
//   wine build/windows64/bench/savekill.exe FOLDER [ROUNDS]
//
// The child and the kill are the platform's (savekill_win.cpp for Win32).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/wholesave.h"

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

// The platform's part: a child that saves the targets from firstVersion on
// until it is killed, started and killed a random 1 to 41 ms into its saves.
namespace savekill {
// A child entry of the program (Win32: the child is the program started
// again); false when this run is the parent.
bool runAsChild(int argc, char** argv, void (*saveForEver)(const std::string& folder, long firstVersion));
// Starts the child, waits 1 to 41 ms into its saves and kills it; false
// with the reason printed when the child could not be started or ended by itself.
bool killChildDuringSaves(const char* program, const std::string& folder, long firstVersion, long round);
unsigned processSeed();
}  // namespace savekill

namespace {

const num TARGET_SIZES[] = {2000, 40000, 400000, 4000000};
const int TARGET_COUNT = 4;

std::string targetName(const std::string& folder, int target) {
  return folder + "/target" + std::to_string(target) + ".txt";
}

// Version v of a target: a header line that names it, then bytes made from v.
std::string versionBytes(long version, num size) {
  char header[64];
  int length = snprintf(header, sizeof(header), "velm-save v=%ld size=%ld\n", version, (long)size);
  std::string bytes(header, (size_t)length);
  bytes.reserve((size_t)size);
  uint32_t state = (uint32_t)version * 2654435761u + 1;
  while ((num)bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    bytes.push_back((char)('a' + (state >> 16) % 26));
  }
  return bytes;
}

bool readWhole(const std::string& path, std::string* out) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  out->clear();
  char chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0) out->append(chunk, got);
  fclose(file);
  return true;
}

// The version the file holds whole, -1 when it holds no whole version.
long wholeVersion(const std::string& path, num size) {
  std::string bytes;
  if (!readWhole(path, &bytes)) return -1;
  long version = -1, said = -1;
  if (sscanf(bytes.c_str(), "velm-save v=%ld size=%ld", &version, &said) != 2 || said != (long)size) return -1;
  return bytes == versionBytes(version, size) ? version : -1;
}

int countLeftovers(const std::string& folder, int target) {
  std::string prefix = "target" + std::to_string(target) + ".txt" + SAVE_TEMP_MARK;
  int count = 0;
  FindRecord entry;
  intptr_t find = findFirstEntry((folder + "/*").c_str(), &entry);
  if (find == NO_FIND_HANDLE) return 0;
  do {
    if (strncmp(entry.name, prefix.c_str(), prefix.size()) == 0) count++;
  } while (findNextEntry(find, &entry));
  findClose(find);
  return count;
}

bool saveVersion(const std::string& folder, int target, long version) {
  std::string bytes = versionBytes(version, TARGET_SIZES[target]);
  int32_t reason = 0;
  const char* why = "";
  if (saveWholeFile(targetName(folder, target).c_str(), bytes.data(), (num)bytes.size(), &reason, &why)) return true;
  fprintf(stderr, "save of target %d failed: %s\n", target, why);
  return false;
}

void saveForEver(const std::string& folder, long firstVersion) {
  for (long version = firstVersion;; version++)
    for (int target = 0; target < TARGET_COUNT; target++)
      if (!saveVersion(folder, target, version)) _Exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (savekill::runAsChild(argc, argv, saveForEver)) return 0;
  if (argc < 2) {
    fprintf(stderr, "usage: savekill FOLDER [ROUNDS]\n");
    return 1;
  }
  std::string folder = argv[1];
  long rounds = argc > 2 ? atol(argv[2]) : 1000;
  for (int target = 0; target < TARGET_COUNT; target++)
    if (!saveVersion(folder, target, 0)) return 1;
  srand(savekill::processSeed());
  long broken = 0, absent = 0, leftoversSeen = 0, tooMany = 0, changedVersions = 0;
  long lastVersion[TARGET_COUNT] = {0, 0, 0, 0};
  for (long round = 0; round < rounds; round++) {
    if (!savekill::killChildDuringSaves(argv[0], folder, round * 100000 + 1, round)) return 1;
    for (int target = 0; target < TARGET_COUNT; target++) {
      long version = wholeVersion(targetName(folder, target), TARGET_SIZES[target]);
      std::string bytes;
      if (version < 0) {
        broken++;
        bool there = readWhole(targetName(folder, target), &bytes);
        if (!there) absent++;
        fprintf(stderr, "round %ld: target %d %s\n", round, target, there ? "holds no whole version" : "is absent");
      } else if (version != lastVersion[target]) {
        changedVersions++;
        lastVersion[target] = version;
      }
      int leftovers = countLeftovers(folder, target);
      leftoversSeen += leftovers;
      if (leftovers > 1) tooMany++;
    }
  }
  int finalLeftovers = 0;
  for (int target = 0; target < TARGET_COUNT; target++) {
    if (!saveVersion(folder, target, -5)) return 1;
    finalLeftovers += countLeftovers(folder, target);
  }
  printf("%ld kills, %d targets: %ld times a target held no whole version (%ld of them absent); %ld new versions seen; "
         "%ld leftovers seen after kills, %ld times more than one beside a target; %d left after the last saves\n",
         rounds, TARGET_COUNT, broken, absent, changedVersions, leftoversSeen, tooMany, finalLeftovers);
  return broken == 0 && tooMany == 0 && finalLeftovers == 0 ? 0 : 3;
}

#ifndef _WIN32
namespace savekill {

bool runAsChild(int, char**, void (*)(const std::string&, long)) { return false; }

unsigned processSeed() { return (unsigned)getpid(); }

bool killChildDuringSaves(const char*, const std::string& folder, long firstVersion, long round) {
  pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return false;
  }
  if (child == 0) {
    saveForEver(folder, firstVersion);
    _exit(0);
  }
  usleep((useconds_t)(1000 + rand() % 40000));   // 1 to 41 ms: inside a write, a flush or a rename
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    fprintf(stderr, "round %ld: the saving child ended by itself (%d)\n", round, WEXITSTATUS(status));
    return false;
  }
  return true;
}

}  // namespace savekill
#endif
