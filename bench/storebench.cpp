// Store benchmark: loads a folder the way Open does (View::loadTexts, as
// loadbench does) and prints what the store takes, per byte of text and per
// line, beside the heap the allocator holds at the end and the address space
// of the build. Run once in the native tree and once in the native 32-bit
// tree (under qemu-i386: bench/store-fit.sh), it shows whether the corpus
// fits with 4-byte pointers and what each pointer width costs.
//
// Usage: storebench FOLDER [MASK] [fast]
//   FOLDER  the folder to load
//   MASK    the file mask of the configuration (default ".c .h")
//   fast    load whole files (the fastload setting) instead of line by line
//
// Output, one value per line, NAME<TAB>VALUE:
//   pointer   bytes of a pointer (4 or 8)
//   result    the load's result code (0 when everything loaded)
//   oom       1 when an allocation failed during the load
//   files, lines, text        loaded files, lines of the store, bytes of file text
//   buffers   bytes of the text buffers (their capacity: text, names, prefixes)
//   index     bytes of the line index (a start pointer and a flag word per entry)
//   records   bytes of the block records and the two block tables
//   store     buffers + index + records
//   heap      bytes the allocator holds at the end (mallinfo2: arena + mapped)
//   seconds   wall time of the load
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/benchload.h"
#include "bench/benchview.h"
#include "search/codepage.h"
#include "settings/config.h"
#include "settings/messagelog.h"
#include "settings/optiontable.h"
#include "text/loadhooks.h"
#include "text/textstore.h"
#include "view/view.h"

int main(int argc, char** argv) {
  // The program's store with the line signatures of the code page.
  textStore.classifier = &codePageSignatures();
  if (argc < 2) {
    fprintf(stderr, "usage: storebench FOLDER [MASK] [fast]\n");
    return 2;
  }
  const char* folder = argv[1];
  std::string mask = argc > 2 ? argv[2] : ".c .h";
  bool fast = argc > 3 && strcmp(argv[3], "fast") == 0;

  configureBenchLoad(mask, fast);

  View* view = makeBenchView();
  auto start = std::chrono::steady_clock::now();
  int result = view->loadTexts(folder, 0, nullptr);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  TextStore& store = *view->load.store;
  double text = textBytesOf(store, 1, store.getTextCount());
  double index = (double)store.indexEntries * (double)(sizeof(char*) + sizeof(uint32_t));
  double records = (double)store.getTextCount() * (double)sizeof(TextBlock) +
                   (double)store.blockCapacity * (double)sizeof(TextBlock*) +
                   (double)(store.sortedBlocks ? store.sortedCount + 1 : 0) * (double)sizeof(TextBlock*);
  double buffers = (double)store.allocatedBytes;
  struct mallinfo2 heap = mallinfo2();

  printf("pointer\t%u\n", (unsigned)sizeof(void*));
  printf("result\t%d\n", result);
  printf("oom\t%d\n", messageLog.outOfMemory ? 1 : 0);
  printf("files\t%u\n", store.getFileCount());
  printf("lines\t%lld\n", (long long)store.lineEntries);
  printf("text\t%.0f\n", text);
  printf("buffers\t%.0f\n", buffers);
  printf("index\t%.0f\n", index);
  printf("records\t%.0f\n", records);
  printf("store\t%.0f\n", buffers + index + records);
  printf("heap\t%.0f\n", (double)heap.arena + (double)heap.hblkhd);
  printf("seconds\t%.1f\n", seconds);
  return result == 0 && !messageLog.outOfMemory ? 0 : 1;
}
