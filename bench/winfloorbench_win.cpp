// The least any load of a list of files costs where the Windows build
// runs (under Wine, every open and close is a request to the one Wine
// server): each file opened, read whole and closed with the calls the
// loader's readers make (lib/osfile.h: its folder held open and the file
// opened by its own name relative to it, one read sized to hold it all),
// on as many threads as asked, into one reused buffer per thread. No store,
// no walk, no listing (the sizes, which the loader takes from its listing,
// are read before the clock starts): nothing else the loader does.
// A read asks for the size and one byte more, as the readers' first read
// does: under Wine the system checks every page of the buffer it is given
// for a read, so asking for a larger buffer than the file costs time.
//
// Usage: winfloorbench_win LIST [THREADS] [path]
//   LIST     a file of names, one a line (Windows paths, as the walk makes
//            them: the folder, '\', the entry name), in the walk's order
//   THREADS  threads taking the files in turn (default 1)
//   path     open each file by its whole path instead of relative to its
//            folder (the calls the walk itself makes)
// Prints "winfloor<TAB>files<TAB>MB<TAB>threads<TAB>seconds<TAB>mode";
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

// The files of one folder, consecutive in the list.
struct Folder {
  std::string path;
  std::atomic<int> state{0};   // 0 not opened, 1 a thread opens it, 2 open, 3 failed
  intptr_t handle = NO_FILE_HANDLE;
};

struct Entry {
  std::string path;
  size_t base;     // offset of the entry's own name in path
  Folder* folder;
  num size;        // bytes, as the listing gives it to the loader
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: winfloorbench_win LIST [THREADS] [path]\n");
    return 2;
  }
  int threads = argc > 2 ? atoi(argv[2]) : 1;
  bool byPath = argc > 3 && strcmp(argv[3], "path") == 0;
  if (threads <= 0) {
    fprintf(stderr, "winfloorbench_win: THREADS must be above 0\n");
    return 2;
  }
  FILE* list = fopen(argv[1], "rb");
  if (!list) {
    fprintf(stderr, "winfloorbench_win: cannot read %s\n", argv[1]);
    return 2;
  }
  std::vector<Folder*> folders;
  std::vector<Entry> entries;
  char line[SYSTEM_PATH_SIZE];
  while (fgets(line, sizeof(line), list)) {
    size_t length = strcspn(line, "\r\n");
    line[length] = '\0';
    if (length == 0) continue;
    const char* slash = strrchr(line, '\\');
    size_t base = slash ? (size_t)(slash - line) + 1 : 0;
    std::string folder(line, base > 0 ? base - 1 : 0);
    if (folders.empty() || folders.back()->path != folder) {
      folders.push_back(new Folder);
      folders.back()->path = folder;
    }
    FileAttributeData data;
    entries.push_back(Entry{line, base, folders.back(), readFileAttributes(line, &data) ? data.size : 0});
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
        intptr_t folder = NO_FILE_HANDLE;
        if (!byPath && entry.base > 0) {
          Folder* f = entry.folder;
          int expected = 0;
          if (f->state.compare_exchange_strong(expected, 1)) {
            f->handle = openFolderToRead(f->path.c_str());
            f->state = f->handle == NO_FILE_HANDLE ? 3 : 2;
          }
          if (f->state.load() == 2) folder = f->handle;
        }
        intptr_t file = folder != NO_FILE_HANDLE ? openFileToRead(folder, entry.path.c_str() + entry.base)
                                                 : openFileToRead(NO_FILE_HANDLE, entry.path.c_str());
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
  for (Folder* f : folders) {
    if (f->state.load() == 2) closeFileHandle(f->handle);
    delete f;
  }
  if (failures.load() > 0) fprintf(stderr, "winfloorbench_win: %d files not read\n", failures.load());
  printf("winfloor\t%zu\t%.1f\t%d\t%.3f\t%s\n", entries.size(), (double)bytes.load() / 1048576.0, threads, seconds,
         byPath ? "path" : "relative");
  return 0;
}
