// Load benchmark: loads a folder the way Open does (View::loadTexts: the
// configured file mask through the parameter grammar, the tree walk on the
// loader thread, the snapfile writer, the text sink, the store) and, in the
// same run, reads the same files with cat, so that the two speeds stand side
// by side on the same page cache.
//
// Usage: loadbench FOLDER [MASK] [fast] [append] [nocat]
//   FOLDER  the folder to load (a library path: '/' or '\' both work natively)
//   MASK    the file mask of the configuration (default ".c .h")
//   fast    load whole files (the fastload setting) instead of line by line
//   append  after the Open, Append the same folder once more and time that
//   nocat   leave out the cat of the same files
//
// Output, one value per line:
//   load<TAB>files<TAB>MB<TAB>seconds<TAB>MB/s
//   append<TAB>files<TAB>MB<TAB>seconds<TAB>MB/s       (with append: the texts added)
//   cat<TAB>files<TAB>MB<TAB>seconds<TAB>MB/s
//   memory<TAB>store bytes per text byte<TAB>resident bytes per text byte<TAB>peak bytes per text byte
// (store, resident growth and peak growth of the Open).
// MB is 1,048,576 bytes of file text (the files' sizes, record headers not
// counted). Store bytes are the blocks' buffers plus their line index (a
// pointer and a flag word per line); resident bytes are the growth of the
// process's resident set over the load.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/benchload.h"
#include "bench/benchview.h"
#include "lib/fileset/readahead.h"
#include "lib/fileset/walk.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/optiontable.h"
#include "text/loadcore.h"
#include "text/loadhooks.h"
#include "text/textstore.h"
#include "view/view.h"

static double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Resident set of this process in bytes (0 where it cannot be read).
static double residentBytes() {
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  fclose(f);
  return (double)resident * 4096.0;
}

// Masks of the form ".c .h" as find expressions: ( -name '*.c' -o -name '*.h' ).
static std::string findExpression(const std::string& mask) {
  std::string out = "\\(";
  size_t at = 0;
  bool first = true;
  while (at < mask.size()) {
    size_t end = mask.find(' ', at);
    if (end == std::string::npos) end = mask.size();
    if (end > at) {
      out += std::string(first ? "" : " -o") + " -name '*" + mask.substr(at, end - at) + "'";
      first = false;
    }
    at = end + 1;
  }
  return out + " \\)";
}

// Peak resident set of this process so far in bytes (0 where it cannot be read).
static double peakResidentBytes() {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return 0;
  char row[256];
  double peak = 0;
  while (fgets(row, sizeof(row), f))
    if (strncmp(row, "VmHWM:", 6) == 0) peak = atof(row + 6) * 1024.0;
  fclose(f);
  return peak;
}

int main(int argc, char** argv) {
  // The program's store with the line signatures of the code page.
  textStore.classifier = &codePageSignatures();
  if (argc < 2) {
    fprintf(stderr, "usage: loadbench FOLDER [MASK] [fast] [append] [nocat]\n");
    return 2;
  }
  const char* folder = argv[1];
  std::string mask = argc > 2 ? argv[2] : ".c .h";
  bool fast = false, append = false, withCat = true;
  for (int i = 3; i < argc; i++) {
    if (strcmp(argv[i], "fast") == 0) fast = true;
    if (strcmp(argv[i], "append") == 0) append = true;
    if (strcmp(argv[i], "nocat") == 0) withCat = false;
  }

  configureBenchLoad(mask, fast);

  View* view = makeBenchView();
  double residentBefore = residentBytes();
  auto start = std::chrono::steady_clock::now();
  int result = view->loadTexts(folder, 0, nullptr);
  double loadSeconds = secondsSince(start);
  double residentGrowth = residentBytes() - residentBefore;
  double peakGrowth = peakResidentBytes() - residentBefore;
  if (result != 0) fprintf(stderr, "load result %d\n", result);
  // How many files came from the reader threads, and how many stores took a prepared run.
  const ReadAheadCounts& readAhead = treeLoad.walk.readAhead.counts;
  if (getenv("LOADBENCH_COUNTS"))
    fprintf(stderr, "read ahead: %d files, %d runs, %d directories listed ahead\n", readAhead.filesTaken,
            readAhead.runsTaken, readAhead.dirsTaken);

  TextStore& store = *view->load.store;
  double textBytes = textBytesOf(store, 1, store.getTextCount());
  double storeBytes = (double)store.allocatedBytes + (double)store.indexEntries * (sizeof(char*) + sizeof(uint32_t));
  // LOADBENCH_NAMES=file lists the loaded names, one a line, to compare with find.
  if (const char* namesFile = getenv("LOADBENCH_NAMES")) {
    if (FILE* out = fopen(namesFile, "w")) {
      for (uint32_t i = 1; i < store.getTextCount(); i++) fprintf(out, "%s\n", store.getBlock((int32_t)i)->getFileName());
      fclose(out);
    }
  }
  const double mb = 1048576.0;
  printf("load\t%u\t%.1f\t%.2f\t%.0f\n", store.getFileCount(), textBytes / mb, loadSeconds,
         textBytes / mb / loadSeconds);
  fflush(stdout);
  if (append) {
    uint32_t textsBefore = store.getTextCount();
    auto appendStart = std::chrono::steady_clock::now();
    int appended = view->loadTexts(folder, LOAD_APPEND, nullptr);
    double appendSeconds = secondsSince(appendStart);
    if (appended != 0) fprintf(stderr, "append result %d\n", appended);
    double appendBytes = textBytesOf(store, textsBefore, store.getTextCount());
    printf("append\t%u\t%.1f\t%.2f\t%.0f\n", store.getTextCount() - textsBefore, appendBytes / mb, appendSeconds,
           appendBytes / mb / appendSeconds);
    fflush(stdout);
    result |= appended;
  }
  if (!withCat) {
    printf("memory\t%.2f\t%.2f\t%.2f\n", storeBytes / textBytes, residentGrowth / textBytes, peakGrowth / textBytes);
    return result == 0 ? 0 : 1;
  }

  // cat of the same files, after the load, on the same warm page cache.
  std::string command = std::string("find '") + folder + "' -type f " + findExpression(mask) +
                        " -print0 | xargs -0 cat | wc -c";
  auto catStart = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  double catBytes = 0;
  if (!pipe || fscanf(pipe, "%lf", &catBytes) != 1) fprintf(stderr, "cat failed: %s\n", command.c_str());
  if (pipe) pclose(pipe);
  double catSeconds = secondsSince(catStart);
  std::string countCommand =
      std::string("find '") + folder + "' -type f " + findExpression(mask) + " | wc -l";
  FILE* counter = popen(countCommand.c_str(), "r");
  long catFiles = 0;
  if (!counter || fscanf(counter, "%ld", &catFiles) != 1) catFiles = 0;
  if (counter) pclose(counter);
  printf("cat\t%ld\t%.1f\t%.2f\t%.0f\n", catFiles, catBytes / mb, catSeconds, catBytes / mb / catSeconds);
  printf("memory\t%.2f\t%.2f\t%.2f\n", storeBytes / textBytes, residentGrowth / textBytes, peakGrowth / textBytes);
  return result == 0 ? 0 : 1;
}
