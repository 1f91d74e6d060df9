// Pixel images: a picture held as 32-bit words, decoded from PNG, drawn with
// per-pixel alpha. The skin (every button, icon, frame piece, digit and the
// start logo) is one such picture.
//
// Two forms: a DIB image lives in a 32-bit bottom-up device-independent
// bitmap section with its own memory DC (words 0xAARRGGBB, row 0 of the
// picture is the last row of the bitmap); a buffer image is a heap buffer
// (words 0xAABBGGRR, rows top-down). The DIB section, its DC and the alpha
// blit are Windows-only (pixelimage_win.cpp); without a display a DIB image
// keeps the same layout in a heap buffer, so its pixels are the same.
//
// Decoding converts every PNG colour type and depth to 8-bit RGB or RGBA
// through libpng's own transforms; a PNG that fails part-way is an error and
// leaves the image as it was.
#pragma once

#include <cstdint>

const int32_t PNG_MAX_SIDE = 10000;          // wider or higher PNGs are refused, pixels
const int32_t PIXEL_BUFFER_SLACK = 12;       // bytes a buffer image has beyond its pixels
const int32_t PNG_WRITE_FAILED = 10;         // savePng: the file could not be opened
const int32_t PNG_WRITE_INCOMPLETE = 11;     // savePng: the file took fewer bytes
const int32_t DOT_GLYPH_W = 5;               // the dot font's cell, dots
const int32_t DOT_GLYPH_H = 7;
const int32_t BIG_FILL_W = 400;              // buffer fills from (0, 0) beyond this are noted
const int32_t BIG_FILL_H = 250;

struct PixelImage {
  int32_t width, height;         // pixels
  int32_t pixelCount;            // width x height
  uint32_t* pixels;              // DIB: the section's bits (bottom-up ARGB); buffer: heap (top-down ABGR)
  uint8_t useDib;                // the image lives in a DIB section
  void* dc;                      // HDC the section is selected into (DIB)
  void* bitmap;                  // HBITMAP of the section (DIB)
  void* previousObject;          // object selected in dc before the bitmap
  uint8_t heapDib;               // a DIB image without a display: pixels are a heap buffer

  explicit PixelImage(bool dibMode);
  ~PixelImage();
  PixelImage(const PixelImage&) = delete;
  PixelImage& operator=(const PixelImage&) = delete;

  void release();
  // Size in pixels; RESULT_REPORTED (logged) when the memory or bitmap
  // cannot be had. A buffer image starts white and opaque.
  [[nodiscard]] int allocate(int32_t w, int32_t h);
  void setPixel(int32_t x, int32_t y, uint32_t value);
  uint32_t getPixel(int32_t x, int32_t y) const;

  // Decodes a PNG; RESULT_REPORTED (logged) for a PNG that is broken,
  // truncated or too large, the image then unchanged.
  [[nodiscard]] int loadPngFromMemory(const uint8_t* data, int64_t size);
  [[nodiscard]] int loadPngFile(const char* path);
  // A PNG of the image in a new malloc'ed buffer (the caller frees it);
  // null, logged, when it cannot be made.
  uint8_t* encodePng(int64_t* outSize) const;
  [[nodiscard]] int savePng(const char* path) const;

  // Blits with per-pixel alpha and constant alpha 255 - transparency, or
  // stretches without alpha where the system has no alpha blend. DIB only:
  // RESULT_REPORTED for a buffer image.
  [[nodiscard]] int draw(void* targetDc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, int32_t xSrc,
                         int32_t ySrc, int32_t wSrc, int32_t hSrc, int32_t transparency);
  // Scales the source rectangle onto the destination rectangle of this image.
  [[nodiscard]] int drawScaled(const PixelImage& source, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                               int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc);
  [[nodiscard]] int scaleFrom(const PixelImage& source);
  // colour is 0x00BBGGRR.
  [[nodiscard]] int drawRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, bool fill);
  [[nodiscard]] int drawDotText(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t scaleX,
                                int32_t scaleY);

  // The platform part of allocate and release in DIB mode.
  [[nodiscard]] int allocateDib(int32_t w, int32_t h);
  void releaseDib();
  // A DIB-to-DIB scaled blit with the system's alpha blend; false when it
  // cannot be done that way.
  bool blendScaled(const PixelImage& source, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                   int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc);
  // drawRect of a DIB image on its DC.
  [[nodiscard]] int drawRectOnDc(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour, bool fill);
  // The colour (0x00BBGGRR) as this image's pixel word, opaque.
  uint32_t wordFromColour(uint32_t colour) const;
};

inline uint32_t packArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
inline uint32_t redOf(uint32_t value) { return (value >> 16) & 0xFF; }
inline uint32_t greenOf(uint32_t value) { return (value >> 8) & 0xFF; }
inline uint32_t blueOf(uint32_t value) { return value & 0xFF; }
inline uint32_t alphaOf(uint32_t value) { return value >> 24; }
const int32_t PIXEL_BYTES = 4;

// The skin pictures, both DIB images.
extern PixelImage skinImage;
extern PixelImage skinImage2;

// The 5 x 7 dot font: 35 characters per glyph, "." a dot, row by row; null
// for a character without a glyph.
const char* dotGlyph(char c);
