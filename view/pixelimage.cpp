// Pixel images: allocation, pixel access, PNG decoding and encoding with
// libpng, bilinear scaling, rectangles and the dot font. The DIB section,
// its DC and the alpha blit are in pixelimage_win.cpp; the POSIX body keeps
// a DIB image's words in a heap buffer.
//
// libpng reports through callbacks that reach the message log; an error
// inside libpng jumps back to the decoder, which then fails as a whole.
#include "view/pixelimage.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/basic.h"
#include "lib/paths.h"
#include "lib/result.h"
#include "settings/messagelog.h"
#include "view/dotfont.h"

// Constructing these globals allocates no bitmap. The pixels come with the first successful load.
PixelImage skinImage(true);
PixelImage skinImage2(true);

namespace {
const uint32_t OPAQUE = 0xFF;
const int64_t PNG_SIGNATURE_BYTES = 8;
}  // namespace

const char* dotGlyph(char c) { return dotfont::find(c); }

// ---- life cycle -------------------------------------------------------------------------

PixelImage::PixelImage(bool dibMode) {
  width = height = pixelCount = 0;
  pixels = nullptr;
  useDib = dibMode ? 1 : 0;
  dc = bitmap = previousObject = nullptr;
  heapDib = 0;
}

PixelImage::~PixelImage() { release(); }

// The form decides who owns the pixels: a DIB's words go with its section or heap buffer in
// releaseDib, a buffer image's words with free. The null pointer left behind makes a second call
// harmless and stops the pixel methods.
void PixelImage::release() {
  if (useDib) releaseDib();
  else free(pixels);
  pixels = nullptr;
}

int PixelImage::allocate(int32_t w, int32_t h) {
  // The product is taken in 64 bits before it is compared, so it cannot wrap. The limit is on the
  // area, 100,000,000 pixels, which fits the 32-bit count below. A picture of 20000 x 5000 just
  // passes although one side is over PNG_MAX_SIDE.
  if (w <= 0 || h <= 0 || (int64_t)w * h > (int64_t)PNG_MAX_SIDE * PNG_MAX_SIDE)
    return logError("image size %d x %d refused", (int)w, (int)h) + RESULT_REPORTED;
  int32_t count = w * h;
  if (useDib) {
    int result = allocateDib(w, h);
    if (result != RESULT_DONE) return result;
  } else {
    // The old buffer goes first, so the two never exist together, but the old picture is lost even
    // if the new allocation fails. The size is then zeroed to match the null pointer.
    free(pixels);
    pixels = (uint32_t*)malloc((size_t)count * sizeof(uint32_t) + PIXEL_BUFFER_SLACK);
    if (!pixels) {
      width = height = pixelCount = 0;
      return logError("out of memory for an image of %d x %d", (int)w, (int)h) + RESULT_REPORTED;
    }
    memset(pixels, 0xFF, (size_t)count * sizeof(uint32_t));
  }
  // The size is stored only once the memory exists, because the pixel methods use it as their
  // bounds.
  width = w;
  height = h;
  pixelCount = count;
  return RESULT_DONE;
}

void PixelImage::setPixel(int32_t x, int32_t y, uint32_t value) {
  // x needs its own test because a column past the edge would land in a neighbouring row: with
  // width 10, x = 10 in row 0 gives index 10, the start of row 1. A bad y always pushes the index
  // below 0 or up to pixelCount or more, in both forms, so the index test below catches it.
  if (x < 0 || x >= width || !pixels) return;
  // Callers count rows from the top in both forms. In a DIB of height 4, row 0 is stored as row 3.
  if (useDib) y = height - 1 - y;
  int64_t index = x + (int64_t)y * width;
  if (index >= 0 && index < pixelCount) pixels[index] = value;
}

// Uses the same bounds and row flip as setPixel. A pixel outside the picture reads as 0, which is
// transparent black.
uint32_t PixelImage::getPixel(int32_t x, int32_t y) const {
  if (x < 0 || x >= width || !pixels) return 0;
  if (useDib) y = height - 1 - y;
  int64_t index = x + (int64_t)y * width;
  return index >= 0 && index < pixelCount ? pixels[index] : 0;
}

uint32_t PixelImage::wordFromColour(uint32_t colour) const {
  uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  // Pure red, 0x000000FF, becomes 0xFFFF0000 in a DIB image and 0xFF0000FF in a buffer image.
  return useDib ? packArgb(OPAQUE, r, g, b) : (r | g << 8 | b << 16 | OPAQUE << 24);
}

// ---- PNG decoding ---------------------------------------------------------------------------

namespace {
// The read position of one decode over the caller's bytes, which it does not own. It lives on the
// stack of loadPngFromMemory, and position never passes size.
struct PngMemorySource {
  const uint8_t* data;
  int64_t position;
  int64_t size;
};

void pngMemoryRead(png_structp png, png_bytep out, png_size_t length) {
  PngMemorySource* source = (PngMemorySource*)png_get_io_ptr(png);
  // Comparing with the bytes that are left detects a truncated PNG before anything is copied.
  // png_error does not return, so the copy below is then skipped.
  if ((int64_t)length > source->size - source->position) png_error(png, "Read Error: Buffer Underflow");
  memcpy(out, source->data + source->position, length);
  source->position += (int64_t)length;
}

// libpng requires that an error handler does not return. The jump lands at the setjmp of
// loadPngFromMemory or encodePng, whichever set up this png struct.
void pngReportError(png_structp png, png_const_charp message) {
  logError("png: %.150s", message);
  png_longjmp(png, 1);
}

void pngReportWarning(png_structp, png_const_charp message) { logMessage("[note] png: %.150s", message); }

// A channel blended over white by its alpha.
uint32_t overWhite(uint32_t c, uint32_t a) { return c * a / 256 + 255 * (255 - a) / 256; }
}  // namespace

// libpng decodes the whole picture into rows of its own first, and only then are the pixels
// converted into this image's form. Errors in the data therefore show up before the image is
// touched.
int PixelImage::loadPngFromMemory(const uint8_t* data, int64_t size) {
  // The size is tested before the signature, so that png_sig_cmp never reads beyond a short
  // buffer.
  if (!data || size < PNG_SIGNATURE_BYTES || png_sig_cmp(data, 0, PNG_SIGNATURE_BYTES) != 0)
    return logError("png: not a PNG picture") + RESULT_REPORTED;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngReportError, pngReportWarning);
  if (!png) return logError("png: cannot start the decoder") + RESULT_REPORTED;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return logError("png: cannot start the decoder") + RESULT_REPORTED;
  }
  PngMemorySource source = {data, 0, size};
  // setjmp returns 0 on the direct pass and 1 when pngReportError jumps back. It has to come
  // before the reading calls below, since they may raise an error, and after both structs exist,
  // since the branch destroys them.
  if (setjmp(png_jmpbuf(png))) {
    // The error was logged by pngReportError; nothing of it reaches the image.
    png_destroy_read_struct(&png, &info, nullptr);
    return RESULT_REPORTED;
  }
  png_set_read_fn(png, &source, pngMemoryRead);
  // The signature test above consumed nothing, so libpng reads the eight bytes again from position
  // 0.
  png_set_sig_bytes(png, 0);
  // Pictures over the limit on either side make png_read_png fail. This also keeps the width and
  // height well within int32_t.
  png_set_user_limits(png, PNG_MAX_SIDE, PNG_MAX_SIDE);
  // Every colour type and depth arrives as 8-bit RGB or RGBA.
  png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_GRAY_TO_RGB, nullptr);
  // The rows belong to the png and info structs, so every pixel must be copied before these are
  // destroyed.
  png_bytepp rows = png_get_rows(png, info);
  int32_t w = (int32_t)png_get_image_width(png, info);
  int32_t h = (int32_t)png_get_image_height(png, info);
  int32_t channels = png_get_channels(png, info);
  int32_t depth = png_get_bit_depth(png, info);
  // The copy loop steps by three or four bytes per pixel, so any other layout has to stop here.
  if (!rows || depth != 8 || (channels != 3 && channels != 4)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return logError("png: unsupported layout (%d channels of %d bits)", (int)channels, (int)depth) + RESULT_REPORTED;
  }
  // An image that already has the right size keeps its memory, and in DIB mode its section and DC.
  // Every pixel is overwritten below, so nothing of the old picture remains.
  if ((w != width || h != height || !pixels) && allocate(w, h) != RESULT_DONE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return RESULT_REPORTED;
  }
  for (int32_t y = 0; y < h; y++) {
    const png_byte* row = rows[y];
    for (int32_t x = 0; x < w; x++) {
      const png_byte* p = row + x * channels;
      uint32_t r = p[0], g = p[1], b = p[2], a = channels == 4 ? p[3] : OPAQUE;
      if (useDib) {
        uint32_t value = packArgb(a, r, g, b);
        // In a DIB image a partly transparent pixel is flattened over white and becomes opaque:
        // black with alpha 128 gives 126 in each channel. A fully transparent pixel keeps alpha 0,
        // and its channels become 254 whatever its colour was.
        if (a < OPAQUE) {
          value = packArgb(a == 0 ? 0 : OPAQUE, overWhite(r, a), overWhite(g, a), overWhite(b, a));
        }
        setPixel(x, y, value);
      } else {
        // A buffer image keeps colour and alpha exactly as decoded. Its rows run top-down like the
        // PNG's, so no flip is needed.
        pixels[x + (int64_t)y * w] = r | g << 8 | b << 16 | a << 24;
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return RESULT_DONE;
}

int PixelImage::loadPngFile(const char* path) {
  num size = 0;
  char* data = loadFileWithSize(path, &size);
  if (!data) return logError("cannot read picture %.200s", path) + RESULT_REPORTED;
  int result = loadPngFromMemory((const uint8_t*)data, size);
  // The decoder has copied what it needs into the image, so the file's bytes can go whether or not
  // it succeeded.
  free(data);
  return result;
}

// ---- PNG encoding ------------------------------------------------------------------------------

namespace {
// The growing output of one encode. The data block comes from realloc and belongs to encodePng
// until it is returned to the caller.
struct PngMemorySink {
  uint8_t* data;
  int64_t used;
  int64_t capacity;
  bool failed;
};

void pngMemoryWrite(png_structp png, png_bytep bytes, png_size_t length) {
  PngMemorySink* sink = (PngMemorySink*)png_get_io_ptr(png);
  if (sink->used + (int64_t)length > sink->capacity) {
    // Doubling the sum leaves room for this write and keeps reallocations rare. From an empty sink
    // a write of 8 bytes gives a capacity of 16. With 12 bytes used, a write of 13 then needs 25
    // and gives (16 + 13) * 2 = 58.
    int64_t wanted = (sink->capacity + (int64_t)length) * 2;
    uint8_t* grown = (uint8_t*)realloc(sink->data, (size_t)wanted);
    // A failed realloc leaves the old block in place. sink->data still points to it, and the error
    // branch of encodePng frees it.
    if (!grown) {
      sink->failed = true;
      png_error(png, "Write Error: Buffer Overflow");
    }
    sink->data = grown;
    sink->capacity = wanted;
  }
  memcpy(sink->data + sink->used, bytes, length);
  sink->used += (int64_t)length;
}

// Memory needs no flushing, but the function must be passed: given null, libpng would install its
// default flush, which treats the sink as a FILE.
void pngFlush(png_structp) {}
}  // namespace

// Copies the pixels into RGBA bytes and lets libpng write them through pngMemoryWrite into a
// growing block. All paths past the first check leave through the done label, with outSize still 0
// and a null result unless the encoding finished.
uint8_t* PixelImage::encodePng(int64_t* outSize) const {
  *outSize = 0;
  if (!pixels || width <= 0 || height <= 0) {
    logError("png: no picture to encode");
    return nullptr;
  }
  // The pixels as R, G, B, A bytes, rows top-down.
  uint8_t* bytes = (uint8_t*)malloc((size_t)pixelCount * PIXEL_BYTES);
  png_bytep* rows = (png_bytep*)malloc((size_t)height * sizeof(png_bytep));
  PngMemorySink sink = {nullptr, 0, 0, false};
  // These are declared before the first goto because C++ does not allow a jump past an initialised
  // variable into its scope.
  png_structp png = nullptr;
  png_infop info = nullptr;
  uint8_t* result = nullptr;
  if (!bytes || !rows) {
    logError("out of memory for a PNG of %d x %d", (int)width, (int)height);
    goto done;
  }
  for (int32_t y = 0; y < height; y++) {
    rows[y] = bytes + (int64_t)y * width * PIXEL_BYTES;
    for (int32_t x = 0; x < width; x++) {
      // getPixel undoes the bottom-up order of a DIB, so the rows come out top-down for both
      // forms. Only the places of red and blue still differ below.
      uint32_t v = getPixel(x, y);
      uint8_t* p = rows[y] + x * PIXEL_BYTES;
      if (useDib) {
        p[0] = (uint8_t)redOf(v), p[1] = (uint8_t)greenOf(v), p[2] = (uint8_t)blueOf(v);
      } else {
        p[0] = (uint8_t)(v & 0xFF), p[1] = (uint8_t)((v >> 8) & 0xFF), p[2] = (uint8_t)((v >> 16) & 0xFF);
      }
      p[3] = (uint8_t)alphaOf(v);
    }
  }
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngReportError, pngReportWarning);
  if (png) info = png_create_info_struct(png);
  if (!png || !info) {
    logError("png: cannot start the encoder");
    goto done;
  }
  if (setjmp(png_jmpbuf(png))) {
    // The cleanup at done does not free the sink, because on success that block is the result. A
    // partly written one therefore has to be freed here.
    free(sink.data);
    sink.data = nullptr;
    goto done;
  }
  png_set_write_fn(png, &sink, pngMemoryWrite, pngFlush);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  {
    png_color_8 significant;
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    significant.gray = 0;
    png_set_sBIT(png, info, &significant);
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  // Ownership of the block passes to the caller here.
  result = sink.data;
  *outSize = sink.used;
done:
  // Each resource may be missing, depending on where the jump came from. free accepts null, and
  // the png struct is tested first.
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  free(rows);
  free(bytes);
  return result;
}

int PixelImage::savePng(const char* path) const {
  int64_t size = 0;
  uint8_t* data = encodePng(&size);
  if (!data) return RESULT_REPORTED;
  int result = RESULT_DONE;
  FILE* file = fopen(path, "wb");
  if (!file) {
    logError("cannot write: %.200s", path);
    result = PNG_WRITE_FAILED;
  } else {
    size_t written = fwrite(data, 1, (size_t)size, file);
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result matters too, because buffered bytes may only fail to reach the disk at that point. A
    // partial file is left in place.
    if (fclose(file) != 0 || written != (size_t)size) {
      logError("cannot full write: %.200s (disk full?)", path);
      result = PNG_WRITE_INCOMPLETE;
    }
  }
  free(data);
  return result;
}

// ---- scaling and drawing into the pixels -------------------------------------------------------

namespace {
// The four channels of a word in the order of its form, as 0..255.
void channelsOf(uint32_t v, uint32_t out[4]) {
  out[0] = v & 0xFF, out[1] = (v >> 8) & 0xFF, out[2] = (v >> 16) & 0xFF, out[3] = v >> 24;
}
}  // namespace

// Tries the system's blit between two DIB images and otherwise interpolates each destination pixel
// from its four nearest source pixels. The loop replaces the destination pixels, alpha included,
// and does not blend over them.
int PixelImage::drawScaled(const PixelImage& source, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                           int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc) {
  if (!pixels || !source.pixels || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return RESULT_NOTHING_DONE;
  if (useDib && source.useDib && blendScaled(source, xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc))
    return RESULT_DONE;
  // The channels are mixed by byte position whatever they mean, so the form only matters when the
  // finished word is put together.
  bool sameForm = useDib == source.useDib;
  for (int32_t dy = 0; dy < hDest; dy++) {
    // Sample centres mapped into the source rectangle, 8 fraction bits.
    int64_t sy256 = ((int64_t)(2 * dy + 1) * hSrc * 256) / (2 * hDest) - 128;
    // Centres before the first source row are held on it. Scaling 2 rows to 4 gives positions -64,
    // 64, 192 and 320, so the first becomes 0 and the last means row 1 with fraction 64.
    if (sy256 < 0) sy256 = 0;
    int32_t sy = ySrc + (int32_t)(sy256 >> 8), fy = (int32_t)(sy256 & 0xFF);
    // On the last row of the source rectangle the row is mixed with itself, so pixels outside the
    // rectangle do not bleed in. The columns below follow the same rule.
    int32_t sy1 = sy + 1 < ySrc + hSrc ? sy + 1 : sy;
    for (int32_t dx = 0; dx < wDest; dx++) {
      int64_t sx256 = ((int64_t)(2 * dx + 1) * wSrc * 256) / (2 * wDest) - 128;
      if (sx256 < 0) sx256 = 0;
      int32_t sx = xSrc + (int32_t)(sx256 >> 8), fx = (int32_t)(sx256 & 0xFF);
      int32_t sx1 = sx + 1 < xSrc + wSrc ? sx + 1 : sx;
      uint32_t c00[4], c10[4], c01[4], c11[4], mixed[4];
      // A source rectangle that reaches beyond the picture mixes in zero words there, because
      // getPixel returns 0 outside.
      channelsOf(source.getPixel(sx, sy), c00);
      channelsOf(source.getPixel(sx1, sy), c10);
      channelsOf(source.getPixel(sx, sy1), c01);
      channelsOf(source.getPixel(sx1, sy1), c11);
      for (int k = 0; k < 4; k++) {
        // The two weights add up to 256, so the result stays within 0..255. Values 100 and 200
        // with fraction 64 give (100 * 192 + 200 * 64) >> 8 = 125.
        uint32_t top = (c00[k] * (256 - fx) + c10[k] * fx) >> 8;
        uint32_t bottom = (c01[k] * (256 - fx) + c11[k] * fx) >> 8;
        mixed[k] = (top * (256 - fy) + bottom * fy) >> 8;
      }
      uint32_t word = mixed[0] | mixed[1] << 8 | mixed[2] << 16 | mixed[3] << 24;
      // Between the two forms red and blue trade places.
      if (!sameForm) word = mixed[2] | mixed[1] << 8 | mixed[0] << 16 | mixed[3] << 24;
      // setPixel drops whatever falls outside this image, so the destination rectangle may hang
      // over its edges.
      setPixel(xDest + dx, yDest + dy, word);
    }
  }
  return RESULT_DONE;
}

// Stretches the whole source over the whole of this image without keeping the proportions. This
// image must be allocated beforehand, as its own size is the target.
int PixelImage::scaleFrom(const PixelImage& source) {
  return drawScaled(source, 0, 0, width, height, 0, 0, source.width, source.height);
}

int PixelImage::drawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, bool fill) {
  if (!pixels) return RESULT_NOTHING_DONE;
  // An image with a real section is drawn by GDI. A DIB image in a heap buffer has no DC, so it
  // takes the pixel loops below, as a buffer image does.
  if (useDib && !heapDib) return drawRectOnDc(x, y, w, h, colour, fill);
  uint32_t word = wordFromColour(colour);
  if (fill) {
    // Only a note in the log; the fill still takes place.
    if (x == 0 && y == 0 && w > BIG_FILL_W && h > BIG_FILL_H) logMessage("!# big DrawRect call, screen blanked");
    for (int32_t yy = y; yy < y + h; yy++)
      for (int32_t xx = x; xx < x + w; xx++) setPixel(xx, yy, word);
    return RESULT_DONE;
  }
  // The outline is one pixel wide and lies inside the rectangle: x = 10 and w = 5 touch columns 10
  // to 14.
  for (int32_t xx = x; xx < x + w; xx++) {
    setPixel(xx, y, word);
    setPixel(xx, y + h - 1, word);
  }
  for (int32_t yy = y; yy < y + h; yy++) {
    setPixel(x, yy, word);
    setPixel(x + w - 1, yy, word);
  }
  return RESULT_DONE;
}

int PixelImage::drawDotText(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t scaleX,
                            int32_t scaleY) {
  if (!pixels || !text) return RESULT_NOTHING_DONE;
  if (scaleX < 1) scaleX = 1;
  if (scaleY < 1) scaleY = 1;
  uint32_t word = wordFromColour(colour);
  for (int32_t i = 0; text[i]; i++) {
    const char* dots = dotGlyph(text[i]);
    // A cell is five dots and one blank column, plus one pixel that does not scale. At scaleX 2
    // the glyph is 10 pixels wide and the next starts after 13. The place depends on the index
    // alone, so a character without a glyph leaves a blank cell.
    int32_t left = x + i * (6 * scaleX + 1);
    if (!dots) continue;
    for (int32_t row = 0; row < DOT_GLYPH_H; row++)
      for (int32_t column = 0; column < DOT_GLYPH_W; column++) {
        // Only the dots are written, so the picture shows through between them. Each dot becomes a
        // block of scaleX x scaleY pixels.
        if (dots[row * DOT_GLYPH_W + column] != '.') continue;
        for (int32_t sy = 0; sy < scaleY; sy++)
          for (int32_t sx = 0; sx < scaleX; sx++)
            setPixel(left + column * scaleX + sx, y + row * scaleY + sy, word);
      }
  }
  return RESULT_DONE;
}

// ---- POSIX bodies -------------------------------------------------------------------------------

#ifndef _WIN32
// Without a display a DIB image keeps its words in a heap buffer, laid out
// as the section would be.
int PixelImage::allocateDib(int32_t w, int32_t h) {
  // The new words start as zero, transparent black, unlike the white of a buffer image. On success
  // allocate stores the size after this returns.
  free(pixels);
  pixels = (uint32_t*)calloc((size_t)w * h, sizeof(uint32_t));
  heapDib = 1;
  if (!pixels) {
    width = height = pixelCount = 0;
    return logError("cannot alloc bitmap") + RESULT_REPORTED;
  }
  return RESULT_DONE;
}

void PixelImage::releaseDib() {
  free(pixels);
  pixels = nullptr;
  width = height = pixelCount = 0;
}

bool PixelImage::blendScaled(const PixelImage&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             int32_t) {
  // Returning false sends drawScaled to its own interpolation loop.
  return false;
}

// drawRect does not get here for an image with pixels, because allocateDib sets heapDib.
int PixelImage::drawRectOnDc(int32_t, int32_t, int32_t, int32_t, uint32_t, bool) { return RESULT_NOTHING_DONE; }

// No display, nothing to blit onto; a buffer image cannot be drawn anywhere.
int PixelImage::draw(void*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return useDib ? RESULT_DONE : RESULT_REPORTED;
}
#endif
