// The least any load into memory costs on this machine, whatever the
// loader does: fresh memory for the store's bytes, taken from the heap in
// blocks of about one file's size and written once, so that the system
// maps and zeroes every page as it does for the store. The load does this
// and more (it reads the files, indexes the lines), so its time cannot fall
// below this one.
//
// Usage: floorbench MB [THREADS] [BLOCK_KB] [large]
//   MB        megabytes to take and write (the store's size after a load)
//   THREADS   threads sharing the work (default: the processor count)
//   BLOCK_KB  bytes per block in KB (default 20, the kernel tree's average file)
//   large     the blocks are cut from regions of 64 MB, each one allocation
//             that the system is asked to map in large pages where it can
//             (madvise MADV_HUGEPAGE): what fewer, larger allocations for
//             the store's buffers would cost at the least
// Prints "floor<TAB>MB<TAB>threads<TAB>seconds". The blocks stay allocated
// until the time is taken, as the store's do.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/mman.h>

static const size_t REGION = 64u << 20;

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: floorbench MB [THREADS] [BLOCK_KB]\n");
    return 2;
  }
  double megabytes = atof(argv[1]);
  int threads = argc > 2 ? atoi(argv[2]) : (int)std::thread::hardware_concurrency();
  size_t block = (size_t)(argc > 3 ? atof(argv[3]) : 20.0) * 1024;
  bool large = argc > 4 && strcmp(argv[4], "large") == 0;
  if (megabytes <= 0 || threads <= 0 || block == 0) {
    fprintf(stderr, "floorbench: MB, THREADS and BLOCK_KB must be above 0\n");
    return 2;
  }
  size_t total = (size_t)(megabytes * 1048576.0);
  size_t share = total / (size_t)threads;
  std::vector<std::vector<char*>> kept((size_t)threads);
  std::vector<int> failed((size_t)threads, 0);

  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; t++) {
    workers.emplace_back([t, share, block, large, &kept, &failed] {
      std::vector<char*>& mine = kept[(size_t)t];
      mine.reserve(share / block + 1);
      char* region = nullptr;
      size_t used = REGION;
      for (size_t done = 0; done < share; done += block) {
        char* bytes;
        if (large) {
          if (used + block > REGION) {
            region = (char*)aligned_alloc(2u << 20, REGION);
            if (!region) {
              failed[(size_t)t] = 1;
              return;
            }
#ifdef MADV_HUGEPAGE
            (void)madvise(region, REGION, MADV_HUGEPAGE);   // a request: refused, the region keeps small pages
#endif
            mine.push_back(region);
            used = 0;
          }
          bytes = region + used;
          used += block;
          memset(bytes, ' ', block);
          continue;
        }
        bytes = (char*)malloc(block);
        if (!bytes) {
          failed[(size_t)t] = 1;
          return;
        }
        memset(bytes, ' ', block);
        mine.push_back(bytes);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  for (int t = 0; t < threads; t++) {
    if (failed[(size_t)t]) {
      fprintf(stderr, "floorbench: out of memory\n");
      return 1;
    }
  }
  printf("floor\t%.1f\t%d\t%.3f\n", megabytes, threads, seconds);
  for (std::vector<char*>& mine : kept)
    for (char* bytes : mine) free(bytes);
  return 0;
}
