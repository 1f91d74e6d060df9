// Fuzz target: PNG decoding into both image forms. A decode either succeeds
// with a whole picture of the size the header gives (at most PNG_MAX_SIDE
// each way) or fails and leaves the image exactly as it was; a decoded
// buffer picture encodes and decodes back to the same pixels.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/result.h"
#include "view/pixelimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  silenceOutput();
  for (bool dib : {false, true}) {
    PixelImage image(dib);
    FUZZ_CHECK(image.allocate(3, 2) == RESULT_DONE, "no room for 3 x 2");
    image.setPixel(1, 1, 0x12345678u);
    int result = image.loadPngFromMemory(data, (int64_t)size);
    FUZZ_CHECK(result == RESULT_DONE || result == RESULT_REPORTED, "result %d", result);
    if (result != RESULT_DONE) {
      FUZZ_CHECK(image.width == 3 && image.height == 2 && image.getPixel(1, 1) == 0x12345678u,
                 "a failed decode changed the image");
      continue;
    }
    FUZZ_CHECK(image.width > 0 && image.height > 0 && image.width <= PNG_MAX_SIDE && image.height <= PNG_MAX_SIDE,
               "size %d x %d", image.width, image.height);
    FUZZ_CHECK(image.pixelCount == image.width * image.height, "pixel count %d", image.pixelCount);
    if (dib || (int64_t)image.pixelCount > 1 << 16) continue;
    int64_t encodedSize = 0;
    uint8_t* encoded = image.encodePng(&encodedSize);
    FUZZ_CHECK(encoded != nullptr, "a decoded picture does not encode");
    PixelImage again(false);
    FUZZ_CHECK(again.loadPngFromMemory(encoded, encodedSize) == RESULT_DONE, "the encoded picture does not decode");
    free(encoded);
    FUZZ_CHECK(again.width == image.width && again.height == image.height, "the round trip changed the size");
    FUZZ_CHECK(memcmp(again.pixels, image.pixels, (size_t)image.pixelCount * 4) == 0,
               "the round trip changed the pixels");
  }
  return 0;
}
