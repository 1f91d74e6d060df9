// Fuzz target: JPEG decoding from memory. Every input ends (libFuzzer's
// timeout catches a decoder that waits for data that never comes) with
// either a picture of at most JPEG_MAX_SIDE pixels each way and the buffer
// the size says, or null.
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "view/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  int32_t w = -1, h = -1;
  uint8_t* pixels = loadJpegFromMemory(data, (int64_t)size, &w, &h);
  if (!pixels) return 0;
  FUZZ_CHECK(w > 0 && h > 0 && w <= JPEG_MAX_SIDE && h <= JPEG_MAX_SIDE, "size %d x %d", w, h);
  // Touch the last byte: the buffer holds every row.
  volatile uint8_t last = pixels[(size_t)w * h * 3 - 1];
  (void)last;
  free(pixels);
  return 0;
}
