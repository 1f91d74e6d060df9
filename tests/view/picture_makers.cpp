// Encoders of the tests' pictures (see picture_makers.h).
#include "picture_makers.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {
// libpng calls this for each chunk of encoded output; the io pointer is the vector that pngBytes
// hands to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = (std::vector<uint8_t>*)png_get_io_ptr(png);
  out->insert(out->end(), data, data + length);
}
// Given in place of null, for which libpng would install its own flush that treats the io pointer
// as a FILE*.
void noFlush(png_structp) {}

// One sample of the depth from a level of 0..255.
unsigned scaled(unsigned level, int depth) { return (level & 0xFF) * ((1u << depth) - 1) / 255; }

// Samples narrower than a byte are packed from the high bits down: at depth 2, index 5 lands in
// byte 1 with shift 4. They are ORed in, so the row must start zeroed and the value must fit the
// depth.
void putSample(std::vector<uint8_t>& row, int index, unsigned value, int depth) {
  if (depth == 16) {
    // PNG stores 16-bit samples high byte first.
    row[index * 2] = (uint8_t)(value >> 8);
    row[index * 2 + 1] = (uint8_t)value;
  } else if (depth == 8) {
    row[index] = (uint8_t)value;
  } else {
    int perByte = 8 / depth;
    int shift = 8 - depth * (index % perByte + 1);
    row[index / perByte] |= (uint8_t)(value << shift);
  }
}

// The bytes of a PNG whose header and rows body writes; empty when libpng
// gives up.
template <typename Body>
std::vector<uint8_t> pngBytes(Body body) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng errors raised in body or png_write_end jump back here, and the partly filled out is
  // dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  body(png, info);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}
}  // namespace

std::vector<uint8_t> makePng(int w, int h, int colourType, int depth, bool interlaced) {
  return pngBytes([&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, w, h, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
      png_color palette[16];
      for (int i = 0; i < 16; i++) palette[i].red = palette[i].green = palette[i].blue = (png_byte)(i * 17);
      // A palette may not exceed what the depth can index: depth 1 gives 2 entries, depth 2 gives
      // 4, depths 4 and 8 give 16.
      int entries = 1 << depth < 16 ? 1 << depth : 16;
      png_set_PLTE(png, info, palette, entries);
      png_byte transparent[1] = {0};
      // Only entry 0 becomes transparent; entries without a tRNS value stay opaque. Both chunks
      // must be set before png_write_info.
      png_set_tRNS(png, info, transparent, 1, nullptr);
    }
    png_write_info(png, info);
    int channels = 1;
    if (colourType == PNG_COLOR_TYPE_RGB) channels = 3;
    if (colourType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    // With Adam7 libpng picks the pixels of each pass itself, so the full set of rows is sent once
    // per pass.
    int passes = interlaced ? png_set_interlace_handling(png) : 1;
    // Rounds up to whole bytes: 5 one-channel pixels at depth 2 take 10 bits, hence 2 bytes.
    size_t rowBytes = ((size_t)w * channels * depth + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(rowBytes, 0));
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        unsigned level = (unsigned)(x + 2 * y);
        // Falls by 16 per column from 255 to 15 at x = 15, then wraps to 255 at x = 16.
        unsigned alpha = (unsigned)(255 - 16 * x) & 0xFF;
        int base = x * channels;
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
          unsigned entries = 1u << depth < 16 ? 1u << depth : 16;
          // Palette samples are indices, so they wrap at the entry count instead of being scaled.
          putSample(rows[y], x, level % entries, depth);
          continue;
        }
        for (int c = 0; c < channels; c++) {
          bool isAlpha = (channels == 2 && c == 1) || (channels == 4 && c == 3);
          unsigned v = isAlpha ? alpha : level + 40 * c;
          // Multiplying by 257 repeats the byte, so 0x12 becomes 0x1212 and 255 becomes 65535.
          putSample(rows[y], base + c, depth == 16 ? (v & 0xFF) * 257 : scaled(v, depth), depth);
        }
      }
    }
    for (int pass = 0; pass < passes; pass++)
      for (int y = 0; y < h; y++) png_write_row(png, rows[y].data());
  });
}

std::vector<uint8_t> makeRgbaPng(int w, int h, const std::vector<uint8_t>& rgba) {
  return pngBytes([&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are read straight from rgba, which must hold w * h * 4 bytes.
    for (int y = 0; y < h; y++) png_write_row(png, (png_bytep)rgba.data() + (size_t)y * w * 4);
  });
}

std::vector<uint8_t> makeJpeg(int w, int h, int quality, bool solid, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  // The standard handler exits the process on a fatal error, so no empty result comes back as in
  // pngBytes.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // A null buffer makes libjpeg allocate and grow its own, which the caller must free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space set beforehand, and would overwrite a quality set earlier.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row((size_t)w * 3);
  while (info.next_scanline < info.image_height) {
    int y = (int)info.next_scanline;
    for (int x = 0; x < w; x++) {
      // Red ramps from 0 to 255 across the width; the inner test avoids dividing by zero when w is
      // 1.
      row[x * 3] = solid ? r : (uint8_t)(x * 255 / (w > 1 ? w - 1 : 1));
      row[x * 3 + 1] = solid ? g : (uint8_t)(y * 255 / (h > 1 ? h - 1 : 1));
      row[x * 3 + 2] = solid ? b : 128;
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The buffer outlives jpeg_destroy_compress, so it is copied and then freed here.
  std::vector<uint8_t> out(buffer, buffer + size);
  free(buffer);
  return out;
}
