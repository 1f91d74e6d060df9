// The least any load of a list of files costs where the Windows build
// runs (under Wine, every open and close is a request to the one Wine
// server): each file opened, read whole and closed with the calls the
// loader's readers make (lib/osfile.h: opened by its path, one read sized
// from the listing), on as many threads as asked, into one reused buffer
// per thread. No store,
// no walk, no listing (the sizes, which the loader takes from its listing,
// are read before the clock starts): nothing else the loader does.
// A read asks for the size and one byte more, as the readers' first read
// does: under Wine the system checks every page of the buffer it is given
// for a read, so asking for a larger buffer than the file costs time.
//
// Usage: winfloorbench_win LIST [THREADS]
//   LIST     a file of names, one a line (Windows paths, as the walk makes
//            them), in the walk's order (loadbench's LOADBENCH_NAMES)
//   THREADS  threads taking the files in turn (default 1)
// Prints "winfloor<TAB>files<TAB>MB<TAB>threads<TAB>seconds";
// files that could not be read are counted on stderr.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lib/osfile.h"

namespace {

struct Entry {
  std::string path;
  num size;   // bytes, as the listing gives it to the loader
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: winfloorbench_win LIST [THREADS]\n");
    return 2;
  }
  int threads = argc > 2 ? atoi(argv[2]) : 1;
  if (threads <= 0) {
    fprintf(stderr, "winfloorbench_win: THREADS must be above 0\n");
    return 2;
  }
  FILE* list = fopen(argv[1], "rb");
  if (!list) {
    fprintf(stderr, "winfloorbench_win: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<Entry> entries;
  char line[SYSTEM_PATH_SIZE];
  while (fgets(line, sizeof(line), list)) {
    size_t length = strcspn(line, "\r\n");
    line[length] = '\0';
    if (length == 0) continue;
    FileAttributeData data;
    entries.push_back(Entry{line, readFileAttributes(line, &data) ? data.size : 0});
  }
  fclose(list);

  std::atomic<size_t> next{0};
  std::atomic<long long> bytes{0};
  std::atomic<int> failures{0};
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; t++) {
    workers.emplace_back([&] {
      std::vector<char> buffer(1024);
      long long mine = 0;
      for (size_t i; (i = next++) < entries.size();) {
        const Entry& entry = entries[i];
        intptr_t file = openFileToRead(entry.path.c_str());
        if (file == NO_FILE_HANDLE) {
          failures++;
          continue;
        }
        if ((num)buffer.size() < entry.size + 1) buffer.resize((size_t)entry.size + 1);
        num got = readOpenFile(file, buffer.data(), entry.size + 1);
        closeFileHandle(file);
        if (got < 0)
          failures++;
        else
          mine += got;
      }
      bytes += mine;
    });
  }
  for (std::thread& worker : workers) worker.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (failures.load() > 0) fprintf(stderr, "winfloorbench_win: %d files not read\n", failures.load());
  printf("winfloor\t%zu\t%.1f\t%d\t%.3f\n", entries.size(), (double)bytes.load() / 1048576.0, threads, seconds);
  return 0;
}
